/*
 * Works out a camera's pose on demand from its transform and optional targets, and joins or leaves
 * the brain's list as the component is enabled or disabled.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraBrain.h"
#include "platform/core/Transform.h"

namespace bc {

Vector3 VirtualCamera::ViewPosition() const {
    if (const Transform* f = _follow.Get()) return f->Position() + _followOffset;
    return GetTransform().Position();
}

Quaternion VirtualCamera::ViewRotation() const {
    if (const Transform* t = _lookAt.Get()) {
        const Vector3 dir = t->Position() - ViewPosition();
        // A target at the view position gives no direction to face, so the transform's own
        // rotation is used.
        if (dir.SqrMagnitude() > 1e-10f) return Quaternion::LookRotation(dir);
    }
    return GetTransform().Rotation();
}

void VirtualCamera::OnEnable() {
    CameraBrain& brain = CameraBrain::Get();
    _serial = brain.NextSerial();
    brain.Register(*this);
}

void VirtualCamera::OnDisable() {
    if (!Engine::HasCurrent()) return;
    if (CameraBrain* brain = Engine::Current().FindService<CameraBrain>()) brain->Unregister(*this);
}

}  // namespace bc
