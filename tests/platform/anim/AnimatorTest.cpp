/*
 * Runs animators on a small unit in a test world and reads the result from state names, bone
 * transforms and event counts. A test sets a controller, changes parameters and steps the world;
 * within a step, transitions are tried before events are raised, and the pose is written before
 * the step returns. One frame is 1/60 s unless the world is built with another length, so frame
 * counts convert to clip time. Marker clips put ArmL at a known x, which makes the blend between
 * two states readable as a number.
 */
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigLayer.h"
#include "platform/core/Debug.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace bc;
using bc::test::TestWorld;

namespace {

/// A unit: Unit -> Body -> ArmL, ArmR; the animator sits on Unit.
struct Rig {
    // The scene owns these objects: the pointers hold only while the TestWorld lives and the
    // object has not been destroyed.
    GameObject* root;
    Transform* body;
    Transform* armL;
    Transform* armR;
    Animator* animator;
};

// Builds the hierarchy in one go and leaves the animator without a controller. Tests set it
// afterwards, when the bones exist for its clip paths to resolve against; paths start below Unit,
// so ArmL is "Body/ArmL".
Rig MakeRig(TestWorld& world) {
    Rig rig{};
    world.Build([&](Scene& scene) {
        GameObject& root = scene.CreateObject("Unit");
        GameObject& body = scene.CreateObject("Body", &root.GetTransform());
        rig.armL = &scene.CreateObject("ArmL", &body.GetTransform()).GetTransform();
        rig.armR = &scene.CreateObject("ArmR", &body.GetTransform()).GetTransform();
        rig.root = &root;
        rig.body = &body.GetTransform();
        rig.animator = &root.AddComponent<Animator>();
    });
    return rig;
}

/// A clip that holds ArmL at a marker position, so a test can read which clip is showing.
AnimationClipPtr Pose(const std::string& name, float x, float length = 1.0f, bool loop = true) {
    // One key makes the position constant, so x depends on the blend weights alone and not on the
    // clip's time.
    return ClipBuilder(name, length).Loop(loop).Move("Body/ArmL", {{0.0f, {x, 0, 0}}}).Build();
}

/// Counts the events it hears.
class Listener : public Component {
public:
    // Raised by the test's handler, not by the class. Other tests use a Listener just as the owner
    // that On() asks for and count in a local.
    int heard = 0;
};

/// Notes its Update and LateUpdate calls in a journal.
class Journal : public Component {
public:
    // The list belongs to the test and must outlive the component's last update.
    explicit Journal(std::vector<std::string>* lines) : _lines(lines) {}
    void Update() override { _lines->push_back("Update"); }
    void LateUpdate() override { _lines->push_back("LateUpdate"); }

private:
    std::vector<std::string>* _lines;
};

}  // namespace

TEST(Animator, StringToHashIsStableFnv1a) {
    // Checked at compile time, so StringToHash must stay usable in constant expressions. The casts
    // are needed because the hash is an int and both constants are above its largest value.
    static_assert(Animator::StringToHash("") == static_cast<int>(2166136261u));
    static_assert(Animator::StringToHash("a") == static_cast<int>(0xe40c292cu));
    EXPECT_NE(Animator::StringToHash("Attack1"), Animator::StringToHash("Attack2"));
}

// Broken controllers are reported by Build(), not by the calls that describe them: the chains
// below run outside EXPECT_THROW, so a throw from State() or If() would fail the test.
TEST(Animator, BuilderRejectsBrokenControllers) {
    AnimationClipPtr clip = Pose("Idle", 0);
    struct Case {
        const char* what;
        AnimatorControllerBuilder builder;
    };
    Case cases[] = {
        {"unknown target state", AnimatorControllerBuilder("c").State("Idle", clip).Transition("Idle", "Run")},
        {"unknown source state", AnimatorControllerBuilder("c").State("Idle", clip).Transition("Run", "Idle")},
        {"unknown parameter", AnimatorControllerBuilder("c").State("Idle", clip).AnyState("Idle").If("Go")},
        {"If on a float", AnimatorControllerBuilder("c").Float("Speed").State("Idle", clip).AnyState("Idle").If("Speed")},
        {"Greater on a bool", AnimatorControllerBuilder("c").Bool("On").State("Idle", clip).AnyState("Idle").Greater("On", 1)},
        {"blend over a bool", AnimatorControllerBuilder("c").Bool("On").BlendTree1D("Walk", "On", {{clip, 0}})},
        {"duplicate state", AnimatorControllerBuilder("c").State("Idle", clip).State("Idle", clip)},
        {"state without clip", AnimatorControllerBuilder("c").State("Idle", nullptr)},
        {"no states", AnimatorControllerBuilder("c").Float("Speed")},
        {"unknown default", AnimatorControllerBuilder("c").State("Idle", clip).Default("Run")},
    };
    for (Case& c : cases) EXPECT_THROW(c.builder.Build(), std::invalid_argument) << c.what;
}

TEST(Animator, TriggerTransitionConsumesTheTrigger) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // Without Default() the first state added, Idle, is where the animator starts. Neither
    // transition has a Blend(), so each switches fully within one step.
    rig.animator->SetController(AnimatorControllerBuilder("c")
                                    .Trigger("Attack")
                                    .State("Idle", Pose("Idle", 0))
                                    .State("Attack", Pose("Attack", 1))
                                    .Transition("Idle", "Attack").If("Attack")
                                    .Transition("Attack", "Idle").ExitTime(1.0f)
                                    .Build());
    const int attack = Animator::StringToHash("Attack");
    world.Step(3);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    rig.animator->SetTrigger(attack);
    EXPECT_TRUE(rig.animator->GetBool(attack));
    world.Step();
    EXPECT_TRUE(rig.animator->IsInState("Attack"));
    EXPECT_FALSE(rig.animator->GetBool(attack)) << "the transition consumes its trigger";
    EXPECT_EQ(rig.armL->LocalPosition(), Vector3(1, 0, 0)) << "the pose is written the same frame";
    // Back to Idle after one loop; the trigger does not fire a second swing.
    world.StepSeconds(1.1);
    // Attack's clip lasts 1 s and exit time 1.0 means one full pass, so 1.1 s is enough to be back
    // in Idle. The five further steps would show a trigger that had stayed set.
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    world.Step(5);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    // A trigger reset before the animator runs is not taken.
    rig.animator->SetTrigger("Attack");
    rig.animator->ResetTrigger("Attack");
    world.Step();
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
}

TEST(Animator, BoolAndFloatConditions) {
    TestWorld world;
    Rig rig = MakeRig(world);
    rig.animator->SetController(AnimatorControllerBuilder("c")
                                    .Bool("Shooting").Float("Speed")
                                    .State("Idle", Pose("Idle", 0))
                                    .State("Shoot", Pose("Shoot", 1))
                                    .State("Walk", Pose("Walk", 2))
                                    .Transition("Idle", "Shoot").If("Shooting")
                                    .Transition("Shoot", "Idle").IfNot("Shooting")
                                    .Transition("Idle", "Walk").Greater("Speed", 0.1f)
                                    .Transition("Walk", "Idle").Less("Speed", 0.1f)
                                    .Build());
    Animator& a = *rig.animator;
    a.SetBool("Shooting", true);
    world.Step();
    EXPECT_TRUE(a.IsInState("Shoot"));
    // If the bool were cleared like a trigger, IfNot would send the state back to Idle within
    // these ten frames.
    world.Step(10);
    EXPECT_TRUE(a.IsInState("Shoot")) << "a bool is not consumed";
    a.SetBool("Shooting", false);
    world.Step();
    EXPECT_TRUE(a.IsInState("Idle"));
    a.SetFloat("Speed", 0.1f);
    world.Step();
    EXPECT_TRUE(a.IsInState("Idle")) << "Greater is strict";
    a.SetFloat("Speed", 3.0f);
    world.Step();
    EXPECT_TRUE(a.IsInState("Walk"));
    a.SetFloat("Speed", 0.0f);
    world.Step();
    EXPECT_TRUE(a.IsInState("Idle"));
    // Unknown parameters and mismatched types are ignored.
    a.SetFloat("Shooting", 5.0f);
    a.SetBool("Nope", true);
    // The float set on Shooting leaves the bool at false, and setting a name the controller lacks
    // does not create it.
    EXPECT_FALSE(a.GetBool("Shooting"));
    EXPECT_FALSE(a.GetBool("Nope"));
}

TEST(Animator, ExitTimeOnceClipAndOncePerLoop) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // Swing is built without looping; its exit time 0.5 is a share of its 1 s length, so it leaves
    // at about 0.5 s.
    rig.animator->SetController(AnimatorControllerBuilder("c")
                                    .Bool("Go")
                                    .State("Swing", Pose("Swing", 1, 1.0f, false))
                                    .State("Loop", Pose("Loop", 2, 1.0f, true))
                                    .State("End", Pose("End", 3))
                                    .Transition("Swing", "Loop").ExitTime(0.5f)
                                    .Transition("Loop", "End").ExitTime(0.5f).If("Go")
                                    .Build());
    Animator& a = *rig.animator;
    world.StepSeconds(0.45);
    EXPECT_TRUE(a.IsInState("Swing"));
    EXPECT_NEAR(a.NormalizedTime(), 0.45f, 0.02f);
    world.StepSeconds(0.1);
    EXPECT_TRUE(a.IsInState("Loop"));
    // On a looping state the exit time is a moment of each loop: the bool, set after it has
    // passed, waits for the next loop's half.
    world.StepSeconds(0.7);  // ~0.75 into Loop
    a.SetBool("Go", true);
    world.StepSeconds(0.7);  // ~1.45: not yet
    EXPECT_TRUE(a.IsInState("Loop"));
    world.StepSeconds(0.2);  // passes 1.5
    EXPECT_TRUE(a.IsInState("End"));
}

TEST(Animator, EventsFireOncePerPassAndSkipDeadHandlers) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // Step lies at 0.5 s of a 1 s loop, so the passes come at 0.5, 1.5 and 2.5 s, which are frames
    // 30, 90 and 150.
    AnimationClipPtr walk = ClipBuilder("Walk", 1.0f).Loop().Move("Body", {{0, {0, 0, 0}}}).Event(0.5f, "Step").Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Walk", walk).Build());
    Listener& alive = rig.root->AddComponent<Listener>();
    Listener& doomed = rig.root->AddComponent<Listener>();
    int aliveHeard = 0;
    int doomedHeard = 0;
    rig.animator->Events().On("Step", alive, [&] { ++aliveHeard; });
    rig.animator->Events().On("Step", doomed, [&] { ++doomedHeard; });
    world.Step(29);
    EXPECT_EQ(aliveHeard, 0);
    world.Step();  // 30 frames: 0.5 s
    EXPECT_EQ(aliveHeard, 1);
    world.Step(29);
    EXPECT_EQ(aliveHeard, 1);
    // No Step event falls in the frame in which doomed still exists, the 60th, so its removal at
    // the end of that frame does not affect the count.
    world.GetScene().Destroy(doomed);
    world.Step();  // doomed is gone at the end of this frame
    world.StepSeconds(2.0);
    EXPECT_EQ(aliveHeard, 3) << "once per loop";
    EXPECT_EQ(doomedHeard, 1) << "a destroyed owner's handler is skipped";
}

TEST(Animator, EventsFireBetweenUpdateAndLateUpdate) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // An event at time 0 is raised in the first step after the state is entered, even though later
    // windows leave out their start.
    AnimationClipPtr clip = ClipBuilder("Shoot", 1.0f).Event(0.0f, "Begin").Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Shoot", clip).Build());
    std::vector<std::string> lines;
    Journal& journal = rig.root->AddComponent<Journal>(&lines);
    rig.animator->Events().On("Begin", journal, [&] { lines.push_back("Begin"); });
    world.Step();
    // Handlers may rely on this frame's Update having run, and LateUpdate on the handlers having
    // run.
    EXPECT_EQ(lines, (std::vector<std::string>{"Update", "Begin", "LateUpdate"}));
}

TEST(Animator, LongFramesStillFireEveryPass) {
    // A frame lasts 1/3 s here, longer than the whole 0.25 s clip, so one step can contain two
    // passes: the second step runs from 0.333 to 0.667 and holds 0.35 and 0.6.
    TestWorld world(1, 1.0f / 3.0f);
    Rig rig = MakeRig(world);
    AnimationClipPtr walk = ClipBuilder("Walk", 0.25f).Loop().Event(0.1f, "Step").Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Walk", walk).Build());
    Listener& l = rig.root->AddComponent<Listener>();
    rig.animator->Events().On("Step", l, [&] { ++l.heard; });
    world.Step(3);  // 1 s: steps at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(l.heard, 4);
}

TEST(Animator, CrossFadeBlendsAndTheLeavingStateStillRaisesEvents) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // The events tell the two sides of the fade apart: Tail fires if the state being left goes on
    // advancing, Begin if entering a state counts its time 0.
    AnimationClipPtr idle = ClipBuilder("Idle", 1.0f).Loop().Move("Body/ArmL", {{0, {0, 0, 0}}}).Event(0.1f, "Tail").Build();
    AnimationClipPtr shoot = ClipBuilder("Shoot", 1.0f).Loop().Move("Body/ArmL", {{0, {1, 0, 0}}}).Event(0.0f, "Begin").Build();
    rig.animator->SetController(AnimatorControllerBuilder("c")
                                    .Trigger("Shoot")
                                    .State("Idle", idle)
                                    .State("Shoot", shoot)
                                    .Transition("Idle", "Shoot").If("Shoot").Blend(0.2f)
                                    .Build());
    int tail = 0;
    int begin = 0;
    Listener& l = rig.root->AddComponent<Listener>();
    rig.animator->Events().On("Tail", l, [&] { ++tail; });
    rig.animator->Events().On("Begin", l, [&] { ++begin; });
    world.Step(3);  // idle at 0.05
    rig.animator->SetTrigger("Shoot");
    world.Step();
    EXPECT_TRUE(rig.animator->IsInState("Shoot"));
    EXPECT_TRUE(rig.animator->IsInTransition());
    // The frame that takes the transition starts the fade at weight 0, so the old pose still shows
    // although the current state is already Shoot.
    EXPECT_NEAR(rig.armL->LocalPosition().x, 0.0f, 1e-5f);
    world.Step(6);  // 0.1 s into the 0.2 s fade
    EXPECT_NEAR(rig.armL->LocalPosition().x, 0.5f, 0.01f);
    // Idle had played 0.05 s before the trigger; ten frames in all make 0.167 s, past its event at
    // 0.1.
    EXPECT_EQ(tail, 1) << "the state being left plays on during the fade";
    EXPECT_EQ(begin, 1) << "the state entered raises its start event";
    world.Step(7);
    EXPECT_FALSE(rig.animator->IsInTransition());
    EXPECT_EQ(rig.armL->LocalPosition(), Vector3(1, 0, 0));
}

TEST(Animator, AnyStateInterruptsAFadeAndAHeldBoolDoesNotRestart) {
    TestWorld world;
    Rig rig = MakeRig(world);
    rig.animator->SetController(AnimatorControllerBuilder("c")
                                    .Trigger("Attack").Trigger("Die").Bool("Stunned")
                                    .State("Idle", Pose("Idle", 0))
                                    .State("Attack", Pose("Attack", 1))
                                    .State("Dead", Pose("Dead", 3))
                                    .State("Stun", Pose("Stun", 5))
                                    .AnyState("Dead").If("Die").Blend(0.2f)
                                    .AnyState("Stun").If("Stunned")
                                    .Transition("Idle", "Attack").If("Attack").Blend(0.2f)
                                    .Build());
    Animator& a = *rig.animator;
    a.SetTrigger("Attack");
    // The first of the seven frames starts the fade at weight 0, so six count: 0.1 of 0.2 s gives
    // 0.5.
    world.Step(7);  // 0.1 s into the fade to Attack
    EXPECT_NEAR(rig.armL->LocalPosition().x, 0.5f, 0.01f);
    a.SetTrigger("Die");
    world.Step();  // the fade to Dead starts from the blend as it stood
    EXPECT_TRUE(a.IsInState("Dead"));
    // The fade to Attack advances once more before it is interrupted: 7 of 12 frames, 0.58. That
    // blend is held as the starting point of the new fade, which begins at weight 0; starting from
    // Attack's full pose instead would make the arm jump to 1.
    EXPECT_NEAR(rig.armL->LocalPosition().x, 0.58f, 0.01f);
    world.Step(6);
    EXPECT_NEAR(rig.armL->LocalPosition().x, 0.58f + 0.5f * (3.0f - 0.58f), 0.02f);
    world.Step(10);
    EXPECT_EQ(rig.armL->LocalPosition(), Vector3(3, 0, 0));

    a.SetBool("Stunned", true);
    world.Step();
    EXPECT_TRUE(a.IsInState("Stun"));
    // 30 frames of a 1 s clip bring the time to 0.5; a restart in each frame would keep it near 0.
    world.Step(30);
    EXPECT_NEAR(a.NormalizedTime(), 0.5f, 1e-3f) << "the held bool must not restart Stun every frame";
}

TEST(Animator, ControllerSwapKeepsSharedParametersAndStartsAtDefault) {
    TestWorld world;
    Rig rig = MakeRig(world);
    AnimationClipPtr clip = Pose("P", 0);
    AnimatorControllerPtr melee = AnimatorControllerBuilder("melee")
                                      .Float("VelocityX").Bool("IsMoving").Bool("Attack1").Float("Only")
                                      .State("Idle", clip).State("Swing", clip)
                                      .Transition("Idle", "Swing").If("Attack1")
                                      .Build();
    // VelocityX and IsMoving agree in name and type in both controllers, Attack1 agrees in name
    // only, and Only exists in melee alone.
    AnimatorControllerPtr ranged = AnimatorControllerBuilder("ranged")
                                       .Float("VelocityX").Bool("IsMoving", true).Float("Attack1", 7.0f)
                                       .State("Aim", clip).State("Idle", clip).Default("Idle")
                                       .Build();
    Animator& a = *rig.animator;
    a.SetController(melee);
    a.SetFloat("VelocityX", 0.5f);
    a.SetBool("IsMoving", false);
    a.SetBool("Attack1", true);
    world.Step();
    EXPECT_TRUE(a.IsInState("Swing"));
    a.SetController(ranged);
    // No step has run since the swap: state, time and parameters have changed inside
    // SetController.
    EXPECT_EQ(a.RuntimeController(), ranged);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(a.GetFloat("VelocityX"), 0.5f);
    EXPECT_FALSE(a.GetBool("IsMoving")) << "same hash and type: the value stays, not the new default";
    EXPECT_FLOAT_EQ(a.GetFloat("Attack1"), 7.0f) << "a different type takes the new default";
    EXPECT_FALSE(a.HasParameter(Animator::StringToHash("Only")));
    a.SetController(melee);
    EXPECT_FLOAT_EQ(a.GetFloat("VelocityX"), 0.5f);
    // Attack1 was true in melee before, but was a float in between: values left behind by a swap
    // are not remembered, so it takes melee's default.
    EXPECT_FALSE(a.GetBool("Attack1"));
}

TEST(Animator, DirectionalBlendWeights) {
    // Each child moves its own bone to x = 1, so a bone's x reads its clip's weight.
    TestWorld world;
    std::vector<Transform*> bones;
    Animator* animator = nullptr;
    // The order of these names is shared by bones, by the weight fields of Case and by expected[];
    // change one and the others must follow.
    const char* names[] = {"Idle", "Fwd", "Back", "Right", "Left"};
    world.Build([&](Scene& scene) {
        GameObject& root = scene.CreateObject("Unit");
        for (const char* n : names) bones.push_back(&scene.CreateObject(n, &root.GetTransform()).GetTransform());
        animator = &root.AddComponent<Animator>();
    });
    // The bone's name serves as clip name and path at once. Bones the clip leaves out stay at
    // their rest pose, x = 0, and so add nothing.
    auto clip = [](const char* bone) { return ClipBuilder(bone, 1.0f).Loop().Move(bone, {{0, {1, 0, 0}}}).Build(); };
    animator->SetController(AnimatorControllerBuilder("walk")
                                .Float("VelocityX").Float("VelocityZ")
                                .BlendTree2D("Move", "VelocityX", "VelocityZ",
                                             {{clip("Idle"), {0, 0}}, {clip("Fwd"), {0, 1}}, {clip("Back"), {0, -1}},
                                              {clip("Right"), {1, 0}}, {clip("Left"), {-1, 0}}})
                                .Build());
    struct Case {
        float x, z;
        float idle, fwd, back, right, left;
    };
    // Idle gets what the directions leave: at (0.25, 0) that is 0.75. Where |x| + |z| is 1 or more
    // Idle gets nothing and the directions share by size, so (-2, 2) gives 0.5 to Fwd and 0.5 to
    // Left.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0, 0},       {0, 1, 0, 1, 0, 0, 0},         {0, -1, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 0, 1, 0},       {-1, 0, 0, 0, 0, 0, 1},        {0, 0.5f, 0.5f, 0.5f, 0, 0, 0},
        {0.5f, 0.5f, 0, 0.5f, 0, 0.5f, 0}, {-2, 2, 0, 0.5f, 0, 0, 0.5f}, {0.25f, 0, 0.75f, 0, 0, 0.25f, 0},
    };
    for (const Case& c : cases) {
        animator->SetFloat("VelocityX", c.x);
        animator->SetFloat("VelocityZ", c.z);
        world.Step();
        const float expected[] = {c.idle, c.fwd, c.back, c.right, c.left};
        for (size_t i = 0; i < bones.size(); ++i)
            EXPECT_NEAR(bones[i]->LocalPosition().x, expected[i], 1e-4f) << names[i] << " at (" << c.x << ", " << c.z << ")";
    }
}

TEST(Animator, StateClockFollowsItsBlendInputAndASwappedController) {
    TestWorld world;
    Rig rig = MakeRig(world);
    AnimatorControllerPtr blend = AnimatorControllerBuilder("blend")
                                      .Float("Speed")
                                      .BlendTree1D("Move", "Speed", {{Pose("Idle", 0, 1.0f), 0}, {Pose("Run", 1, 0.5f), 1}})
                                      .Build();
    AnimatorControllerPtr single = AnimatorControllerBuilder("single").Float("Speed").State("Slow", Pose("Slow", 2, 2.0f)).Build();
    Animator& a = *rig.animator;
    a.SetController(blend);
    world.Step();
    // Normalized time gained per second: one over the state's length as it stands.
    auto rate = [&] {
        // Read after the test has changed the parameter or the controller, so the one step that
        // follows must already run at the new length.
        const float before = a.NormalizedTime();
        world.Step();
        return (a.NormalizedTime() - before) / world.FrameSeconds();
    };
    EXPECT_NEAR(rate(), 1.0f, 1e-3f) << "idle alone";
    a.SetFloat("Speed", 1.0f);
    EXPECT_NEAR(rate(), 2.0f, 1e-3f) << "run alone";
    EXPECT_NEAR(rate(), 2.0f, 1e-3f) << "run, held";
    a.SetFloat("Speed", 0.5f);
    // The length at equal weights is 0.5 * 1 + 0.5 * 0.5 = 0.75 s.
    EXPECT_NEAR(rate(), 1.0f / 0.75f, 1e-3f) << "half and half";
    a.SetController(single);
    EXPECT_NEAR(rate(), 0.5f, 1e-3f) << "the new controller's clip, whatever the old state's weights were";
}

TEST(Animator, LinearBlendAndRestPoseOfBonesAClipLeavesOut) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // Set before the controller, since the value at binding becomes the rest pose that stands in
    // for clips without this bone.
    rig.armR->SetLocalPosition({0, 5, 0});
    AnimationClipPtr idle = ClipBuilder("Idle", 1.0f).Loop().Move("Body/ArmL", {{0, {0, 0, 0}}}).Build();
    AnimationClipPtr run = ClipBuilder("Run", 0.5f).Loop().Move("Body/ArmL", {{0, {2, 0, 0}}}).Move("Body/ArmR", {{0, {0, 1, 0}}}).Build();
    rig.animator->SetController(
        AnimatorControllerBuilder("c").Float("Speed").BlendTree1D("Move", "Speed", {{idle, 0}, {run, 4}}).Build());
    // Idle sits at 0 and run at 4, so a speed of 1 gives run a weight of 1/4 and ArmL 0.25 * 2 =
    // 0.5.
    rig.animator->SetFloat("Speed", 1.0f);
    world.Step();
    EXPECT_NEAR(rig.armL->LocalPosition().x, 0.5f, 1e-5f);
    // ArmR: 1/4 of run's value, 3/4 of its pose at binding.
    EXPECT_NEAR(rig.armR->LocalPosition().y, 0.25f * 1 + 0.75f * 5, 1e-5f);
    // The children keep in step: length 0.75 * 1 + 0.25 * 0.5.
    world.Step(29);
    EXPECT_NEAR(rig.animator->NormalizedTime(), 0.5f / 0.875f, 1e-3f);
}

TEST(Animator, BonePathsResolveAndOnlyAnimatedChannelsAreWritten) {
    TestWorld world;
    Rig rig = MakeRig(world);
    std::vector<std::string> log;
    // The capture points at a local vector and both settings are static, so they are put back
    // before the first check; an ASSERT that returns early then leaves nothing behind.
    Debug::SetCapture(&log);
    Debug::SetQuiet(true);
    // Differs from the value set halfway through: an animator that wrote back the scale found at
    // binding would return it to 2.
    rig.armL->SetLocalScale({2, 2, 2});
    AnimationClipPtr clip = ClipBuilder("Wave", 1.0f)
                                .Loop()
                                .Rotate("Body/ArmL", {{0, {0, 0, 0}}, {1, {90, 0, 0}}})
                                .Move("", {{0, {0, 1, 0}}})
                                .Move("Body/Missing", {{0, {0, 1, 0}}})
                                .Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Wave", clip).Build());
    world.Step(15);
    rig.armL->SetLocalScale({3, 3, 3});  // a tween on a channel no clip keys
    world.Step(15);
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
    EXPECT_EQ(rig.armL->LocalRotation(), Quaternion::Euler(45, 0, 0));
    EXPECT_EQ(rig.armL->LocalScale(), Vector3(3, 3, 3)) << "scale is not keyed, so it is left alone";
    EXPECT_EQ(rig.root->GetTransform().LocalPosition(), Vector3(0, 1, 0)) << "\"\" is the animator's own object";
    ASSERT_EQ(log.size(), 1u) << "a missing bone is reported once, when binding";
    EXPECT_NE(log[0].find("Body/Missing"), std::string::npos);
}

TEST(Animator, RigLayerWeightBlendsTheArmPose) {
    TestWorld world;
    Rig rig = MakeRig(world);
    // The clip keys ArmL but not ArmR, so the layer is tried both over a clip's pose and over a
    // bone no clip writes.
    AnimationClipPtr clip = ClipBuilder("Idle", 1.0f).Loop().Rotate("Body/ArmL", {{0, {0, 0, 0}}}).Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Idle", clip).Build());
    world.Step();  // bound before the rig exists: it must be picked up later
    RigLayer& rigLayer = rig.root->AddComponent<RigLayer>();
    rigLayer.SetTargetEuler("Body/ArmL", {80, 0, 0});
    rigLayer.SetTargetEuler("Body/ArmR", {0, 0, 40});
    const Quaternion armRRest = rig.armR->LocalRotation();
    struct Case {
        float weight;
        float armL;
        float armR;
    };
    // The angle scales with the weight: 0.5 * 80 = 40. Weight 3 acts as 1, and weight 0 after 0.5
    // shows that ArmR goes back to rest though no clip writes it there.
    for (Case c : {Case{1.0f, 80, 40}, Case{0.5f, 40, 20}, Case{0.0f, 0, 0}, Case{3.0f, 80, 40}}) {
        rigLayer.SetWeight(c.weight);
        world.Step();
        EXPECT_EQ(rig.armL->LocalRotation(), Quaternion::Euler(c.armL, 0, 0)) << "weight " << c.weight;
        EXPECT_EQ(rig.armR->LocalRotation(), Quaternion::Euler(0, 0, c.armR) * armRRest) << "weight " << c.weight;
    }
    // The last weight left ArmL at 80, so identity here means that the clip's pose was written
    // again.
    rigLayer.SetEnabled(false);
    world.Step();
    EXPECT_EQ(rig.armL->LocalRotation(), Quaternion::Identity()) << "a disabled layer leaves the clip alone";
}

TEST(Animator, OnlyActiveAndEnabledAnimatorsAdvance) {
    TestWorld world;
    Rig rig = MakeRig(world);
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Idle", Pose("Idle", 0)).Build());
    world.Step(6);
    const float t = rig.animator->NormalizedTime();
    rig.animator->SetEnabled(false);
    world.Step(6);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), t);
    rig.animator->SetEnabled(true);
    rig.root->SetActive(false);
    world.Step(6);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), t);
    rig.root->SetActive(true);
    world.Step(6);
    // Six frames add 0.1 to t: the 12 frames spent disabled or inactive are not made up for, and
    // they do not reset the clock.
    EXPECT_NEAR(rig.animator->NormalizedTime(), t + 0.1f, 1e-4f);
    // Switching off and on twice must not register the animator twice.
    EXPECT_EQ(world.GetEngine().GetService<AnimationSystem>().AnimatorCount(), 1u);
}

TEST(Animator, TransitionsSeeEveryParameterChange) {
    // Transitions that did not hold are tried again only once a parameter they read changes:
    // whichever its place among many, whether set from an event handler during the animator's
    // step or while the animator was disabled.
    for (int index : {0, 40, 63, 70}) {
        TestWorld world;
        Rig rig = MakeRig(world);
        AnimatorControllerBuilder builder("c");
        // Adds 71 parameters, P0 to P70, of which the two transitions read one.
        for (int i = 0; i <= 70; ++i) builder.Float("P" + std::to_string(i));
        const std::string name = "P" + std::to_string(index);
        AnimationClipPtr idle = ClipBuilder("Idle", 1.0f).Loop().Move("Body/ArmL", {{0, {0, 0, 0}}}).Event(0.5f, "Mid").Build();
        rig.animator->SetController(builder.State("Idle", idle)
                                        .State("Walk", Pose("Walk", 1))
                                        .Transition("Idle", "Walk").Greater(name, 0.5f)
                                        .Transition("Walk", "Idle").Less(name, 0.5f)
                                        .Build());
        Animator& a = *rig.animator;
        // These steps let the transition fail first, so that the later change has to bring about a
        // new try.
        world.Step(3);
        a.SetFloat("P" + std::to_string(index == 70 ? 63 : 70), 1.0f);  // one it does not read
        world.Step();
        EXPECT_TRUE(a.IsInState("Idle")) << name;
        a.SetFloat(name, 1.0f);
        world.Step();
        EXPECT_TRUE(a.IsInState("Walk")) << name;
        a.SetFloat(name, 0.0f);
        world.Step();
        ASSERT_TRUE(a.IsInState("Idle")) << name;

        Listener& l = rig.root->AddComponent<Listener>();
        // The handler runs inside the animator's step, after transitions have been tried, so the
        // change must be kept for the next frame and not be counted as already looked at.
        a.Events().On("Mid", l, [&] { a.SetFloat(name, 1.0f); });
        // Stops right at the frame where the event fired; one step more would already take the
        // transition that the next check rules out.
        ASSERT_TRUE(world.StepUntil([&] { return a.GetFloat(name) > 0.5f; }, 2.0)) << name;
        EXPECT_TRUE(a.IsInState("Idle")) << name << ": set after this frame's transitions";
        world.Step();
        EXPECT_TRUE(a.IsInState("Walk")) << name << ": taken the next frame";

        a.SetEnabled(false);
        // 0 makes Walk's Less condition hold, but no transition is tried while the animator is
        // off; the change has to survive until it is on again.
        a.SetFloat(name, 0.0f);
        world.Step();
        a.SetEnabled(true);
        world.Step();
        EXPECT_TRUE(a.IsInState("Idle")) << name << ": changed while disabled";
    }
}

TEST(Animator, BonesMovedByOthersAreWrittenAgain) {
    // A state that holds its pose leaves unchanged bones alone, but not bones someone else moved.
    TestWorld world;
    Rig rig = MakeRig(world);
    AnimationClipPtr hold = ClipBuilder("Hold", 1.0f)
                                .Loop()
                                .Move("Body/ArmL", {{0, {1, 2, 3}}})
                                .Rotate("Body/ArmL", {{0, {30, 0, 0}}})
                                .Scale("Body/ArmL", {{0, {2, 2, 2}}})
                                .Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Hold", hold).Build());
    // The second step repeats the pose of the first, which is when the animator can leave
    // unchanged bones alone.
    world.Step(2);
    const Vector3 position = rig.armL->LocalPosition();
    const Quaternion rotation = rig.armL->LocalRotation();
    const Vector3 scale = rig.armL->LocalScale();
    EXPECT_EQ(position, Vector3(1, 2, 3));
    EXPECT_EQ(rotation, Quaternion::Euler(30, 0, 0));
    rig.armL->SetLocalPosition({5, 5, 5});
    rig.armL->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    rig.armL->SetLocalScale({4, 4, 4});
    world.Step();
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(rig.armL->LocalPosition(), position));
    EXPECT_TRUE(same(rig.armL->LocalRotation(), rotation));
    EXPECT_TRUE(same(rig.armL->LocalScale(), scale));
}

TEST(Animator, BonesMovedAwayOrDestroyedAreLeftAlone) {
    // Bones are looked at again whenever the unit's hierarchy changes; one moved out from under
    // the unit is still animated, and none is written once destroyed, wherever it was.
    TestWorld world;
    Rig rig = MakeRig(world);
    // Two keys per bone change the pose from frame to frame, so the animator has something new to
    // write in each step and would touch a destroyed bone.
    AnimationClipPtr clip = ClipBuilder("Hold", 1.0f)
                                .Loop()
                                .Move("Body/ArmL", {{0, {1, 0, 0}}, {1, {2, 0, 0}}})
                                .Move("Body/ArmR", {{0, {3, 0, 0}}, {1, {4, 0, 0}}})
                                .Build();
    rig.animator->SetController(AnimatorControllerBuilder("c").State("Hold", clip).Build());
    world.Step(3);
    GameObject& rack = world.Create("Rack");
    // From here the path no longer leads from Unit to ArmR; the animator keeps the bone it had
    // already found.
    rig.armR->SetParent(&rack.GetTransform(), false);
    world.Step(3);
    EXPECT_GT(rig.armR->LocalPosition().x, 3.0f) << "still animated after leaving the unit";
    world.GetScene().Destroy(rack);  // nothing below the unit changes
    world.Step(5);
    world.GetScene().Destroy(rig.armL->GetGameObject());
    world.Step(5);
    // Both arms are gone, ArmR along with its parent Rack, so their pointers in rig must not be
    // read. The check is that the steps run through and the animator still holds its state.
    EXPECT_TRUE(rig.animator->IsInState("Hold"));
}
