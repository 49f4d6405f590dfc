#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Prefab.h"

namespace bc {
class EnemyBase;
class ParticleSystem;
}  // namespace bc

namespace bc::content {

/// Physics layer of the pieces enemies wear and hold (weapons, helmets, sliced-body parts).
inline constexpr int EnemyGearLayer = 7;

/// Bone paths of the enemy rig, relative to the enemy's root (where the animator sits).
namespace enemy_bones {
inline constexpr const char* Model = "Model";
inline constexpr const char* Hips = "Model/Hips";
inline constexpr const char* Torso = "Model/Hips/Torso";
inline constexpr const char* Head = "Model/Hips/Torso/Head";
inline constexpr const char* ArmL = "Model/Hips/Torso/ArmL";
inline constexpr const char* ArmR = "Model/Hips/Torso/ArmR";
inline constexpr const char* HandR = "Model/Hips/Torso/ArmR/HandR";
inline constexpr const char* LegL = "Model/Hips/LegL";
inline constexpr const char* LegR = "Model/Hips/LegR";
}  // namespace enemy_bones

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
