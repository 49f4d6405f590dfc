#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace bc {

/// A candidate view: the camera brain shows the active, enabled one with the highest `Priority`
/// (on a tie, the one enabled last). Its pose is its object's transform; `Follow` and `LookAt`
/// are optional helpers for cameras without a behaviour of their own.
class VirtualCamera : public Component {
public:
    int Priority() const { return _priority; }
    void SetPriority(int p) { _priority = p; }
    /// Vertical field of view in degrees.
    float FieldOfView() const { return _fov; }
    void SetFieldOfView(float degrees) { _fov = degrees; }
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    void SetClipPlanes(float nearClip, float farClip) {
        _near = nearClip;
        _far = farClip;
    }

    /// When set, the camera sits at the target's position plus `FollowOffset` (world axes).
    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow = target; }
    Vector3 FollowOffset() const { return _followOffset; }
    void SetFollowOffset(Vector3 o) { _followOffset = o; }
    /// When set, the camera turns to face the target.
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt = target; }

    /// The pose the brain shows: the transform, after `Follow`/`LookAt` are applied.
    Vector3 ViewPosition() const;
    Quaternion ViewRotation() const;

    /// Activation order, for priority ties (set when enabled).
    uint64_t ActivationSerial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int _priority = 10;
    float _fov = 50.0f;
    float _near = 0.3f;
    float _far = 500.0f;
    Ref<Transform> _follow;
    Vector3 _followOffset{0.0f, 14.0f, -10.0f};
    Ref<Transform> _lookAt;
    uint64_t _serial = 0;
};

}  // namespace bc
