#pragma once

#include "content/Layers.h"
#include "content/HumanoidBones.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Prefab.h"

namespace bc {
class EnemyBase;
class ParticleSystem;
}  // namespace bc

namespace bc::content {

/// Physics layer of the pieces enemies wear and hold (weapons, helmets, sliced-body parts).
inline constexpr int EnemyGearLayer = layers::LooseGear;

/// Bone paths of the enemy rig: the humanoid bones and no others.
namespace enemy_bones = humanoid_bones;

/// Locomotion blend on "Speed", five swings raising "MeleeAttackShoted" at their hit frame, four
/// deaths and three dances. Built once and shared by every enemy kind.
AnimatorControllerPtr EnemyController();

/// A footman with a sword.
Template<EnemyBase> GruntPrefab();
/// Longer reach with his spear, less health.
Template<EnemyBase> SpearmanPrefab();
/// Big, slow, hits hard.
Template<EnemyBase> BrutePrefab();
/// The boss: his axe hurts the hero or a minion on every contact.
Template<EnemyBase> BossPrefab();

/// The two death effects and the hit effect every enemy kind uses.
Template<ParticleSystem> DeadFloorParticles();
Template<ParticleSystem> DeadBurstParticles();
Template<ParticleSystem> EnemyHitParticles();

}  // namespace bc::content
