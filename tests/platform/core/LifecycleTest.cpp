/*
 * Checks when component hooks run and in what order, and how object lifetime, activation,
 * parenting, lookup and scene loading affect them. Most tests build a small TestWorld, hang
 * components on its objects, advance frames with Step and compare what was recorded with an
 * expected list. The shared recorder writes each hook call into a journal owned by the test, so
 * calls from several components land in one sequence. Tests often step once and clear the journal
 * before the part they measure, because waking and starting would otherwise appear in it. The
 * later tests cover Ref, Action, routines and type searches with small local types.
 */
#include "platform/core/Action.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace bc;

namespace {

/// Records every lifecycle call into a shared journal as "<tag>.<Hook>".
class Probe : public Component {
public:
    // The journal is borrowed, not copied: probes given the same pointer write into one list,
    // which is what lets a test compare the order of calls between components. The tag tells their
    // entries apart.
    explicit Probe(std::vector<std::string>* journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnPreRender() override { Note("OnPreRender"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Builds entries such as "root.Awake". The dot matters, since the filter below relies on it to
    // separate hooks whose names end alike.
    void Note(const char* hook) { _journal->push_back(_tag + "." + hook); }
    std::vector<std::string>* _journal;
    std::string _tag;
};

// Picks the entries ending in the suffix and keeps their order, so the result still shows the
// sequence of calls. Pass the leading dot: ".Update" matches "a.Update" but not "a.FixedUpdate" or
// "a.LateUpdate", while a bare "Update" would match all three. A suffix with a tag, such as
// "sleeper.Update", narrows the result to that component.
std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& s : journal)
        if (s.ends_with(suffix)) out.push_back(s);
    return out;
}

}  // namespace

TEST(Lifecycle, InstantiateWakesWholeActiveHierarchyBeforeReturning) {
    test::TestWorld world;
    std::vector<std::string> journal;
    Prefab prefab("unit", [&](GameObject& root) {
        root.AddComponent<Probe>(&journal, "root");
        GameObject& child = root.GetScene().CreateObject("child", &root.GetTransform());
        child.AddComponent<Probe>(&journal, "child");
        GameObject& hidden = root.GetScene().CreateObject("hidden", &root.GetTransform());
        hidden.AddComponent<Probe>(&journal, "hidden");
        // This object gets its probe while still active and is switched off afterwards. That
        // nothing of it shows up in the journal proves that waking is held back until the builder
        // has finished.
        hidden.SetActive(false);
    });

    Instantiate(prefab, {1, 2, 3}, Quaternion::Identity());
    // No frame has run yet, so these calls come from Instantiate itself. Each object gets Awake
    // and OnEnable as a pair before the next object is woken, parent before child.
    EXPECT_EQ(journal, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));

    journal.clear();
    world.Step();
    // Start and Update wait for the first frame, and the hidden object gets neither.
    EXPECT_EQ(Only(journal, ".Start"), (std::vector<std::string>{"root.Start", "child.Start"}));
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"root.Update", "child.Update"}));
}

// A prefab's own root rotation is what a copy keeps when placed without a rotation; a rotation
// given to Instantiate replaces it, also under a rotated parent.
TEST(Lifecycle, InstantiateGivesExactlyTheRotationAskedFor) {
    test::TestWorld world;
    const Quaternion own = Quaternion::Euler(0, 90, 0);
    const Prefab prefab("tilted", [](GameObject&) {}, own);
    Transform& parent = world.Create("parent", {4, 0, 0}).GetTransform();
    // The parent is both moved and turned, so a copy that took the requested values as local ones
    // would fail the checks on the child below.
    parent.SetRotation(Quaternion::Euler(0, 0, 30));

    const Quaternion asked = Quaternion::Euler(-90, 0, 0);
    EXPECT_EQ(Instantiate(prefab, {1, 2, 3}, asked).GetTransform().Rotation(), asked);
    EXPECT_EQ(Instantiate(prefab, {1, 2, 3}, Quaternion::Identity()).GetTransform().Rotation(), Quaternion::Identity());
    Transform& child = Instantiate(prefab, {1, 2, 3}, asked, &parent).GetTransform();
    EXPECT_EQ(child.Rotation(), asked);
    // Position and rotation passed along with a parent are in world space: the child reads (1, 2,
    // 3) although its parent stands at (4, 0, 0).
    EXPECT_EQ(child.Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Instantiate(prefab, {1, 2, 3}, prefab.RootRotation()).GetTransform().Rotation(), own);
    // With just a parent given, the prefab's own rotation becomes the local one, so the parent's
    // 30 degree turn adds to it in world space. Hence the check on LocalRotation rather than
    // Rotation.
    EXPECT_EQ(Instantiate(prefab, &parent).GetTransform().LocalRotation(), own);
}

TEST(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
    test::TestWorld world;
    std::vector<std::string> journal;
    GameObject& go = world.Create("late");
    // Switched off before the probe is added, because adding a component to an active object wakes
    // it at once.
    go.SetActive(false);
    go.AddComponent<Probe>(&journal, "p");
    world.Step(2);
    EXPECT_TRUE(journal.empty());

    go.SetActive(true);
    // Activation wakes the component inside SetActive, without waiting for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    go.SetActive(false);
    go.SetActive(true);
    world.Step();
    // The object was switched on twice and off once, which gives two OnEnable and one OnDisable.
    // Awake belongs to the first activation alone, and Start comes once, in the frame that follows
    // the toggling.
    EXPECT_EQ(Only(journal, ".Awake").size(), 1u);
    EXPECT_EQ(Only(journal, ".OnEnable").size(), 2u);
    EXPECT_EQ(Only(journal, ".OnDisable").size(), 1u);
    EXPECT_EQ(Only(journal, ".Start").size(), 1u);
}

TEST(Lifecycle, FrameOrderFixedThenUpdateThenLateThenPreRender) {
    // Frames of 0.02 s match the fixed step, so the measured frame holds exactly one FixedUpdate.
    // With the default 1/60 s frames some frames would have none.
    test::TestWorld world(1, 0.02f);
    std::vector<std::string> journal;
    world.Create("a").AddComponent<Probe>(&journal, "a");
    // Uses up Start, so that the journal of the next frame holds just the recurring hooks.
    world.Step();
    journal.clear();
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnPreRender"}));
}

TEST(Lifecycle, FixedStepsFollowAccumulatedTime) {
    test::TestWorld world;  // 1/60 s frames against 0.02 s steps: 50 steps per 60 frames
    std::vector<std::string> journal;
    world.Create("a").AddComponent<Probe>(&journal, "a");
    world.Step(60);
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50. The first frame gathers about 0.0167 s, too
    // little for a step, so the count is right only if the remainder is carried from frame to
    // frame.
    EXPECT_EQ(Only(journal, ".FixedUpdate").size(), 50u);
}

TEST(Lifecycle, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    test::TestWorld world;
    std::vector<std::string> journal;
    GameObject& go = world.Create("a");
    Probe& p = go.AddComponent<Probe>(&journal, "a");
    p.SetEnabled(false);  // before its first frame: Start must wait
    world.Step(2);
    EXPECT_TRUE(Only(journal, ".Start").empty());
    EXPECT_TRUE(Only(journal, ".Update").empty());
    p.SetEnabled(true);
    world.Step();
    // The pending Start and the first Update both come in the first frame after enabling; the two
    // frames spent disabled are not made up for.
    EXPECT_EQ(Only(journal, ".Start").size(), 1u);
    EXPECT_EQ(Only(journal, ".Update").size(), 1u);
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndTakesChildren) {
    test::TestWorld world;
    std::vector<std::string> journal;
    GameObject& parent = world.Create("parent");
    parent.AddComponent<Probe>(&journal, "parent");
    GameObject& child = world.Create("child", {}, &parent.GetTransform());
    child.AddComponent<Probe>(&journal, "child");
    // A Ref does not keep its target alive. It turns false once the target is destroyed, which
    // makes it the way to observe the moment of destruction here.
    Ref<GameObject> parentRef(parent), childRef(child);
    world.Step();

    Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // One call each for parent and child. Both were enabled when they were destroyed, so OnDisable
    // is owed to them as well as OnDestroy.
    EXPECT_EQ(Only(journal, ".OnDestroy").size(), 2u);
    EXPECT_EQ(Only(journal, ".OnDisable").size(), 2u);
}

TEST(Lifecycle, DelayedDestroyWaitsItsSeconds) {
    test::TestWorld world;
    Ref<GameObject> ref(world.Create("doomed"));
    Destroy(ref.Get(), 0.5f);
    // 0.45 s is short of the 0.5 s delay; the further 0.1 s brings the total to 0.55 s and past
    // it.
    world.StepSeconds(0.45);
    EXPECT_TRUE(ref);
    world.StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyingComponentLeavesObject) {
    test::TestWorld world;
    std::vector<std::string> journal;
    GameObject& go = world.Create("a");
    Ref<Probe> probe(go.AddComponent<Probe>(&journal, "a"));
    Destroy(probe.Get());
    world.Step();
    EXPECT_FALSE(probe);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    // The object may still be used through its plain reference, since destroying a component
    // leaves its owner alone.
    EXPECT_TRUE(go.IsAlive());
}

TEST(Lifecycle, ComponentAddedDuringUpdateRunsNextFrame) {
    test::TestWorld world;
    std::vector<std::string> journal;
    struct Spawner : Component {
        std::vector<std::string>* journal;
        bool done = false;
        explicit Spawner(std::vector<std::string>* j) : journal(j) {}
        void Update() override {
            // Update comes back each frame, so without this flag the second frame would add
            // another probe and spoil the expected lists.
            if (done) return;
            done = true;
            GetGameObject().AddComponent<Probe>(journal, "late");
        }
    };
    world.Create("a").AddComponent<Spawner>(&journal);
    world.Step();
    // Awake and OnEnable run inside AddComponent, in the middle of the Update walk, whereas Start
    // and the frame hooks wait for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"})) << "no Start or Update yet";
    world.Step();
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"late.Update"}));
    // Index 2 is the first entry after the two waking calls. By the second frame 2/60 s have
    // gathered, enough for one 0.02 s step, so Start has to come before a FixedUpdate too, not
    // just before Update.
    EXPECT_EQ(journal[2], "late.Start") << "Start comes before anything else of the next frame";
}

TEST(Lifecycle, HooksReachEveryOverrideInCreationOrderAcrossDestruction) {
    // Hooks declared by a base class, privately, or not at all; components destroyed between
    // others (an object's and a lone one), and new ones made after the lists were compacted.
    test::TestWorld world;
    std::vector<std::string> journal;
    // Overrides nothing itself: its hooks must be found through the base class.
    struct Derived : Probe {
        using Probe::Probe;
    };
    class Hidden : public Component {
    public:
        explicit Hidden(std::vector<std::string>* j) : _journal(j) {}

    private:
        // Private here but virtual in Component, so the engine can still call it through the base.
        void Update() override { _journal->push_back("hidden.Update"); }
        std::vector<std::string>* _journal;
    };
    // Has no hooks, so its place between the others must leave their order untouched.
    struct Quiet : Component {};
    world.Create("a").AddComponent<Derived>(&journal, "a");
    GameObject& doomed = world.Create("b");
    doomed.AddComponent<Probe>(&journal, "b");
    world.Create("q").AddComponent<Quiet>();
    world.Create("h").AddComponent<Hidden>(&journal);
    Ref<Probe> lone(world.Create("c").AddComponent<Probe>(&journal, "c"));
    world.Create("d").AddComponent<Probe>(&journal, "d");
    world.Step();
    Destroy(doomed);
    // Removes the component and leaves object "c" in place, unlike the line above, where the whole
    // object goes and takes its probe along.
    Destroy(lone.Get());
    world.Step();
    // Added after the removals, so it must land behind the survivors and not in a gap left by "b"
    // or "c".
    world.Create("e").AddComponent<Probe>(&journal, "e");
    world.Step();
    journal.clear();
    world.Step();
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"a.Update", "hidden.Update", "d.Update", "e.Update"}));
    // The hidden component is missing because it overrides Update and not LateUpdate.
    EXPECT_EQ(Only(journal, ".LateUpdate"), (std::vector<std::string>{"a.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
}

// What one component's Update does to others counts from the moment it does it: those the walk
// has not reached yet are judged by their new state in this walk, those it has passed in the next.
TEST(Lifecycle, ChangesDuringAWalkCountWhereTheWalkHasNotPassedYet) {
    test::TestWorld world;
    std::vector<std::string> journal;
    struct Actor : Component {
        std::function<void()> act;
        void Update() override {
            // Empties the member before calling what it held, so the action runs once even though
            // Update may come again.
            if (act) std::exchange(act, nullptr)();
        }
    };
    // The walk follows creation order, so the order of the calls below decides who is behind the
    // actor and who is ahead of it. Moving one of these lines changes what the test checks.
    auto probe = [&](const char* tag) -> Probe& { return world.Create(tag).AddComponent<Probe>(&journal, tag); };
    Probe& wokenBehind = probe("wokenBehind");
    Actor& actor = world.Create("actor").AddComponent<Actor>();
    Probe& disabledAhead = probe("disabledAhead");
    Probe& sleptAhead = probe("sleptAhead");
    Probe& wokenAhead = probe("wokenAhead");
    Probe& enabledAhead = probe("enabledAhead");
    Probe& destroyedAhead = probe("destroyedAhead");
    world.Step();  // everyone has started
    // These three changes are made between frames, to give the action something to reverse in the
    // middle of the walk.
    wokenBehind.SleepHooks(HookUpdate);
    wokenAhead.SleepHooks(HookUpdate);
    enabledAhead.SetEnabled(false);
    actor.act = [&] {
        wokenBehind.WakeHooks(HookUpdate);
        disabledAhead.SetEnabled(false);
        sleptAhead.SleepHooks(HookUpdate);
        wokenAhead.WakeHooks(HookUpdate);
        enabledAhead.SetEnabled(true);
        Destroy(destroyedAhead.GetGameObject());  // at the end of the frame
        world.Create("added").AddComponent<Probe>(&journal, "added");
        actor.SleepHooks(HookUpdate);  // it has had this walk's call
    };
    journal.clear();
    world.Step();
    // The one behind was passed while asleep and misses this walk. The ones disabled or put to
    // sleep ahead drop out, the ones woken or enabled ahead join in. The destroyed one still gets
    // its call because it lives until the end of the frame, and the added one waits for the next
    // frame.
    EXPECT_EQ(Only(journal, ".Update"),
              (std::vector<std::string>{"wokenAhead.Update", "enabledAhead.Update", "destroyedAhead.Update"}));
    // The LateUpdate walk starts after the changes, so wokenBehind is in it, and sleptAhead too
    // because just its Update sleeps. The disabled one stays out, and so does the added one, which
    // has not started yet.
    EXPECT_EQ(Only(journal, ".LateUpdate"),
              (std::vector<std::string>{"wokenBehind.LateUpdate", "sleptAhead.LateUpdate", "wokenAhead.LateUpdate",
                                        "enabledAhead.LateUpdate", "destroyedAhead.LateUpdate"}))
        << "sleep is for one hook only";
    journal.clear();
    world.Step();
    // One frame later wokenBehind is back in first place and the added probe runs last. The slept,
    // disabled and destroyed ones are absent.
    EXPECT_EQ(Only(journal, ".Update"),
              (std::vector<std::string>{"wokenBehind.Update", "wokenAhead.Update", "enabledAhead.Update", "added.Update"}));
}

// Sleep belongs to the component: it outlasts disabling and deactivation and the lists'
// compaction after destruction, and waking puts the component back in its place.
TEST(Lifecycle, ASleepingHookStaysAsleepUntilWokenAndWakesInItsPlace) {
    test::TestWorld world;
    std::vector<std::string> journal;
    struct Sleeper : Probe {
        using Probe::Probe;
        // Calls the base first so that the journal still records Awake. The hook names are bit
        // flags, joined here to put two hooks to sleep in one call.
        void Awake() override {
            Probe::Awake();
            SleepHooks(HookUpdate | HookFixedUpdate);
        }
    };
    // Created first on purpose: removing it shifts those behind it, which would expose sleep state
    // or order tied to a position in the list.
    GameObject& doomed = world.Create("doomed");
    doomed.AddComponent<Probe>(&journal, "doomed");
    world.Create("a").AddComponent<Probe>(&journal, "a");
    Sleeper& sleeper = world.Create("sleeper").AddComponent<Sleeper>(&journal, "sleeper");
    world.Create("b").AddComponent<Probe>(&journal, "b");
    // Already true before a frame has run, since Awake ran inside AddComponent.
    EXPECT_TRUE(sleeper.HooksAsleep(HookUpdate | HookFixedUpdate));
    world.Step(3);
    Destroy(doomed);
    world.Step();
    sleeper.SetEnabled(false);
    sleeper.SetEnabled(true);
    sleeper.GetGameObject().SetActive(false);
    sleeper.GetGameObject().SetActive(true);
    journal.clear();
    world.Step(3);
    EXPECT_EQ(Only(journal, "sleeper.Update"), std::vector<std::string>{});
    // The three frames do contain fixed steps: time goes from 4/60 s (3 steps) to 7/60 s (5
    // steps). The empty result therefore comes from sleep, not from a lack of steps.
    EXPECT_EQ(Only(journal, "sleeper.FixedUpdate"), std::vector<std::string>{});
    EXPECT_EQ(Only(journal, "sleeper.LateUpdate").size(), 3u);

    // Wakes one of the two sleeping hooks; the next checks show that the other flag is left alone.
    sleeper.WakeHooks(HookUpdate);
    EXPECT_FALSE(sleeper.HooksAsleep(HookUpdate));
    EXPECT_TRUE(sleeper.HooksAsleep(HookFixedUpdate));
    journal.clear();
    world.Step();
    // The sleeper returns between "a" and "b", its place by creation, and not at the end of the
    // list.
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"a.Update", "sleeper.Update", "b.Update"}));

    // Woken while disabled: it runs again once enabled, not before.
    sleeper.SleepHooks(HookUpdate);
    sleeper.SetEnabled(false);
    sleeper.WakeHooks(HookUpdate);
    journal.clear();
    world.Step();
    // Waking lifts the sleep but does not override the disabled state: a hook needs both to be
    // awake and to be enabled.
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"a.Update", "b.Update"}));
    sleeper.SetEnabled(true);
    journal.clear();
    world.Step();
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"a.Update", "sleeper.Update", "b.Update"}));
}

TEST(Lifecycle, ParentChangeIsToldToTheObjectsActiveEnabledComponents) {
    test::TestWorld world;
    struct Listener : Component {
        // Holds the parent read at the time of each call, with null for no parent. That shows the
        // new parent is already in place when the hook runs.
        std::vector<Transform*> parents;
        void OnTransformParentChanged() override { parents.push_back(GetTransform().Parent()); }
    };
    GameObject& holder = world.Create("holder");
    GameObject& hidden = world.Create("hidden");
    hidden.SetActive(false);
    GameObject& gear = world.Create("gear", {}, &holder.GetTransform());
    Listener& on = gear.AddComponent<Listener>();
    Listener& off = gear.AddComponent<Listener>();
    off.SetEnabled(false);
    Listener& child = world.Create("child", {}, &gear.GetTransform()).AddComponent<Listener>();

    gear.GetTransform().SetParent(nullptr);
    gear.GetTransform().SetParent(nullptr);  // no change, no word
    gear.GetTransform().SetParent(&hidden.GetTransform());  // disabled on the way in: no word
    gear.GetTransform().SetParent(&holder.GetTransform());  // enabled first, then told
    // Four calls give two entries: the move to no parent and the move back to the holder. The
    // first parent is not recorded because the listener was added after the object had been placed
    // under it.
    EXPECT_EQ(on.parents, (std::vector<Transform*>{nullptr, &holder.GetTransform()}));
    EXPECT_TRUE(off.parents.empty());
    EXPECT_TRUE(child.parents.empty()) << "only the object whose own parent changed";
}

TEST(Lookup, ByClassAndInterfaceInHierarchyOrder) {
    test::TestWorld world;
    // Not derived from Component, so the lookups have to work for a plain interface that a
    // component also implements.
    struct IMarker {
        virtual ~IMarker() = default;
        virtual int Id() const = 0;
    };
    struct Marked : Component, IMarker {
        int id;
        explicit Marked(int i) : id(i) {}
        int Id() const override { return id; }
    };
    GameObject& root = world.Create("root");
    GameObject& a = world.Create("a", {}, &root.GetTransform());
    GameObject& a1 = world.Create("a1", {}, &a.GetTransform());
    GameObject& b = world.Create("b", {}, &root.GetTransform());
    // Components are attached in the order 3, 2, 1, against the hierarchy, so a result in order of
    // attachment would be noticed.
    b.AddComponent<Marked>(3);
    a1.AddComponent<Marked>(2);
    a.AddComponent<Marked>(1);
    GameObject& off = world.Create("off", {}, &root.GetTransform());
    off.AddComponent<Marked>(4);
    off.SetActive(false);

    std::vector<int> ids;
    for (IMarker* m : root.GetComponentsInChildren<IMarker>()) ids.push_back(m->Id());
    // Depth first: a, then its child a1, then b. Going level by level would give 1, 3, 2. The
    // inactive object is left out unless true is passed, as in the next check.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(root.GetComponentsInChildren<IMarker>(true).size(), 4u);
    EXPECT_EQ(root.GetComponentInChildren<IMarker>()->Id(), 1);
    // The search begins at the object itself, so it finds 2 on a1 before reaching 1 on its parent.
    EXPECT_EQ(a1.GetComponentInParent<Marked>()->Id(), 2);
    // The root carries no marker itself, and GetComponent does not look into children.
    EXPECT_EQ(root.GetComponent<IMarker>(), nullptr);
    EXPECT_NE(world.GetScene().FindObjectOfType<IMarker>(), nullptr);
}

TEST(Ref, DestroyedTargetReadsNullEverywhere) {
    test::TestWorld world;
    struct Marker : Component {};
    GameObject& go = world.Create("a");
    Marker& m = go.AddComponent<Marker>();
    Ref<Marker> byComponent(m);
    Ref<GameObject> byObject(go);
    Ref<Transform> byTransform(go.GetTransform());
    Ref<Marker> copy = byComponent;
    EXPECT_TRUE(byComponent && byObject && byTransform);
    Destroy(go);
    world.Step();
    EXPECT_EQ(byComponent.Get(), nullptr);
    // A copied Ref follows the fate of the target just as the first one does.
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(byObject.Get(), nullptr);
    EXPECT_EQ(byTransform.Get(), nullptr);
    EXPECT_FALSE(Ref<Marker>());

    // A new object created afterwards (possibly at the same address) is not reached by old refs.
    Marker& fresh = world.Create("b").AddComponent<Marker>();
    EXPECT_EQ(byComponent.Get(), nullptr);
    EXPECT_TRUE(Ref<Marker>(fresh));
}

TEST(Action, SkipsDeadSubscribersAndKeepsOrder) {
    test::TestWorld world;
    struct Owner : Component {};
    Owner& first = world.Create("first").AddComponent<Owner>();
    Owner& second = world.Create("second").AddComponent<Owner>();
    Action<int> action;
    std::vector<std::string> calls;
    action.Invoke(1);  // empty: nothing happens
    // Passing a component ties the subscription to its life: once it is destroyed, Invoke skips
    // the function and no explicit removal is needed.
    action.Add(first, [&](int v) { calls.push_back("first" + std::to_string(v)); });
    action.Add(second, [&](int v) { calls.push_back("second" + std::to_string(v)); });
    action.Invoke(1);
    Destroy(first.GetGameObject());
    world.Step();
    action.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1", "second2"}));
}

TEST(Action, SubscriberAddedDuringAnInvokeIsFirstCalledByTheNext) {
    Action<int> action;
    std::vector<std::string> calls;
    action.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        // Several at once, so that the list grows past its room while it is being walked.
        if (v != 1) return;
        // The new functions copy i, since the loop variable is gone by the time they are called.
        for (int i = 0; i < 3; ++i)
            action.Add([&calls, i](int w) { calls.push_back("late" + std::to_string(i) + std::to_string(w)); });
    });
    action.Invoke(1);
    // Invoke covers the subscribers present when it began, so the three added during it are not
    // called with 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    action.Invoke(2);
    // The second call passes 2, so the first subscriber returns before adding more. "late02" reads
    // as index 0 called with value 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "late02", "late12", "late22"}));
}

TEST(SetActive, DeactivationDisablesChildrenAndReactivationEnablesThem) {
    test::TestWorld world;
    std::vector<std::string> journal;
    GameObject& parent = world.Create("parent");
    GameObject& child = world.Create("child", {}, &parent.GetTransform());
    child.AddComponent<Probe>(&journal, "child");
    world.Step();
    journal.clear();
    parent.SetActive(false);
    world.Step();
    // The single entry also shows that the frame just stepped brought no updates to the child.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"}));
    // The child's own flag stays set while its parent is off. That is how switching the parent on
    // again brings the child back without touching it.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    journal.clear();
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnEnable"}));
}

TEST(SetParent, LeavingOrEnteringAnInactiveBranchActivatesOrDeactivates) {
    test::TestWorld world;
    std::vector<std::string> journal;
    GameObject& model = world.Create("model");
    model.SetActive(false);  // before anything is attached: the helmet never has Awake inside it
    GameObject& helmet = world.Create("helmet", {}, &model.GetTransform());
    helmet.AddComponent<Probe>(&journal, "helmet");
    GameObject& plume = world.Create("plume", {}, &helmet.GetTransform());
    plume.AddComponent<Probe>(&journal, "plume");
    GameObject& off = world.Create("off", {}, &helmet.GetTransform());
    off.AddComponent<Probe>(&journal, "off");
    off.SetActive(false);
    world.Step();
    ASSERT_TRUE(journal.empty());

    helmet.GetTransform().SetParent(nullptr);
    // The waking happens inside SetParent, parent first. "off" stays silent because its own flag
    // is still false, although its branch is now active.
    EXPECT_EQ(journal, (std::vector<std::string>{"helmet.Awake", "helmet.OnEnable", "plume.Awake", "plume.OnEnable"}));
    world.Step();
    EXPECT_EQ(Only(journal, ".Update"), (std::vector<std::string>{"helmet.Update", "plume.Update"}));

    int ticks = 0;
    // The counter is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, while captures would live in the lambda object, which is gone after this statement.
    RoutineHandle spin = plume.GetComponent<Probe>()->StartRoutine([](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await WaitFrame{};
        }
    }(&ticks));
    journal.clear();
    helmet.GetTransform().SetParent(&model.GetTransform());
    EXPECT_EQ(journal, (std::vector<std::string>{"helmet.OnDisable", "plume.OnDisable"}));
    EXPECT_FALSE(spin.IsRunning());
    world.Step(2);
    EXPECT_EQ(journal.size(), 2u) << "no updates inside the hidden model";
    // No frame passes between starting the routine and hiding the helmet, so the one tick comes
    // from StartRoutine running the body up to its first wait. Deactivation ends the routine, and
    // the two frames after it add nothing.
    EXPECT_EQ(ticks, 1);

    // Between two active parents nothing changes; an object inactive itself stays asleep anywhere.
    journal.clear();
    GameObject& rack = world.Create("rack");
    // This first move takes the plume out of the inactive helmet and gives the one OnEnable
    // expected below; Awake is not repeated. The second move is between active places and adds no
    // entry.
    plume.GetTransform().SetParent(nullptr);
    plume.GetTransform().SetParent(&rack.GetTransform());
    EXPECT_EQ(journal, (std::vector<std::string>{"plume.OnEnable"}));
    off.GetTransform().SetParent(&rack.GetTransform());
    EXPECT_EQ(journal.size(), 1u);
}

TEST(SceneManager, LoadHappensAtEndOfFrameAndKeepsMarkedObjects) {
    test::TestWorld world;
    int builds = 0;
    // Registers the builder under index 1 and also loads it at once, as "level" can be found right
    // below. The builder is kept and runs again on the later load.
    world.LoadScene(1, [&](Scene& s) {
        ++builds;
        s.CreateObject("level");
    });
    GameObject& kept = world.Create("kept");
    world.GetScene().DontDestroyOnLoad(kept);
    Ref<GameObject> level(world.GetScene().Find("level"));
    ASSERT_TRUE(level);

    SceneManager::LoadScene(1);
    EXPECT_TRUE(level) << "not before the frame ends";
    world.Step();
    EXPECT_FALSE(level);
    // One build from the setup above and one from the reload.
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(kept.IsAlive());
    // The name is found again, but this is the object from the second build; the old one is gone,
    // as the Ref shows.
    EXPECT_NE(world.GetScene().Find("level"), nullptr);
    // An index that was not registered is refused at the call itself, not at the end of the frame.
    EXPECT_THROW(SceneManager::LoadScene(99), std::out_of_range);
}

// The scene keeps its components by type: a search for an interface must still merge the
// types that implement it back into creation order, and a type seen only while it had no
// component must be found once it has one.
TEST(Scene, TypeSearchesKeepCreationOrderAcrossTypes) {
    test::TestWorld world;
    struct ITagged {
        virtual ~ITagged() = default;
        virtual int Id() const = 0;
    };
    struct First : Component, ITagged {
        int id;
        explicit First(int i) : id(i) {}
        int Id() const override { return id; }
    };
    struct Second : Component, ITagged {
        int id;
        explicit Second(int i) : id(i) {}
        int Id() const override { return id; }
    };
    Scene& scene = world.GetScene();
    auto ids = [](const std::vector<ITagged*>& found) {
        std::vector<int> out;
        for (const ITagged* t : found) out.push_back(t->Id());
        return out;
    };

    Second& gone = world.Create("gone").AddComponent<Second>(0);
    Destroy(gone.GetGameObject());
    world.Step();
    EXPECT_TRUE(scene.FindObjectsOfType<ITagged>().empty());  // Second is met while empty

    // The types alternate, First for 1 and 3, Second for 2, 4 and 5. Listing one type after the
    // other would give 1, 3, 2, 5 instead of creation order.
    world.Create("1").AddComponent<First>(1);
    world.Create("2").AddComponent<Second>(2);
    First& three = world.Create("3").AddComponent<First>(3);
    GameObject& hidden = world.Create("4");
    hidden.AddComponent<Second>(4);
    hidden.SetActive(false);
    world.Create("5").AddComponent<Second>(5);
    EXPECT_EQ(ids(scene.FindObjectsOfType<ITagged>()), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(ids(scene.FindObjectsOfType<ITagged>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    // Finds 2 and 5; number 4 is of this type too but sits on an inactive object.
    EXPECT_EQ(scene.FindObjectsOfType<Second>().size(), 2u);
    EXPECT_EQ(scene.FindObjectOfType<ITagged>()->Id(), 1);

    Destroy(*scene.Find("1"));
    world.Step();
    // With 1 gone, the earliest survivor is of the other type, so the search must compare across
    // types and not stop at the first type that has a component.
    EXPECT_EQ(scene.FindObjectOfType<ITagged>()->Id(), 2);
    three.SetEnabled(false);
    std::vector<int> active;
    scene.ForEachActiveOfType<ITagged>([&](ITagged& t) { active.push_back(t.Id()); });
    // Number 3 is left out because its component is disabled, number 4 because its object is
    // inactive.
    EXPECT_EQ(active, (std::vector<int>{2, 5}));
}
