#pragma once

#include "platform/core/Component.h"

namespace bc {

/// Keeps a world-space label or bar facing the main camera: after every frame's updates its
/// forward axis points at the camera.
class ToCameraRotator : public Component {
public:
    void Awake() override;
    /// After every LateUpdate, against the camera where this frame is drawn from.
    void OnPreRender() override;

private:
    /// The main camera object when the scene has one; else the camera brain's view is used.
    Ref<Transform> _mainTransform;
};

}  // namespace bc
