#include "ui/ToCameraRotator.h"

#include "platform/camera/CameraBrain.h"

namespace bc {

void ToCameraRotator::Awake() { _mainTransform = CameraBrain::Get().Output(); }

void ToCameraRotator::OnPreRender() {
    const Transform* camera = _mainTransform.Get();
    const Vector3 cameraPosition = camera ? camera->Position() : CameraBrain::Get().View().FinalPosition();
    const Vector3 toCamera = cameraPosition - GetTransform().Position();
    // Standing on the camera itself there is no direction to face; keep the last one.
    if (toCamera.SqrMagnitude() < 1e-10f) return;
    GetTransform().SetRotation(Quaternion::LookRotation(toCamera));
}

}  // namespace bc
