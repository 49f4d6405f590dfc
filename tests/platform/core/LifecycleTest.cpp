#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace bc;

TEST(Lifecycle, Smoke) {
    test::TestWorld world;
    world.Create("a");
    world.Step(3);
    EXPECT_EQ(world.GetEngine().FrameCount(), 3u);
}
