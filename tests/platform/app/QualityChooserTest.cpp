#include "platform/app/QualityChooser.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bc;

TEST(QualityChooser, GoesLowOnceWhenAWindowIsSlowerThanTheBudget) {
    QualityChooser c(20.0, 5, 10);
    // Slow start-up frames are skipped; then frames within the budget keep it high.
    EXPECT_FALSE(c.AddFrame(500.0));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(c.AddFrame(55.0));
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

TEST(QualityChooser, ASlowMachineIsFoundOutWithinAboutASecond) {
    // The start-up frames skipped end after half a second too (three frames at least), and the
    // window after half a second, though 10 and 60 frames were asked for.
    QualityChooser c(20.0, 10, 60);
    int frames = 0;
    while (!c.Low() && frames < 70) {
        c.AddFrame(55.0);
        ++frames;
    }
    EXPECT_TRUE(c.Low());
    EXPECT_EQ(frames, 10 + 10);  // ten frames of 55 ms pass half a second
}

TEST(QualityChooser, ThreeFramesInARowFarOverTheBudgetChooseLowAtOnce) {
    // Frames over three times the 20 ms budget are far over it; the very first frame does not
    // count (it compiles the shaders). Each case: the frames, and the frame (1-based) that
    // chooses low with the median it reports, or 0 when none of them does.
    struct Case {
        const char* what;
        std::vector<double> frames;
        int decidingFrame;
        double median;
    };
    const Case cases[] = {
        {"from the second frame on", {300, 320, 340, 330}, 4, 330},
        {"the first frame is not one of them", {300, 320, 340, 16, 16, 16}, 0, 0},
        {"a frame within three times the budget breaks the run", {16, 70, 80, 59, 90, 100, 16}, 0, 0},
        {"within the start-up frames too", {16, 16, 65, 200, 70, 16}, 5, 70},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QualityChooser c(20.0, 10, 60);
        int decided = 0;
        for (size_t i = 0; i < k.frames.size(); ++i)
            if (c.AddFrame(k.frames[i])) decided = static_cast<int>(i) + 1;
        EXPECT_EQ(decided, k.decidingFrame);
        EXPECT_EQ(c.Low(), k.decidingFrame > 0);
        EXPECT_DOUBLE_EQ(c.DecidingMedianMs(), k.median);
    }
}
