#include "platform/core/Time.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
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

// 0.07 s frames do not divide a 1 s wait: each pass resumes up to one frame past its mark, and
// that lateness must not add up from pass to pass. One capped frame (1/3 s) on the way delays the
// pass it crosses but leaves the schedule where it was.
TEST(Routine, WaitSecondsKeepsItsScheduleOnFramesThatDoNotDivideIt) {
    constexpr float frame = 0.07f;
    test::TestWorld world(1, frame);
    Host& host = world.Create("h").AddComponent<Host>();
    world.Step();
    std::vector<double> marks;
    const double start = world.Now();
    host.StartRoutine(Sequence(&marks, 1.0, 12));
    world.StepSeconds(5.85);
    const double stallStart = world.Now();
    world.GetEngine().Frame(5.0f);  // a hitch, capped at 1/3 s: it crosses the mark at 6 s
    world.StepSeconds(7.0);
    ASSERT_EQ(marks.size(), 13u);
    for (size_t i = 0; i < marks.size(); ++i) {
        const double late = marks[i] - start - double(i);
        const bool crossedByTheStall = marks[i] > stallStart && marks[i] - stallStart < 0.34;
        EXPECT_GE(late, -1e-6) << "pass " << i;
        EXPECT_LT(late, (crossedByTheStall ? 1.0 / 3.0 : frame) + 1e-6) << "pass " << i;
    }
}

// Several capped frames in a row fall further behind a short wait than one frame can carry: the
// passes they miss are dropped, not run back to back once frames are short again.
TEST(Routine, WaitSecondsDoesNotCatchUpOnAStall) {
    constexpr double wait = 0.2;
    test::TestWorld world(1, 0.07f);
    Host& host = world.Create("h").AddComponent<Host>();
    world.Step();
    std::vector<double> marks;
    host.StartRoutine(Sequence(&marks, wait, 1000));
    world.StepSeconds(1.0);
    for (int i = 0; i < 12; ++i) world.GetEngine().Frame(1.0f);  // 4 s of game time, 1/3 s a frame
    const double stallEnd = world.Now();
    const size_t before = marks.size();
    world.StepSeconds(1.0);
    const double after = world.Now() - stallEnd;
    // On schedule: one pass per wait, plus what one capped frame's lateness may carry.
    const size_t allowed = size_t((after + 1.0 / 3.0) / wait) + 1;
    EXPECT_LE(marks.size() - before, allowed);
    // Still running on its own rhythm: not starved either.
    EXPECT_GE(marks.size() - before, size_t(after / wait) - 1);
}

// However it is armed (in Update, after a physics step, between frames), a wait that is already
// due never resumes in the frame it began: the routine phase of that frame is not "later".
TEST(Routine, AWaitThatIsAlreadyDueResumesOnTheNextFrame) {
    enum class Wait { Frame, ZeroSeconds, ElapsedSeconds, Until, ZeroRealtime };
    enum class ArmedIn { Update, FixedStep, BetweenFrames };
    struct Result {
        uint64_t armed = 0, resumed = 0;
    };
    auto body = [](Wait wait, bool afterStep, Result* r) -> Routine {
        if (afterStep) co_await WaitFixedStep{};
        r->armed = Time::FrameCount();
        switch (wait) {
            case Wait::Frame: co_await WaitFrame{}; break;
            case Wait::ZeroSeconds: co_await WaitSeconds(0.0); break;
            case Wait::ElapsedSeconds: co_await WaitSeconds(-1.0); break;
            case Wait::Until: co_await WaitUntil([] { return true; }); break;
            case Wait::ZeroRealtime: co_await WaitRealtime(0.0); break;
        }
        r->resumed = Time::FrameCount();
    };
    struct Starter : Component {
        std::function<void()> onUpdate;
        void Update() override {
            if (onUpdate) std::exchange(onUpdate, {})();
        }
    };
    for (Wait wait : {Wait::Frame, Wait::ZeroSeconds, Wait::ElapsedSeconds, Wait::Until, Wait::ZeroRealtime}) {
        for (ArmedIn armedIn : {ArmedIn::Update, ArmedIn::FixedStep, ArmedIn::BetweenFrames}) {
            SCOPED_TRACE(testing::Message() << "wait " << int(wait) << ", armed in " << int(armedIn));
            test::TestWorld world(1, 0.02f);  // one physics step per frame
            Starter& starter = world.Create("h").AddComponent<Starter>();
            world.Step(2);
            Result r;
            if (armedIn == ArmedIn::Update)
                starter.onUpdate = [&] { starter.StartRoutine(body(wait, false, &r)); };
            else
                starter.StartRoutine(body(wait, armedIn == ArmedIn::FixedStep, &r));
            world.Step(3);
            ASSERT_NE(r.armed, 0u);
            EXPECT_EQ(r.resumed, r.armed + 1);
        }
    }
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

// Owners' routines interleaved, some ended on the way (the newest, one in the middle, one that
// finishes by itself): stopping an owner's routines reaches all of its own and none of the others'.
TEST(Routine, StoppingAnOwnerStopsExactlyItsRoutines) {
    test::TestWorld world;
    Host& a = world.Create("a").AddComponent<Host>();
    Host& b = world.Create("b").AddComponent<Host>();
    auto once = []() -> Routine { co_await WaitFrame{}; };
    std::vector<int> counters(7, 0);
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 6; ++i) handles.push_back((i % 2 ? b : a).StartRoutine(CountFrames(&counters[i])));
    a.StartRoutine(once());
    RoutineHandle newestOfA = a.StartRoutine(CountFrames(&counters[6]));
    a.StopRoutine(newestOfA);
    a.StopRoutine(handles[2]);
    world.Step(2);
    a.StopAllRoutines();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(handles[i].IsRunning(), i % 2 == 1) << i;
    RoutineHandle again = a.StartRoutine(CountFrames(&counters[0]));
    world.Step();
    EXPECT_TRUE(again.IsRunning());
    b.StopAllRoutines();
    for (int i = 1; i < 6; i += 2) EXPECT_FALSE(handles[i].IsRunning()) << i;
    EXPECT_TRUE(again.IsRunning());
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 1u);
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

// Routines due in the same tick resume in the order they were started, whatever they wait for
// and whenever their waits were armed; step waits resume in the physics step, before the frame's.
TEST(Routine, RoutinesDueTogetherResumeInStartOrder) {
    enum class Kind { Seconds, Frame, FixedStep, Until };
    struct Case {
        Kind kind;
        int stride;  // frames between passes; seconds waits last stride * 0.02 s
    };
    // Started out of the order of their first resumes, with equal and zero waits among them.
    const Case cases[] = {
        {Kind::Seconds, 3}, {Kind::Seconds, 1}, {Kind::Seconds, 2}, {Kind::Seconds, 1}, {Kind::Seconds, 0},
        {Kind::Frame, 1},   {Kind::FixedStep, 1}, {Kind::Until, 1},   {Kind::Seconds, 3}, {Kind::Frame, 2},
    };
    constexpr int kPasses = 6;
    constexpr double kFrame = 0.02;
    test::TestWorld world(1, float(kFrame));  // one physics step per frame
    Host& host = world.Create("h").AddComponent<Host>();
    world.Step();
    struct Mark {
        uint64_t frame;
        int id;
        bool operator==(const Mark&) const = default;
    };
    std::vector<Mark> log;
    auto body = [](Case c, int id, std::vector<Mark>* log) -> Routine {
        const WaitSeconds seconds(c.stride * kFrame);
        for (int pass = 0; pass < kPasses; ++pass) {
            switch (c.kind) {
                case Kind::Seconds: co_await seconds; break;
                case Kind::Frame: co_await WaitFrame{c.stride}; break;
                case Kind::FixedStep: co_await WaitFixedStep{}; break;
                case Kind::Until: co_await WaitUntil([] { return true; }); break;
            }
            log->push_back({Time::FrameCount(), id});
        }
    };
    const uint64_t startFrame = Time::FrameCount();
    for (int id = 0; id < int(std::size(cases)); ++id) host.StartRoutine(body(cases[id], id, &log));
    world.Step(3 * kPasses + 2);

    struct Expected {
        uint64_t frame;
        bool inStep;
        int id;
    };
    std::vector<Expected> expected;
    for (int id = 0; id < int(std::size(cases)); ++id) {
        const Case c = cases[id];
        const int stride = std::max(c.stride, 1);  // a zero wait still waits for the next frame
        for (int pass = 1; pass <= kPasses; ++pass)
            expected.push_back({startFrame + uint64_t(pass * stride), c.kind == Kind::FixedStep, id});
    }
    std::sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
        if (a.frame != b.frame) return a.frame < b.frame;
        if (a.inStep != b.inStep) return a.inStep;
        return a.id < b.id;
    });
    std::vector<Mark> want;
    for (const Expected& e : expected) want.push_back({e.frame, e.id});
    ASSERT_EQ(log.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(log[i], want[i]) << "mark " << i << ": frame " << log[i].frame << " routine " << log[i].id
                                   << ", expected frame " << want[i].frame << " routine " << want[i].id;
}

// What the tick itself changes: a routine it resumes may stop one due later in the same tick,
// start one, or wait again (both wait for the next frame, then go in start order); a routine
// stopped while it waits hands its slot on to one with a longer wait.
TEST(Routine, ChangesMadeDuringTheTickTakeEffectInStartOrder) {
    test::TestWorld world;
    Host& host = world.Create("h").AddComponent<Host>();
    world.Step();
    std::vector<std::pair<std::string, uint64_t>> log;
    using Log = decltype(log);
    RoutineHandle victim;
    auto note = [](Log* log, std::string what, double seconds) -> Routine {
        co_await WaitSeconds(seconds);
        log->push_back({what, Time::FrameCount()});
    };
    auto killer = [&](Log* log) -> Routine {
        co_await WaitSeconds(0.5);
        log->push_back({"killer", Time::FrameCount()});
        host.StopRoutine(victim);
        host.StartRoutine(note(log, "spawned", 0.0));
        co_await WaitSeconds(0.0);
        log->push_back({"killer again", Time::FrameCount()});
    };
    const uint64_t start = Time::FrameCount();
    host.StartRoutine(killer(&log));
    victim = host.StartRoutine(note(&log, "victim", 0.5));  // due in the same tick, after the killer
    RoutineHandle early = host.StartRoutine(note(&log, "stopped early", 0.1));
    host.StopRoutine(early);
    world.Step();
    host.StartRoutine(note(&log, "late", 1.0));  // may take the stopped one's slot
    world.Step(120);
    EXPECT_EQ(log, (Log{{"killer", start + 30}, {"killer again", start + 31}, {"spawned", start + 31}, {"late", start + 61}}));
    EXPECT_FALSE(victim.IsRunning());
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u);
}

// A routine started by its owner's OnDestroy outlives the owner's stop; it must never run again,
// and its frame must not wait for its long wait to be released.
TEST(Routine, RoutineOfADeadOwnerIsReleasedWithoutRunning) {
    struct Mourner : Component {
        int* after = nullptr;
        void OnDestroy() override {
            auto body = [](int* after) -> Routine {
                co_await WaitSeconds(1000.0);
                ++*after;
            };
            StartRoutine(body(after));
        }
    };
    test::TestWorld world;
    Host& host = world.Create("h").AddComponent<Host>();
    int counter = 0;
    host.StartRoutine(CountFrames(&counter));  // a neighbour that keeps running
    GameObject& go = world.Create("m");
    int after = 0;
    go.AddComponent<Mourner>().after = &after;
    Destroy(go);
    world.Step();
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 2u);
    world.Step(10);
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 1u);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(counter, 12);
}

// A routine started while its object goes inactive (from its own OnDisable, or a child's OnDisable
// starting one on the parent's component, already passed by then) or on an object that is inactive
// already never resumes there; a routine started from OnDestroy never resumes either.
TEST(Routine, RoutinesStartedOnAnInactiveOrDyingObjectNeverResume) {
    struct Starter : Component {
        Component* host = nullptr;  // where the routine is started; this component when null
        int* counter = nullptr;
        bool onDisable = false, onDestroy = false;
        void OnDisable() override {
            if (onDisable) (host ? host : this)->StartRoutine(CountFrames(counter));
        }
        void OnDestroy() override {
            if (onDestroy) (host ? host : this)->StartRoutine(CountFrames(counter));
        }
    };
    struct Case {
        const char* name;
        bool onDisable, onDestroy, onParent;
        void (*act)(GameObject& parent, GameObject& child);
    };
    const Case cases[] = {
        {"own OnDisable, deactivated", true, false, false, [](GameObject& p, GameObject&) { p.SetActive(false); }},
        {"child's OnDisable, on the parent", true, false, true, [](GameObject& p, GameObject&) { p.SetActive(false); }},
        {"own OnDisable, object destroyed", true, false, false, [](GameObject& p, GameObject&) { Destroy(p); }},
        {"own OnDestroy, object destroyed", false, true, false, [](GameObject& p, GameObject&) { Destroy(p); }},
        {"child's OnDestroy, on the parent", false, true, true, [](GameObject& p, GameObject&) { Destroy(p); }},
    };
    for (const Case& c : cases) {
        test::TestWorld world;
        GameObject& parent = world.Create("parent");
        Host& host = parent.AddComponent<Host>();
        GameObject& child = world.Create("child", {}, &parent.GetTransform());
        Starter& starter = child.AddComponent<Starter>();
        int counter = 0;
        starter.counter = &counter;
        starter.onDisable = c.onDisable;
        starter.onDestroy = c.onDestroy;
        if (c.onParent) starter.host = &host;
        c.act(parent, child);
        world.Step(3);
        EXPECT_LE(counter, 1) << c.name;  // at most its first segment, inside the hook
        EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u) << c.name;
    }

    // Started from outside on a component whose object is inactive already.
    test::TestWorld world;
    GameObject& go = world.Create("h");
    Host& host = go.AddComponent<Host>();
    go.SetActive(false);
    int counter = 0;
    const RoutineHandle h = host.StartRoutine(CountFrames(&counter));
    world.Step(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_LE(counter, 1);
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u);
}
