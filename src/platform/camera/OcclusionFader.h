#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace bc {

class FadingOccluder;

/// Keeps a target in sight from its camera object: every frame, after the camera has moved
/// (add it after the component that moves the camera), it casts rays from the camera to points
/// on the target, and every `FadingOccluder` a ray crosses fades to see-through until it no
/// longer covers the target.
class OcclusionFader : public Component {
public:
    Transform* Target() const { return _target.Get(); }
    void SetTarget(Transform* target) { _target = target; }
    /// Heights above the target's origin the rays aim at (feet, body, head), in world units.
    const std::vector<float>& TargetHeights() const { return _heights; }
    void SetTargetHeights(std::vector<float> heights) { _heights = std::move(heights); }

    /// The occluders hiding a point of the target from this object's position now.
    std::vector<FadingOccluder*> CoveringOccluders() const;

    void LateUpdate() override;
    /// Gives every faded occluder its full opacity back at once: none stays see-through with
    /// nothing left to bring it back.
    void OnDisable() override;

private:
    Ref<Transform> _target;
    std::vector<float> _heights{0.4f, 1.1f, 1.8f};
    std::vector<Ref<FadingOccluder>> _fading;
};

}  // namespace bc
