#include "content/HeroPrefab.h"

#include "content/Parts.h"
#include "hero/Player.h"
#include "hero/PlayerDamageIndication.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigLayer.h"

#include <string>
#include <vector>

namespace bc::content {

namespace {

namespace b = hero_bones;

constexpr const HumanoidRest& Rest = RobeRigRest;

Vector3 Hips(float dy) { return Rest.hips + Vector3{0.0f, dy, 0.0f}; }

// ---- clips -------------------------------------------------------------------------------------
// Angles are Euler degrees on the bones' local axes: +X pitches forward (a hanging arm swings
// back, so arms raise forward with negative X), +Y turns right, +Z rolls a hanging limb toward +X.

AnimationClipPtr IdleClip() {
    return ClipBuilder("Idle", 2.4f).Loop().Smooth()
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {1.2f, Hips(-0.02f)}, {2.4f, Hips(0.0f)}})
        .Rotate(b::Torso, {{0.0f, {0, 0, 0}}, {1.2f, {3, 0, 0}}, {2.4f, {0, 0, 0}}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}, {1.2f, {-4, 3, 0}}, {2.4f, {0, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {0, 0, -6}}, {1.2f, {-4, 0, -9}}, {2.4f, {0, 0, -6}}})
        .Rotate(b::ArmR, {{0.0f, {0, 0, 6}}, {1.2f, {-4, 0, 9}}, {2.4f, {0, 0, 6}}})
        .Rotate(b::LegL, {{0.0f, {0, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {0, 0, 0}}})
        .Build();
}

/// A walk cycle: legs swing about `axisX` (forward/back) or Z (sideways), arms against the legs,
/// the body bobbing twice per cycle and leaning by `lean` (pitch, roll).
AnimationClipPtr WalkClip(const std::string& name, bool forwardSwing, float direction, Vector3 lean) {
    constexpr float len = 0.8f;
    const float s = 32.0f * direction;
    const auto leg = [&](float a) { return forwardSwing ? Vector3{a, 0, 0} : Vector3{0, 0, a * 0.6f}; };
    const auto arm = [&](float a, float side) {
        return forwardSwing ? Vector3{a * 0.7f, 0, side * 6.0f} : Vector3{0, 0, side * 6.0f + a * 0.3f};
    };
    return ClipBuilder(name, len).Loop().Smooth()
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {len * 0.25f, Hips(-0.06f)}, {len * 0.5f, Hips(0.0f)},
                        {len * 0.75f, Hips(-0.06f)}, {len, Hips(0.0f)}})
        .Rotate(b::Torso, {{0.0f, lean}, {len, lean}})
        .Rotate(b::LegL, {{0.0f, leg(-s)}, {len * 0.5f, leg(s)}, {len, leg(-s)}})
        .Rotate(b::LegR, {{0.0f, leg(s)}, {len * 0.5f, leg(-s)}, {len, leg(s)}})
        .Rotate(b::ArmL, {{0.0f, arm(s, -1)}, {len * 0.5f, arm(-s, -1)}, {len, arm(s, -1)}})
        .Rotate(b::ArmR, {{0.0f, arm(-s, 1)}, {len * 0.5f, arm(s, 1)}, {len, arm(-s, 1)}})
        .Build();
}

/// A swing: the torso turns from `windUp` through `strike`, the right arm from `armUp` through
/// `armDown`; the blade hurts between `hurtFrom` and `hurtTo`.
// Swing clips last the 2 s between swing starts: the blow is over by 1.35 s and the rest is the
// guard, so a swing bool held for the next swing replays it in step with the attack's cadence.
constexpr float SwingLength = 2.0f;
constexpr Vector3 Lunge{0.0f, 0.0f, 0.4f};
constexpr float SwingRecovered = 1.35f;

AnimationClipPtr SwingClip(const std::string& name, Vector3 torsoWindUp, Vector3 torsoStrike, Vector3 armUp,
                           Vector3 armDown, float hurtFrom, float hurtTo) {
    constexpr float len = SwingLength;
    constexpr float back = SwingRecovered;
    return ClipBuilder(name, len).Smooth()
        .Rotate(b::Torso, {{0.0f, {0, 0, 0}}, {0.3f, torsoWindUp}, {0.55f, torsoStrike}, {0.9f, torsoStrike},
                           {back, {0, 0, 0}}, {len, {0, 0, 0}}})
        .Rotate(b::ArmR, {{0.0f, {0, 0, 6}}, {0.3f, armUp}, {0.55f, armDown}, {0.9f, armDown}, {back, {0, 0, 6}},
                          {len, {0, 0, 6}}})
        .Rotate(b::ArmL, {{0.0f, {0, 0, -6}}, {0.3f, {-40, 0, -20}}, {0.55f, {-10, 0, -35}}, {back, {0, 0, -6}},
                          {len, {0, 0, -6}}})
        .Rotate(b::LegL, {{0.0f, {0, 0, 0}}, {0.3f, {-18, 0, 0}}, {0.9f, {-18, 0, 0}}, {back, {0, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {0, 0, 0}}, {0.3f, {12, 0, 0}}, {0.9f, {12, 0, 0}}, {back, {0, 0, 0}}})
        // He lunges into the blow, so that the blade reaches as far as he picks targets.
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {0.3f, Hips(-0.08f) + Lunge * 0.3f}, {0.55f, Hips(-0.1f) + Lunge},
                        {0.9f, Hips(-0.1f) + Lunge}, {back, Hips(0.0f)}})
        .Event(hurtFrom, "AttackAnimationStarted")
        .Event(hurtTo, "AttackAnimationEnded")
        .Build();
}

/// The fourth swing is a full spin with the blade held out.
AnimationClipPtr SpinSwingClip() {
    constexpr float len = SwingLength;
    constexpr float back = SwingRecovered;
    return ClipBuilder("Attack4", len)
        .Linear()
        .Rotate(b::Hips, {{0.0f, {0, 0, 0}}, {0.25f, {0, -30, 0}}, {0.75f, {0, 330, 0}}, {0.95f, {0, 360, 0}},
                          {len, {0, 360, 0}}})
        .Smooth()
        .Rotate(b::ArmR, {{0.0f, {0, 0, 6}}, {0.25f, {-20, 0, 80}}, {0.75f, {-20, 0, 85}}, {1.1f, {-10, 0, 30}},
                          {back, {0, 0, 6}}, {len, {0, 0, 6}}})
        .Rotate(b::ArmL, {{0.0f, {0, 0, -6}}, {0.25f, {-20, 0, -70}}, {0.75f, {-20, 0, -70}}, {back, {0, 0, -6}},
                          {len, {0, 0, -6}}})
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {0.25f, Hips(-0.1f)}, {0.95f, Hips(-0.1f)}, {back, Hips(0.0f)}})
        .Event(0.3f, "AttackAnimationStarted")
        .Event(0.75f, "AttackAnimationEnded")
        .Build();
}

AnimationClipPtr ShootClip() {
    // Bow arm (left) out front, string hand (right) draws back to the cheek, releases at 0.62 s.
    constexpr float len = 1.0f;
    constexpr float release = 0.62f;
    return ClipBuilder("Shoot", len).Loop().Smooth()
        .Rotate(b::Torso, {{0.0f, {0, -25, 0}}, {len, {0, -25, 0}}})
        .Rotate(b::Head, {{0.0f, {0, 20, 0}}, {len, {0, 20, 0}}})
        .Rotate(b::ArmL, {{0.0f, {-88, 28, 0}}, {len, {-88, 28, 0}}})
        .Rotate(b::ArmR, {{0.0f, {-80, -10, 0}}, {0.2f, {-85, -20, 0}}, {release - 0.02f, {-95, -75, 0}},
                          {release + 0.06f, {-70, 5, 20}}, {len, {-80, -10, 0}}})
        .Rotate(b::LegL, {{0.0f, {-10, 0, -6}}, {len, {-10, 0, -6}}})
        .Rotate(b::LegR, {{0.0f, {8, 0, 6}}, {len, {8, 0, 6}}})
        .Event(release, "ArrowAnimationShoted")
        .Build();
}

AnimationClipPtr DigClip() {
    // Both hands raise the pickaxe overhead and bring it down; the point strikes at 0.72 s.
    constexpr float len = 1.3f;
    constexpr float strike = 0.72f;
    return ClipBuilder("Dig", len).Loop().Smooth()
        .Rotate(b::Torso, {{0.0f, {5, 0, 0}}, {0.45f, {-12, 0, 0}}, {strike, {28, 0, 0}}, {0.95f, {24, 0, 0}},
                           {len, {5, 0, 0}}})
        .Rotate(b::ArmR, {{0.0f, {-40, 0, 0}}, {0.45f, {-170, 0, 0}}, {strike, {-35, 0, 0}}, {0.95f, {-30, 0, 0}},
                          {len, {-40, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {-40, 20, 0}}, {0.45f, {-165, 15, 0}}, {strike, {-38, 20, 0}},
                          {0.95f, {-32, 20, 0}}, {len, {-40, 20, 0}}})
        .Move(b::Hips, {{0.0f, Hips(-0.04f)}, {strike, Hips(-0.12f)}, {len, Hips(-0.04f)}})
        .Rotate(b::LegL, {{0.0f, {-15, 0, 0}}, {len, {-15, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {15, 0, 0}}, {len, {15, 0, 0}}})
        .Event(strike, "DigAnimationShoted")
        .Build();
}

AnimationClipPtr HandsUpClip() {
    constexpr float len = 1.1f;
    return ClipBuilder("HandsUp", len).Smooth()
        .Rotate(b::ArmL, {{0.0f, {0, 0, -6}}, {0.3f, {-165, 0, -25}}, {0.8f, {-170, 0, -30}}, {len, {0, 0, -6}}})
        .Rotate(b::ArmR, {{0.0f, {0, 0, 6}}, {0.3f, {-165, 0, 25}}, {0.8f, {-170, 0, 30}}, {len, {0, 0, 6}}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}, {0.3f, {-20, 0, 0}}, {0.8f, {-22, 0, 0}}, {len, {0, 0, 0}}})
        .Rotate(b::Torso, {{0.0f, {0, 0, 0}}, {0.3f, {-8, 0, 0}}, {0.8f, {-8, 0, 0}}, {len, {0, 0, 0}}})
        .Build();
}

struct DeathPose {
    Vector3 hips;      // final rotation of the hips
    float hipsDrop;    // how far the hips sink
    Vector3 torso;
    Vector3 head;
    Vector3 armL;
    Vector3 armR;
    Vector3 legL;
    Vector3 legR;
};

/// Falls from standing into `pose` and stays there (the clip plays once and holds its end).
AnimationClipPtr DeathClip(const std::string& name, const DeathPose& pose, float length) {
    const float fall = length * 0.55f;
    return ClipBuilder(name, length)
        .Smooth()
        .Rotate(b::Hips, {{0.0f, {0, 0, 0}}, {fall, pose.hips}, {length, pose.hips}})
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {fall * 0.6f, Hips(-pose.hipsDrop * 0.4f)}, {fall, Hips(-pose.hipsDrop)},
                        {length, Hips(-pose.hipsDrop)}})
        .Rotate(b::Torso, {{0.0f, {0, 0, 0}}, {fall, pose.torso}, {length, pose.torso}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}, {fall, pose.head}, {length, pose.head}})
        .Rotate(b::ArmL, {{0.0f, {0, 0, -6}}, {fall * 0.5f, pose.armL * 0.5f}, {fall, pose.armL}, {length, pose.armL}})
        .Rotate(b::ArmR, {{0.0f, {0, 0, 6}}, {fall * 0.5f, pose.armR * 0.5f}, {fall, pose.armR}, {length, pose.armR}})
        .Rotate(b::LegL, {{0.0f, {0, 0, 0}}, {fall, pose.legL}, {length, pose.legL}})
        .Rotate(b::LegR, {{0.0f, {0, 0, 0}}, {fall, pose.legR}, {length, pose.legR}})
        .Build();
}

// Five ways to fall: on the back, on the face, to the knees and over to the side, a turn and a
// fall back, and a slump forward onto the knees.
const DeathPose BackFall{{-82, 0, 0}, 0.62f, {-5, 0, 0}, {-10, 0, 0}, {-150, 0, -40}, {-150, 0, 40},
                         {-20, 0, -10}, {-5, 0, 10}};
const DeathPose FaceFall{{84, 0, 0}, 0.64f, {5, 0, 0}, {-30, 0, 0}, {-170, 0, -20}, {-160, 0, 25},
                         {0, 0, -5}, {10, 0, 5}};
const DeathPose SideFall{{0, 0, -74}, 0.55f, {0, 0, -8}, {0, 0, -20}, {-30, 0, -120}, {0, 0, 168},
                         {-60, 0, 0}, {-40, 0, 10}};
const DeathPose TurnFall{{-78, 160, 0}, 0.62f, {-10, 20, 0}, {10, -20, 0}, {-90, 0, -80}, {-40, 0, 80},
                         {-25, 0, 0}, {10, 0, 0}};
const DeathPose Slump{{20, 0, 0}, 0.5f, {55, 0, 0}, {40, 0, 0}, {-10, 0, -8}, {-10, 0, 8}, {-95, 0, 0},
                      {-95, 0, 0}};

AnimationClipPtr ResurrectionClip() {
    // Rises from lying on his back, arms spreading wide at the top.
    constexpr float len = 2.0f;
    return ClipBuilder("Voskrese", len).Smooth()
        .Rotate(b::Hips, {{0.0f, {-82, 0, 0}}, {1.2f, {-10, 0, 0}}, {len, {0, 0, 0}}})
        .Move(b::Hips, {{0.0f, Hips(-0.62f)}, {1.2f, Hips(-0.1f)}, {len, Hips(0.0f)}})
        .Rotate(b::ArmL, {{0.0f, {-150, 0, -40}}, {1.2f, {-40, 0, -70}}, {1.6f, {-60, 0, -80}}, {len, {0, 0, -6}}})
        .Rotate(b::ArmR, {{0.0f, {-150, 0, 40}}, {1.2f, {-40, 0, 70}}, {1.6f, {-60, 0, 80}}, {len, {0, 0, 6}}})
        .Rotate(b::Head, {{0.0f, {-10, 0, 0}}, {1.2f, {-25, 0, 0}}, {len, {0, 0, 0}}})
        .Rotate(b::LegL, {{0.0f, {-20, 0, -10}}, {1.2f, {-30, 0, 0}}, {len, {0, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {-5, 0, 10}}, {1.2f, {10, 0, 0}}, {len, {0, 0, 0}}})
        .Build();
}

struct HeroClips {
    AnimationClipPtr idle = IdleClip();
    AnimationClipPtr walkForward = WalkClip("WalkForward", true, 1.0f, {6, 0, 0});
    AnimationClipPtr walkBack = WalkClip("WalkBack", true, -1.0f, {-6, 0, 0});
    AnimationClipPtr strafeLeft = WalkClip("StrafeLeft", false, 1.0f, {0, 0, 6});
    AnimationClipPtr strafeRight = WalkClip("StrafeRight", false, -1.0f, {0, 0, -6});
    AnimationClipPtr swings[4] = {
        // Right-to-left sweep, overhead chop, backhand, spin.
        SwingClip("Attack1", {0, 50, 0}, {5, -55, 0}, {-85, 0, 50}, {-80, 0, -20}, 0.36f, 0.6f),
        SwingClip("Attack2", {-12, 0, 0}, {22, 0, 0}, {-175, 0, 0}, {-45, 0, -18}, 0.4f, 0.6f),
        SwingClip("Attack3", {0, -50, 0}, {5, 55, 0}, {-70, 0, -30}, {-85, 0, 70}, 0.36f, 0.6f),
        SpinSwingClip(),
    };
    AnimationClipPtr shoot = ShootClip();
    AnimationClipPtr dig = DigClip();
    AnimationClipPtr handsUp = HandsUpClip();
    AnimationClipPtr deaths[5] = {
        DeathClip("Death1", BackFall, 1.6f), DeathClip("Death2", FaceFall, 1.5f), DeathClip("Death3", SideFall, 1.8f),
        DeathClip("Death4", TurnFall, 1.7f), DeathClip("Death5", Slump, 1.4f),
    };
    AnimationClipPtr resurrection = ResurrectionClip();
};

const HeroClips& Clips() {
    static const HeroClips clips;
    return clips;
}

namespace P = HeroAnimatorParameters;
constexpr const auto& SwingNames = P::Swings;
constexpr const auto& DeathNames = P::Deaths;

/// Parameters, locomotion, digging, hands-up, deaths and resurrection, shared by both sets.
/// `actions` are the states of the set's own attack; hands-up and digging may interrupt them.
AnimatorControllerBuilder CommonController(const std::string& name, const std::vector<std::string>& actions) {
    const HeroClips& c = Clips();
    AnimatorControllerBuilder ctl(name);
    ctl.Float(P::VelocityX).Float(P::VelocityZ).Bool(P::IsMoving).Trigger(P::Digging).Trigger(P::DigEnd).Bool(P::Shooting);
    for (const char* swing : SwingNames) ctl.Bool(swing);
    ctl.Trigger(P::Voskrese).Trigger(P::HandsUp);
    for (const char* death : DeathNames) ctl.Trigger(death);

    ctl.State("Idle", c.idle);
    ctl.BlendTree2D("Walk", P::VelocityX, P::VelocityZ,
                    {{c.walkForward, {0, 1}}, {c.walkBack, {0, -1}}, {c.strafeLeft, {-1, 0}}, {c.strafeRight, {1, 0}}});
    ctl.State("Dig", c.dig);
    ctl.State("HandsUp", c.handsUp);
    ctl.State("Voskrese", c.resurrection);
    for (int i = 0; i < 5; ++i) ctl.State(DeathNames[i], c.deaths[i]);

    // Death wins over everything, from any state.
    for (const char* death : DeathNames) ctl.AnyState(death).If(death).Blend(0.12f);
    for (const char* death : DeathNames) ctl.Transition(death, "Voskrese").If(P::Voskrese).Blend(0.3f);
    ctl.Transition("Voskrese", "Idle").ExitTime(1.0f).Blend(0.25f);

    ctl.Transition("Idle", "Walk").If(P::IsMoving).Blend(0.15f);
    ctl.Transition("Walk", "Idle").IfNot(P::IsMoving).Blend(0.15f);

    std::vector<std::string> busy = actions;
    busy.insert(busy.begin(), {"Idle", "Walk"});
    for (const std::string& from : busy) ctl.Transition(from, "HandsUp").If(P::HandsUp).Blend(0.15f);
    ctl.Transition("HandsUp", "Idle").ExitTime(1.0f).Blend(0.2f);
    for (const std::string& from : busy) ctl.Transition(from, "Dig").If(P::Digging).Blend(0.2f);
    // The dig loop ends when he walks off or turns to fight.
    ctl.Transition("Dig", "Walk").If(P::IsMoving).Blend(0.15f);
    ctl.Transition("Dig", "Idle").If(P::DigEnd).Blend(0.2f);
    return ctl;
}

AnimatorControllerPtr BuildMeleeController() {
    const HeroClips& c = Clips();
    AnimatorControllerBuilder ctl = CommonController("HeroMelee", {SwingNames[0], SwingNames[1], SwingNames[2], SwingNames[3]});
    for (int i = 0; i < 4; ++i) ctl.State(SwingNames[i], c.swings[i]);
    for (const char* swing : SwingNames) {
        // A swing starts standing; a new swing drawn mid-swing cuts over to it.
        for (const char* from : {"Idle", "Walk", "Dig"}) ctl.Transition(from, swing).If(swing).IfNot(P::IsMoving).Blend(0.1f);
        for (const char* other : SwingNames)
            if (other != swing) ctl.Transition(other, swing).If(swing).IfNot(other).Blend(0.1f);
        // Played through, he returns to the guard; a bool still held swings again from there.
        ctl.Transition(swing, "Idle").ExitTime(1.0f).Blend(0.15f);
        ctl.Transition(swing, "Walk").If(P::IsMoving).Blend(0.15f);
    }
    return ctl.Build();
}

AnimatorControllerPtr BuildBowController() {
    const HeroClips& c = Clips();
    AnimatorControllerBuilder ctl = CommonController("HeroBow", {"Shoot"});
    ctl.State("Shoot", c.shoot);
    for (const char* from : {"Idle", "Walk", "Dig"}) ctl.Transition(from, "Shoot").If(P::Shooting).IfNot(P::IsMoving).Blend(0.12f);
    ctl.Transition("Shoot", "Idle").IfNot(P::Shooting).Blend(0.15f);
    ctl.Transition("Shoot", "Walk").If(P::IsMoving).Blend(0.15f);
    return ctl.Build();
}

}  // namespace

AnimatorControllerPtr HeroMeleeController() {
    static const AnimatorControllerPtr controller = BuildMeleeController();
    return controller;
}

AnimatorControllerPtr HeroBowController() {
    static const AnimatorControllerPtr controller = BuildBowController();
    return controller;
}

}  // namespace bc::content
