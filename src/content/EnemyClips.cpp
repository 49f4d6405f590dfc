/*
 * Makes the enemies' animation clips in code and joins them into one animator controller. The clip
 * builders turn a few poses and times into keyframes on the humanoid rig's bones. The controller
 * blends idle, walk and run by speed, plays attacks out of that blend and lets deaths and dances
 * break in from any state. It is built once and shared, while locomotion, swings and deaths can
 * also be requested on their own.
 */
#include "content/EnemyPrefabs.h"

#include "content/HumanoidRig.h"
#include "enemies/EnemyAnimatorBase.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"

#include <algorithm>
#include <string>

namespace bc::content {

namespace {

namespace b = enemy_bones;

constexpr const HumanoidRest& Rest = HumanoidRigRest;

// Move keys hold full positions, not offsets, so each height change is added to the rig's rest
// position here.
Vector3 Hips(float dy) { return Rest.hips + Vector3{0.0f, dy, 0.0f}; }

// ---- clips -------------------------------------------------------------------------------------
// Euler degrees on the bones' local axes: -X raises a hanging arm forward, +Y turns right.

AnimationClipPtr IdleClip() {
    return ClipBuilder("EnemyIdle", 2.0f).Loop().Smooth()
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {1.0f, Hips(-0.025f)}, {2.0f, Hips(0.0f)}})
        .Rotate(b::Torso, {{0.0f, {4, 0, 0}}, {1.0f, {8, 0, 0}}, {2.0f, {4, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {-10, 0, -8}}, {1.0f, {-14, 0, -10}}, {2.0f, {-10, 0, -8}}})
        .Rotate(b::ArmR, {{0.0f, {-25, 0, 8}}, {1.0f, {-30, 0, 10}}, {2.0f, {-25, 0, 8}}})
        .Rotate(b::LegL, {{0.0f, {0, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {0, 0, 0}}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}})
        .Build();
}

// One cycle is two steps: each arm swings against the leg of its own side, and the hips rise
// twice, as the legs pass each other. For the walk (0.8 s, swing 28) the left leg goes from -28 to
// 28 at 0.4 s and back.
AnimationClipPtr StrideClip(const char* name, float length, float swing, float bob) {
    return ClipBuilder(name, length).Loop().Smooth()
        .Rotate(b::LegL, {{0.0f, {-swing, 0, 0}}, {length * 0.5f, {swing, 0, 0}}, {length, {-swing, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {swing, 0, 0}}, {length * 0.5f, {-swing, 0, 0}}, {length, {swing, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {swing * 0.8f, 0, -8}}, {length * 0.5f, {-swing * 0.8f, 0, -8}}, {length, {swing * 0.8f, 0, -8}}})
        .Rotate(b::ArmR, {{0.0f, {-25 - swing * 0.4f, 0, 8}}, {length * 0.5f, {-25 + swing * 0.4f, 0, 8}},
                          {length, {-25 - swing * 0.4f, 0, 8}}})
        .Rotate(b::Torso, {{0.0f, {8, 0, 0}}})
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {length * 0.25f, Hips(bob)}, {length * 0.5f, Hips(0.0f)},
                        {length * 0.75f, Hips(bob)}, {length, Hips(0.0f)}})
        .Build();
}

/// A swing: wind up, strike (the hit frame), recover; all within one second, well inside the
/// two seconds between swings.
/// A clip `length` seconds long (at least 1) holds the guard after the first second and loops, so
/// that a swing held on replays in step with a two-second cadence.
AnimationClipPtr SwingClip(const std::string& name, Vector3 armUp, Vector3 armDown, Vector3 torsoUp, Vector3 torsoDown,
                           float hitAt, float length = 1.0f) {
    // Keys need rising times, so hitAt has to lie between 0.15 and 0.75. A hit at 0.45 winds up by
    // 0.3, strikes, holds the arm down until 0.75 and is back on guard at 1.0. With a length of 2
    // the last keys hold that guard to 2.0.
    constexpr float back = 1.0f;
    const float len = std::max(length, back);
    ClipBuilder clip(name, len);
    if (len > back) clip.Loop();
    return clip.Smooth()
        .Rotate(b::ArmR, {{0.0f, {-25, 0, 8}}, {hitAt - 0.15f, armUp}, {hitAt, armDown}, {0.75f, armDown}, {back, {-25, 0, 8}},
                          {len, {-25, 0, 8}}})
        .Rotate(b::Torso, {{0.0f, {4, 0, 0}}, {hitAt - 0.15f, torsoUp}, {hitAt, torsoDown}, {0.75f, torsoDown},
                           {back, {4, 0, 0}}, {len, {4, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {-10, 0, -8}}, {hitAt - 0.15f, {-30, 0, -30}}, {back, {-10, 0, -8}}, {len, {-10, 0, -8}}})
        .Rotate(b::LegL, {{0.0f, {0, 0, 0}}, {hitAt, {-20, 0, 0}}, {back, {0, 0, 0}}, {len, {0, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {0, 0, 0}}, {hitAt, {10, 0, 0}}, {back, {0, 0, 0}}, {len, {0, 0, 0}}})
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {hitAt, Hips(-0.08f)}, {back, Hips(0.0f)}, {len, Hips(0.0f)}})
        .Event(hitAt, "MeleeAttackShoted")
        .Build();
}

// The hips carry both the tilt and the drop, reaching the end pose at 0.7 s. The clip does not
// loop, since a repeat would stand the body up again.
AnimationClipPtr DeathClip(const std::string& name, Vector3 fall, Vector3 drop) {
    return ClipBuilder(name, 0.9f).Smooth()
        .Rotate(b::Hips, {{0.0f, {0, 0, 0}}, {0.7f, fall}, {0.9f, fall}})
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {0.7f, Rest.hips + drop}, {0.9f, Rest.hips + drop}})
        .Rotate(b::ArmL, {{0.0f, {-10, 0, -8}}, {0.6f, {-150, 0, -40}}})
        .Rotate(b::ArmR, {{0.0f, {-25, 0, 8}}, {0.6f, {-150, 0, 40}}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}, {0.7f, {30, 0, 0}}})
        .Build();
}

// The arms do the same move half a cycle apart, with z mirrored for the left. A spin has to be
// whole turns: 360 ends facing the way it began, so the loop does not jump.
AnimationClipPtr DanceClip(const std::string& name, float length, Vector3 armsUp, float spin) {
    return ClipBuilder(name, length).Loop().Smooth()
        .Rotate(b::ArmL, {{0.0f, {armsUp.x, 0, -armsUp.z}}, {length * 0.5f, {armsUp.x + 40, 0, -armsUp.z - 30}},
                          {length, {armsUp.x, 0, -armsUp.z}}})
        .Rotate(b::ArmR, {{0.0f, {armsUp.x + 40, 0, armsUp.z + 30}}, {length * 0.5f, {armsUp.x, 0, armsUp.z}},
                          {length, {armsUp.x + 40, 0, armsUp.z + 30}}})
        .Rotate(b::Hips, {{0.0f, {0, 0, 0}}, {length * 0.5f, {0, spin * 0.5f, 0}}, {length, {0, spin, 0}}})
        .Move(b::Hips, {{0.0f, Hips(0.0f)}, {length * 0.25f, Hips(0.12f)}, {length * 0.5f, Hips(0.0f)},
                        {length * 0.75f, Hips(0.12f)}, {length, Hips(0.0f)}})
        .Rotate(b::Head, {{0.0f, {0, -20, 0}}, {length * 0.5f, {0, 20, 0}}, {length, {0, -20, 0}}})
        .Build();
}

AnimatorControllerPtr BuildController() {
    AnimatorControllerBuilder ctl("Enemy");
    namespace P = EnemyAnimatorParameters;
    ctl.Float(P::Speed).Bool(P::BlendTree, true);
    for (const char* name : P::Attacks) ctl.Trigger(name);
    for (const char* name : P::Deaths) ctl.Trigger(name);
    for (const char* name : P::Dances) ctl.Trigger(name);

    AddEnemyLocomotion(ctl);
    for (int i = 0; i < 5; ++i) {
        const char* name = P::Attacks[i];
        // Variants count from 1, indices from 0. An attack can start only from Locomotion and goes
        // back there when its one-second clip has run out, blending over 0.15 s.
        ctl.State(name, EnemySwingClip(i + 1, 1.0f));
        ctl.Transition("Locomotion", name).If(name).Blend(0.08f);
        ctl.Transition(name, "Locomotion").ExitTime(1.0f).Blend(0.15f);
    }
    for (int i = 0; i < 4; ++i) {
        const char* name = P::Deaths[i];
        ctl.State(name, EnemyDeathClip(i + 1));
        // Deaths start from any state and have no way back to Locomotion; the same holds for the
        // dances below, which loop until another trigger takes over.
        ctl.AnyState(name).If(name).Blend(0.1f);
    }
    const AnimationClipPtr dances[3] = {DanceClip("Dance1", 0.8f, {-160, 0, 20}, 0),
                                        DanceClip("Dance2", 1.2f, {-90, 0, 70}, 360),
                                        DanceClip("Dance3", 0.6f, {-40, 0, 30}, 0)};
    for (int i = 0; i < 3; ++i) {
        const char* name = P::Dances[i];
        ctl.State(name, dances[i]);
        ctl.AnyState(name).If(name).Blend(0.2f);
    }
    ctl.Default("Locomotion");
    return ctl.Build();
}

}  // namespace

AnimatorControllerPtr EnemyController() {
    static const AnimatorControllerPtr controller = BuildController();
    return controller;
}

// Each number is the speed at which its clip plays alone. At speed 1.75 idle and walk mix half and
// half; at 5.75 walk and run do.
void AddEnemyLocomotion(AnimatorControllerBuilder& controller) {
    controller.BlendTree1D("Locomotion", EnemyAnimatorParameters::Speed,
                           {{IdleClip(), 0.0f}, {StrideClip("EnemyWalk", 0.8f, 28, 0.04f), 3.5f},
                            {StrideClip("EnemyRun", 0.5f, 42, 0.07f), 8.0f}});
}

AnimationClipPtr EnemySwingClip(int variant, float length) {
    const std::string name = "Attack" + std::to_string(variant);
    // Each call gives the wound-up and struck poses of arm and torso, then the hit time. The side
    // slash takes the arm's z from 80 at 0.25 s to -20 at 0.4 s. Variants outside 1 to 4 get the
    // smash.
    switch (variant) {
        case 1: return SwingClip(name, {-160, 0, 10}, {-40, 0, 10}, {-10, 0, 0}, {20, 0, 0}, 0.45f, length);    // overhead
        case 2: return SwingClip(name, {-90, 0, 80}, {-80, 0, -20}, {0, 40, 0}, {0, -35, 0}, 0.4f, length);     // side slash
        case 3: return SwingClip(name, {-60, 0, 10}, {-95, 0, 0}, {-5, 10, 0}, {15, -10, 0}, 0.35f, length);    // thrust
        case 4: return SwingClip(name, {-130, 0, -30}, {-30, 0, 30}, {-5, -30, 0}, {15, 30, 0}, 0.5f, length);  // backhand
        default: return SwingClip(name, {-170, 0, 0}, {-20, 0, 0}, {-20, 0, 0}, {30, 0, 0}, 0.55f, length);     // smash
    }
}

AnimationClipPtr EnemyDeathClip(int variant) {
    // Falls back, forward, to the side, twisting, and a collapse onto the knees.
    const Vector3 falls[5][2] = {{{-85, 0, 0}, {0, -0.7f, -0.3f}},
                                 {{80, 0, 0}, {0, -0.7f, 0.3f}},
                                 {{0, 0, 85}, {-0.3f, -0.7f, 0}},
                                 {{-60, 40, -30}, {0, -0.6f, -0.2f}},
                                 {{25, 0, 0}, {0, -0.55f, 0.05f}}};
    // Variants out of range take the nearest fall, 0 the first and 9 the fifth, but the clip's
    // name keeps the number asked for, as in Dead9.
    const int i = std::clamp(variant, 1, 5) - 1;
    return DeathClip("Dead" + std::to_string(variant), falls[i][0], falls[i][1]);
}

}  // namespace bc::content
