#pragma once

#include "content/HumanoidBones.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {
class GameObject;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace bc

namespace bc::content {

/// The rest pose of the rig BuildHumanoidRig builds; its clips start from it.
inline constexpr HumanoidRest HumanoidRigRest{
    .hips = {0.0f, 0.95f, 0.0f}, .torso = {0.0f, 0.1f, 0.0f}, .head = {0.0f, 0.74f, 0.0f},
    .shoulderL = {-0.38f, 0.6f, 0.0f}, .shoulderR = {0.38f, 0.6f, 0.0f},
    .hipL = {-0.14f, -0.05f, 0.0f}, .hipR = {0.14f, -0.05f, 0.0f}};

/// What a humanoid rig is dressed in: the living body or its bare skeleton.
enum class RigDress { Flesh, Bones };

/// The parts of a built humanoid rig that its prefab wires.
struct HumanoidRig {
    GameObject* model = nullptr;
    /// Tints every body part together (not the armour).
    SkinnedMeshRenderer* body = nullptr;
    GameObject* head = nullptr;
    GameObject* handR = nullptr;
    std::vector<Renderer*> armor;
};

/// Builds "Model" and the humanoid bones under `root`, dressed as asked in `look`; flesh also
/// wears armour in `armorColor`.
HumanoidRig BuildHumanoidRig(GameObject& root, RigDress dress, Color look, Color armorColor);

}  // namespace bc::content
