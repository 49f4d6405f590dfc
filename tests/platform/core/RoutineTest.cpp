#include "platform/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bc;

namespace {

struct Host : Component {};

Routine Sequence(std::vector<double>* marks, double seconds, int passes) {
    WaitSeconds wait(seconds);  // one prepared wait, reused by every pass
    for (int i = 0; i < passes; ++i) {
        marks->push_back(Time::TimeSinceStart());
        co_await wait;
    }
    marks->push_back(Time::TimeSinceStart());
}

Routine CountFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await WaitFrame{};
    }
}

}  // namespace

TEST(Routine, FirstSegmentRunsInsideStart) {
    test::TestWorld world;
    Host& host = world.Create("h").AddComponent<Host>();
    int counter = 0;
    RoutineHandle h = host.StartRoutine(CountFrames(&counter));
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(h.IsRunning());
    world.Step(3);
    EXPECT_EQ(counter, 4);
}

TEST(Routine, WaitSecondsResumesOnTheFrameTheTimeIsReachedWithoutDrift) {
    test::TestWorld world;  // 1/60 s frames
    Host& host = world.Create("h").AddComponent<Host>();
    world.Step();
    std::vector<double> marks;
    const double start = world.Now();
    host.StartRoutine(Sequence(&marks, 1.0, 5));
    world.StepSeconds(5.5);
    ASSERT_EQ(marks.size(), 6u);
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(marks[i] - start, double(i), 1e-6) << "pass " << i;
}

TEST(Routine, StopsOnDestroyAndDeactivationButNotOnDisable) {
    struct Case {
        const char* name;
        void (*act)(GameObject&, Host&);
        bool keepsRunning;
        int passes;  // destruction waits for the end of the frame, so one more pass runs
    };
    const Case cases[] = {
        {"disable component", [](GameObject&, Host& h) { h.SetEnabled(false); }, true, 4},
        {"deactivate object", [](GameObject& go, Host&) { go.SetActive(false); }, false, 1},
        {"destroy component", [](GameObject&, Host& h) { Destroy(&h); }, false, 2},
        {"destroy object", [](GameObject& go, Host&) { Destroy(go); }, false, 2},
    };
    for (const Case& c : cases) {
        test::TestWorld world;
        GameObject& go = world.Create("h");
        Host& host = go.AddComponent<Host>();
        int counter = 0;
        RoutineHandle h = host.StartRoutine(CountFrames(&counter));
        c.act(go, host);
        world.Step(3);
        EXPECT_EQ(h.IsRunning(), c.keepsRunning) << c.name;
        EXPECT_EQ(counter, c.passes) << c.name;
    }
}

TEST(Routine, StopIsIdempotentAndStaleHandleNeverReachesANewerRoutine) {
    test::TestWorld world;
    Host& host = world.Create("h").AddComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle first = host.StartRoutine(CountFrames(&a));
    host.StopRoutine(first);
    host.StopRoutine(first);
    world.Step();  // the slot may be reused from here on
    RoutineHandle second = host.StartRoutine(CountFrames(&b));
    host.StopRoutine(first);  // stale: must not stop the second
    world.Step(2);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST(Routine, WaitKinds) {
    test::TestWorld world(1, 0.02f);
    Host& host = world.Create("h").AddComponent<Host>();
    bool flag = false;
    std::vector<std::string> log;
    auto body = [](std::vector<std::string>* log, bool* flag) -> Routine {
        co_await WaitFixedStep{};
        log->push_back("step");
        co_await WaitFrame{2};
        log->push_back("frames");
        co_await WaitUntil([flag] { return *flag; });
        log->push_back("until");
    };
    RoutineHandle h = host.StartRoutine(body(&log, &flag));
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"step"}));
    world.Step(2);
    EXPECT_EQ(log.size(), 2u);
    world.Step(3);
    EXPECT_EQ(log.size(), 2u);
    flag = true;
    world.Step();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(h.IsRunning());
}

TEST(Routine, RoutineThatFinishesAtOnceGivesNullHandle) {
    test::TestWorld world;
    Host& host = world.Create("h").AddComponent<Host>();
    auto instant = []() -> Routine { co_return; };
    RoutineHandle h = host.StartRoutine(instant());
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.IsRunning());
}

TEST(Routine, RoutineMayDeactivateItsOwnObject) {
    test::TestWorld world;
    GameObject& go = world.Create("h");
    Host& host = go.AddComponent<Host>();
    int after = 0;
    auto body = [](GameObject* go, int* after) -> Routine {
        co_await WaitFrame{};
        go->SetActive(false);
        ++*after;  // the rest of this segment still runs; the next wait never returns
        co_await WaitFrame{};
        ++*after;
    };
    RoutineHandle h = host.StartRoutine(body(&go, &after));
    world.Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.IsRunning());
}
