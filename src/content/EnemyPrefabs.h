#pragma once

#include "content/Layers.h"
#include "content/EnemyGear.h"
#include "content/HumanoidBones.h"
#include "content/HumanoidRig.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Prefab.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {
class EnemyBase;
class GameObject;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace bc

namespace bc::content {

/// Physics layer of the pieces enemies wear and hold (weapons, helmets, sliced-body parts).
inline constexpr int EnemyGearLayer = layers::LooseGear;

/// The colour of bare bones: skeleton minions and the bones of a burst body.
inline constexpr Color BoneWhite = Color(0.91f, 0.886f, 0.816f, 1.0f);
/// The glow in a skeleton's eye sockets.
inline constexpr Color SocketGlow = Color(0.45f, 1.0f, 0.6f, 1.0f);

/// Bone paths of the enemy rig: the humanoid bones and no others.
namespace enemy_bones = humanoid_bones;

/// Locomotion blend on "Speed", five swings raising "MeleeAttackShoted" at their hit frame, four
/// deaths and three dances. Built once and shared by every enemy kind.
AnimatorControllerPtr EnemyController();

/// The rig's locomotion blend on "Speed" (idle, walk, run), as state "Locomotion".
void AddEnemyLocomotion(AnimatorControllerBuilder& controller);
/// Swing `variant` (1-5), raising "MeleeAttackShoted" at its hit frame. Clips longer than a
/// second hold the guard after it and loop.
AnimationClipPtr EnemySwingClip(int variant, float length);
/// Death `variant` (1-5), named "Dead" + variant.
AnimationClipPtr EnemyDeathClip(int variant);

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
