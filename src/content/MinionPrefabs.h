#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Prefab.h"

namespace bc {
class ParticleSystem;
class Player;
class Scene;
class SummonedBase;
class Text;
class Transform;
}  // namespace bc

// The skeleton minions the enemy kinds rise as, and what the hero needs to lead them.
namespace bc::content {

/// Values every minion shares.
namespace minion {
/// Faster than the hero (5), so that a minion left behind catches up.
inline constexpr float Speed = 5.8f;
/// Enemies within it are noticed and chased.
inline constexpr float NoticeRange = 10.0f;
/// From this distance to the hero a minion walks back to its follow point: it keeps the army
/// with him in a corridor 14 m wide.
inline constexpr float ReturnRange = 10.0f;
}  // namespace minion

/// Locomotion blend on "Speed", five two-second swings held by the bools "Attack1".."Attack5"
/// and raising "MeleeAttackShoted", five deaths on the triggers "Dead1".."Dead5". Shared.
AnimatorControllerPtr MinionController();

/// Skeleton of a footman, with his sword.
Template<SummonedBase> GruntMinionPrefab();
/// Skeleton of a spearman: longer reach.
Template<SummonedBase> SpearmanMinionPrefab();
/// Skeleton of a brute with his club.
Template<SummonedBase> BruteMinionPrefab();
/// Skeleton of the boss: only his axe hurts, every enemy it touches.
Template<SummonedBase> BossMinionPrefab();

/// The green swirl over the hero when he raises his army.
Template<ParticleSystem> RiseParticles();

/// Gives the hero his army in `scene`: the follow points in rings around him on an object that
/// follows him without turning, the raise-all manager under `managers`, and the minion counter.
void LeadTheArmy(Scene& scene, Transform& managers, Player& hero, Text* minionCount);

}  // namespace bc::content
