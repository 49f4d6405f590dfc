#pragma once

#include "support/game/EnemyFixture.h"
#include "support/game/HeroFixture.h"
#include "content/Layers.h"
#include "content/MinionPrefabs.h"
#include "necromancy/MinionAnimatorParameters.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedAttack.h"
#include "necromancy/SummonedBase.h"
#include "necromancy/SummonedBossMelee.h"

namespace bc::test {

/// Which swing bool is on (1-5), 0 for none.
inline int SwingOn(const Animator& animator) {
    for (int i = 0; i < 5; ++i)
        if (animator.GetBool(MinionAnimatorParameters::Attacks[i])) return i + 1;
    return 0;
}

/// The hero with his health and his roster at the origin, on a walkable ground; enemies spawned
/// the way play does.
struct ArmyWorld {
    explicit ArmyWorld(bool withGround = true) : spawning(world), hero(world) {
        // The minions are the game's own: their bodies and weapons meet what they meet in play.
        content::ApplyLayerMatrix();
        roster = &HeroRoster();
        if (withGround) MakeGround(world);
    }
    /// A minion of `kind` (the footman's skeleton unless told) at `at`, on the hero's roster.
    SummonedBase& Raise(Vector3 at, const Template<SummonedBase>& kind = content::GruntMinionPrefab()) {
        SummonedBase& m = Instantiate(kind, at, Quaternion::Identity());
        roster->AddSummoned(m);
        return m;
    }

    TestWorld world;
    Spawning spawning;
    HeroHealthRig hero;
    PlayerSummonedManager* roster = nullptr;
};

}  // namespace bc::test
