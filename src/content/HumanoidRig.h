#pragma once

#include "content/HumanoidBones.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {
class GameObject;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace bc

namespace bc::content {

/// The rest pose of the flesh and bones rigs; their clips start from it.
inline constexpr HumanoidRest HumanoidRigRest{
    .hips = {0.0f, 0.95f, 0.0f}, .torso = {0.0f, 0.1f, 0.0f}, .head = {0.0f, 0.74f, 0.0f},
    .shoulderL = {-0.38f, 0.6f, 0.0f}, .shoulderR = {0.38f, 0.6f, 0.0f},
    .hipL = {-0.14f, -0.05f, 0.0f}, .hipR = {0.14f, -0.05f, 0.0f}, .hand = {0.0f, -0.62f, 0.0f}};

/// The rest pose of the robed rig (the hero's), a little taller and broader; his clips start
/// from it.
inline constexpr HumanoidRest RobeRigRest{
    .hips = {0.0f, 0.95f, 0.0f}, .torso = {0.0f, 0.1f, 0.0f}, .head = {0.0f, 0.78f, 0.0f},
    .shoulderL = {-0.41f, 0.62f, 0.0f}, .shoulderR = {0.41f, 0.62f, 0.0f},
    .hipL = {-0.15f, -0.05f, 0.0f}, .hipR = {0.15f, -0.05f, 0.0f}, .hand = {0.0f, -0.66f, 0.0f}};

/// What a humanoid rig is dressed in: the living body, its bare skeleton, or the necromancer's
/// horned robe with the attach points of what he holds and wears.
enum class RigDress { Flesh, Bones, Robe };

/// The robe's attach points, under the names the hero's bone paths give them.
struct RigAttachPoints {
    /// The right hand's grip for one-handed weapons.
    Transform* weapon = nullptr;
    Transform* bow = nullptr;
    /// A scythe at rest, across the body between both hands.
    Transform* scytheTwoHanded = nullptr;
    Transform* helm = nullptr;
    Transform* armor = nullptr;
    Transform* cape = nullptr;
    Transform* bracerL = nullptr;
    Transform* bracerR = nullptr;
    Transform* bootL = nullptr;
    Transform* bootR = nullptr;
    /// Hidden while a helm is worn.
    Transform* horns = nullptr;
};

/// The parts of a built humanoid rig that its prefab wires.
struct HumanoidRig {
    GameObject* model = nullptr;
    /// The body's parts. Flesh and bones take the look's colour through it; the robe's parts keep
    /// their own colours.
    SkinnedMeshRenderer* body = nullptr;
    GameObject* head = nullptr;
    GameObject* handR = nullptr;
    /// Only the robe has a left hand.
    GameObject* handL = nullptr;
    /// Flesh's armour and belt, which are not body parts. Empty on the other dresses.
    std::vector<Renderer*> armor;
    /// Filled by the robe only.
    RigAttachPoints attach;
};

/// Builds "Model" and the humanoid bones under `root`, in the rest pose of the dress, dressed as
/// asked in `look` (the robe's cloth); flesh also wears armour, and the robe its trim, in
/// `armorColor`.
HumanoidRig BuildHumanoidRig(GameObject& root, RigDress dress, Color look, Color armorColor);

/// The rest pose the rig of `dress` is built in.
constexpr const HumanoidRest& RigRest(RigDress dress) { return dress == RigDress::Robe ? RobeRigRest : HumanoidRigRest; }

}  // namespace bc::content
