#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace bc {

/// Shows and hides the pickaxe the hero carries on his back.
class PlayerBackpack : public Component {
public:
    void Configure(Transform* pickAxe) { _pickAxe = pickAxe; }

    /// Showing grows it back over `time` seconds; hiding always shrinks it away over 1 s.
    void SetPickAxeVisibility(bool state, float time);

    void Start() override;

private:
    Transform* _pickAxe = nullptr;
    Vector3 _pickAxedDefaultScale = Vector3::One();
};

}  // namespace bc
