#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(Engine, EachEngineHasServicesOfItsOwn) {
    Engine first;
    Late& mine = first.GetService<Late>();
    EXPECT_EQ(&first.GetService<Late>(), &mine);
    {
        Engine second;
        EXPECT_EQ(second.FindService<Late>(), nullptr);
        Late& theirs = second.GetService<Late>();
        EXPECT_NE(&theirs, &mine);
        EXPECT_EQ(second.FindService<Late>(), &theirs);
    }
    EXPECT_EQ(first.FindService<Late>(), &mine);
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

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Early : EngineService {
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Physics;
    void OnPostUpdate(float) override { g_calls->push_back("early"); }
};
struct Middle : EngineService {
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Camera;
    void OnPostUpdate(float) override { g_calls->push_back("middle"); }
};
/// Declares no key: runs after the ordered ones.
struct Undeclared : EngineService {
    void OnPostUpdate(float) override { g_calls->push_back("undeclared"); }
    /// Asks for an earlier service in the middle of the walk.
    void OnFixedStep(float) override { Engine::Current().GetService<Early>(); }
};

}  // namespace

TEST(Engine, ServicesRunByTheirOrderKeyWhateverWasAskedForFirst) {
    std::vector<std::string> calls;
    g_calls = &calls;
    {
        test::TestWorld world(1, 0.02f);
        world.GetEngine().GetService<Undeclared>();
        world.GetEngine().GetService<Middle>();
        world.Step();  // the fixed step creates Early, which joins in its place before post-update
        EXPECT_EQ(calls, (std::vector<std::string>{"early", "middle", "undeclared"}));
    }
    g_calls = nullptr;
}

TEST(Engine, FrameEndsTheInputFrame) {
    test::TestWorld world;
    struct Reader : Component {
        int downs = 0;
        void Update() override { downs += Input::GetKeyDown(Key::Space) ? 1 : 0; }
    };
    Reader& reader = world.Create("r").AddComponent<Reader>();
    world.Step();
    Input::SetKey(Key::Space, true);
    world.GetEngine().Frame(1.0f / 60.0f);
    world.GetEngine().Frame(1.0f / 60.0f);  // no one else clears the edge between frames
    EXPECT_EQ(reader.downs, 1);
    EXPECT_TRUE(Input::GetKey(Key::Space));
}
