/*
 * Holds its object at the target's position plus an offset, either at once through Snap or damped
 * in LateUpdate. Both record the target's position, which the next LateUpdate uses to detect a
 * jump.
 */
#include "platform/camera/FollowCamera.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace bc {

void FollowCamera::SetTarget(Transform* target) {
    _target = target;
    Snap();
}

void FollowCamera::Snap() {
    const Transform* target = _target.Get();
    if (!target) return;
    // Stops the damping from carrying the old motion into the next frame.
    _velocity = {};
    _lastTargetPosition = target->Position();
    GetTransform().SetPositionAndRotation(target->Position() + _offset, Quaternion::LookRotation(-_offset));
}

void FollowCamera::LateUpdate() {
    const Transform* target = _target.Get();
    if (!target) return;
    if ((target->Position() - _lastTargetPosition).Magnitude() > _cutDistance) {
        Snap();
        return;
    }
    _lastTargetPosition = target->Position();
    const Vector3 desired = target->Position() + _offset;
    Transform& self = GetTransform();
    const Vector3 p = _smoothTime > 0.0f
                          ? Vector3::SmoothDamp(self.Position(), desired, _velocity, _smoothTime, Time::DeltaTime())
                          : desired;
    // The rotation comes from the offset alone, so the viewing angle stays fixed while the
    // position lags behind.
    self.SetPositionAndRotation(p, Quaternion::LookRotation(-_offset));
}

}  // namespace bc
