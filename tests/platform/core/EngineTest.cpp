#include "platform/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace bc;

namespace {

struct Late : EngineService {
    int steps = 0;
    void OnPostUpdate(float) override { ++steps; }
};

/// Creates another service in the middle of the service walk, as a sound played from a trigger does.
struct Spawning : EngineService {
    void OnFixedStep(float) override { Engine::Current().GetService<Late>(); }
};

}  // namespace

TEST(Engine, ServiceCreatedDuringAPhaseJoinsSafely) {
    test::TestWorld world(1, 0.02f);
    world.GetEngine().GetService<Spawning>();
    world.Step(3);
    Late* late = world.GetEngine().FindService<Late>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->steps, 3);
}

TEST(Engine, DeltaTimeIsCappedAndFixedInsideSteps) {
    test::TestWorld world;
    struct Probe : Component {
        float fixedDelta = 0.0f, frameDelta = 0.0f;
        int steps = 0;
        void FixedUpdate() override {
            fixedDelta = Time::DeltaTime();
            ++steps;
        }
        void Update() override { frameDelta = Time::DeltaTime(); }
    };
    Probe& p = world.Create("p").AddComponent<Probe>();
    world.Step();
    p.steps = 0;
    world.GetEngine().Frame(2.0f);  // a stall: the frame counts as 1/3 s
    EXPECT_FLOAT_EQ(p.frameDelta, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(p.fixedDelta, 0.02f);
    EXPECT_EQ(p.steps, 17);  // 1/60 s carried over + 1/3 s = 0.35 s: 17 steps of 0.02 s
}
