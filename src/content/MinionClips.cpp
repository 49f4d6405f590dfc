#include "content/EnemyPrefabs.h"
#include "content/MinionPrefabs.h"
#include "necromancy/MinionAnimatorParameters.h"
#include "necromancy/SummonedAttack.h"
#include "platform/anim/AnimationClip.h"

namespace bc::content {

namespace {

// The skeletons move with the enemies' bones and clips: the rig is the same, bare.
AnimatorControllerPtr BuildMinionController() {
    AnimatorControllerBuilder ctl("Minion");
    namespace P = MinionAnimatorParameters;
    ctl.Float(P::Speed);
    for (const char* name : P::Attacks) ctl.Bool(name);
    for (const char* name : P::Deaths) ctl.Trigger(name);
    AddEnemyLocomotion(ctl);
    for (int i = 1; i <= 5; ++i) {
        const char* name = P::Attacks[i - 1];
        // Two seconds and looping: a swing held on strikes once per swing of the attack's cadence.
        ctl.State(name, EnemySwingClip(i, SummonedAttack::AnimationCallDelay));
        ctl.Transition("Locomotion", name).If(name).Blend(0.08f);
        ctl.Transition(name, "Locomotion").IfNot(name).Blend(0.12f);
    }
    for (int i = 1; i <= 5; ++i) {
        const char* name = P::Deaths[i - 1];
        ctl.State(name, EnemyDeathClip(i));
        ctl.AnyState(name).If(name).Blend(0.1f);
    }
    ctl.Default("Locomotion");
    return ctl.Build();
}

}  // namespace

AnimatorControllerPtr MinionController() {
    static const AnimatorControllerPtr controller = BuildMinionController();
    return controller;
}

}  // namespace bc::content
