#include "platform/app/QualityChooser.h"

#include <gtest/gtest.h>

using namespace bc;

TEST(QualityChooser, GoesLowOnceWhenAWindowIsSlowerThanTheBudget) {
    QualityChooser c(20.0, 5, 10);
    // Slow start-up frames are skipped; then frames within the budget keep it high.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(c.AddFrame(500.0));
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(c.AddFrame(16.7));
    EXPECT_FALSE(c.Low());
    // A hitch or two within a window do not move the median.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(c.AddFrame(i % 5 == 0 ? 200.0 : 16.0));
    EXPECT_FALSE(c.Low());
    int decided = 0;
    for (int i = 0; i < 30; ++i) decided += c.AddFrame(45.0) ? 1 : 0;
    EXPECT_EQ(decided, 1);
    EXPECT_TRUE(c.Low());
    EXPECT_DOUBLE_EQ(c.DecidingMedianMs(), 45.0);
    // Once low it stays low, however fast the frames get.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(c.AddFrame(1.0));
    EXPECT_TRUE(c.Low());
}

TEST(QualityChooser, AVerySlowMachineIsFoundOutWithinAboutHalfASecond) {
    // The start-up frames skipped end after half a second too (three frames at least), and the
    // window after five frames, though 10 and 60 were asked for.
    QualityChooser c(20.0, 10, 60);
    int frames = 0;
    while (!c.Low() && frames < 60) {
        c.AddFrame(150.0);
        ++frames;
    }
    EXPECT_TRUE(c.Low());
    EXPECT_EQ(frames, 4 + 5);  // four frames of 150 ms pass half a second
}
