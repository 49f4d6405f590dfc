#pragma once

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

/// Bone paths of the hero's rig, relative to the hero's root (where the animator sits).
namespace hero_bones {
inline constexpr const char* Model = "Model";
inline constexpr const char* Hips = "Model/Hips";
inline constexpr const char* Torso = "Model/Hips/Torso";
inline constexpr const char* Head = "Model/Hips/Torso/Head";
inline constexpr const char* Horns = "Model/Hips/Torso/Head/Horns";
inline constexpr const char* ArmL = "Model/Hips/Torso/ArmL";
inline constexpr const char* ArmR = "Model/Hips/Torso/ArmR";
inline constexpr const char* HandR = "Model/Hips/Torso/ArmR/HandR";
inline constexpr const char* LegL = "Model/Hips/LegL";
inline constexpr const char* LegR = "Model/Hips/LegR";
inline constexpr const char* Aim = "Aim";
}  // namespace hero_bones

/// The clip set for melee weapons: idle, the walk blend, four swings, digging, hands-up, five
/// deaths and the resurrection. Built once and shared.
AnimatorControllerPtr HeroMeleeController();
/// The clip set for the bow: as the melee set, with the shooting loop in place of the swings.
AnimatorControllerPtr HeroBowController();

/// The necromancer: his rig of body parts, character controller, animator with the arm rig, and
/// the hub with his modules (movement, health, hit flash, animation) wired to `links`.
Template<Player> HeroPrefab(const HeroSceneLinks& links);

}  // namespace bc::content
