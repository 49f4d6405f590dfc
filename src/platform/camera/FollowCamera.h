#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace bc {

/// Keeps its (virtual camera) object at a fixed three-quarter top-down offset from a target,
/// looking down at it, trailing it smoothly. Runs in LateUpdate, after the target has moved.
class FollowCamera : public Component {
public:
    Transform* Target() const { return _target.Get(); }
    /// Also snaps the camera to its place behind the new target.
    void SetTarget(Transform* target);
    Vector3 Offset() const { return _offset; }
    void SetOffset(Vector3 o) { _offset = o; }
    /// SmoothDamp time in seconds; 0 sticks to the target.
    float SmoothTime() const { return _smoothTime; }
    void SetSmoothTime(float s) { _smoothTime = s; }
    /// Puts the camera at its resting place at once (scene start, after a teleport).
    void Snap();
    /// A target that moves farther than this between two frames was put somewhere (a warp): the
    /// camera cuts to it instead of gliding across.
    float CutDistance() const { return _cutDistance; }
    void SetCutDistance(float d) { _cutDistance = d; }

    void Start() override { Snap(); }
    void LateUpdate() override;

private:
    Ref<Transform> _target;
    Vector3 _offset{0.0f, 14.0f, -10.0f};
    float _smoothTime = 0.15f;
    Vector3 _velocity{};
    float _cutDistance = 15.0f;
    Vector3 _lastTargetPosition{};
};

}  // namespace bc
