#pragma once

#include "content/HumanoidRig.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Prefab.h"

namespace bc {
class Joystick;
class Player;
class ProgressBar;
class Text;
}  // namespace bc

namespace bc::content {

/// The scene objects the hero is wired to: his stick, his health bar and the two counters.
struct HeroSceneLinks {
    Joystick* joystick = nullptr;
    ProgressBar* healthBar = nullptr;
    Text* moneyCountText = nullptr;
    Text* gemCountText = nullptr;
    float money = 0.0f;
    float gems = 0.0f;
};

/// Bone paths of the hero's rig (the robed humanoid): the humanoid bones, his horns, the aim
/// object with the bow's shot point, and the attach points of what he holds and wears.
namespace hero_bones {
using namespace humanoid_bones;
inline constexpr const char* Horns = "Model/Hips/Torso/Head/Horns";
inline constexpr const char* Aim = "Aim";
inline constexpr const char* ShotPoint = "Aim/ShotPoint";
inline constexpr const char* HandL = "Model/Hips/Torso/ArmL/HandL";
/// The right hand's grip: every melee weapon in one hand, and where the wardrobe puts weapons.
inline constexpr const char* WeaponPoint = "Model/Hips/Torso/ArmR/HandR/WeaponPoint";
/// A scythe at rest, across the body between both hands.
inline constexpr const char* ScytheTwoHandedPoint = "Model/Hips/Torso/ScytheTwoHandedPoint";
inline constexpr const char* BowPoint = "Model/Hips/Torso/ArmL/HandL/BowPoint";
inline constexpr const char* HelmPoint = "Model/Hips/Torso/Head/HelmPoint";
inline constexpr const char* ArmorPoint = "Model/Hips/Torso/ArmorPoint";
/// On his back, below the mantle.
inline constexpr const char* CapePoint = "Model/Hips/Torso/CapePoint";
inline constexpr const char* BracerLeftPoint = "Model/Hips/Torso/ArmL/BracerPointL";
inline constexpr const char* BracerRightPoint = "Model/Hips/Torso/ArmR/BracerPointR";
inline constexpr const char* LeftBootPoint = "Model/Hips/LegL/BootPointL";
inline constexpr const char* RightBootPoint = "Model/Hips/LegR/BootPointR";
}  // namespace hero_bones

/// The clip set for melee weapons: idle, the walk blend, four swings, digging, hands-up, five
/// deaths and the resurrection. Built once and shared.
AnimatorControllerPtr HeroMeleeController();
/// The clip set for the bow: as the melee set, with the shooting loop in place of the swings.
AnimatorControllerPtr HeroBowController();

/// The necromancer: his rig of body parts with its attach points, character controller, animator
/// with the arm rig, and the hub with his modules (movement, health, hit flash, animation, weapon
/// handling) wired to `links`.
Template<Player> HeroPrefab(const HeroSceneLinks& links);

}  // namespace bc::content
