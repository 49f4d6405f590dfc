#pragma once

#include "platform/math/Vector3.h"

namespace bc::content {

// Bone paths the humanoid rigs (the hero's and the enemies') share, relative to the rig's root,
// where the animator sits. Each rig builds at least these bones under these names.
namespace humanoid_bones {
inline constexpr const char* Model = "Model";
inline constexpr const char* Hips = "Model/Hips";
inline constexpr const char* Torso = "Model/Hips/Torso";
inline constexpr const char* Head = "Model/Hips/Torso/Head";
inline constexpr const char* ArmL = "Model/Hips/Torso/ArmL";
inline constexpr const char* ArmR = "Model/Hips/Torso/ArmR";
inline constexpr const char* HandR = "Model/Hips/Torso/ArmR/HandR";
inline constexpr const char* LegL = "Model/Hips/LegL";
inline constexpr const char* LegR = "Model/Hips/LegR";
}  // namespace humanoid_bones

/// The rest pose of a humanoid rig: each bone's local position under its parent. Clips that move
/// a bone key its full local position, so they start from these.
struct HumanoidRest {
    Vector3 hips;
    Vector3 torso;
    Vector3 head;
    Vector3 shoulderL;
    Vector3 shoulderR;
    Vector3 hipL;
    Vector3 hipR;
    /// Each hand under its arm.
    Vector3 hand;
};

}  // namespace bc::content
