#pragma once

#include "content/HumanoidBones.h"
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

/// Bone paths of the hero's rig: the humanoid bones, his horns and the aim object.
namespace hero_bones {
using namespace humanoid_bones;
inline constexpr const char* Horns = "Model/Hips/Torso/Head/Horns";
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
