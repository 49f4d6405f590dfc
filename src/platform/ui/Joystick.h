#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <algorithm>

namespace bc {

/// An on-screen stick with two axes in [-1, 1]. Input drivers (keys, gamepad, drag) set it.
class Joystick : public Component {
public:
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    /// (Horizontal, Vertical).
    Vector2 Direction() const { return _input; }
    /// Sets the stick; each axis is kept within [-1, 1] and the length within 1.
    void SetInput(Vector2 v) {
        v.x = std::clamp(v.x, -1.0f, 1.0f);
        v.y = std::clamp(v.y, -1.0f, 1.0f);
        const float len = v.Magnitude();
        _input = len > 1.0f ? v / len : v;
    }
    /// Below this deflection a drag reads as zero.
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float d) { _deadZone = d; }

private:
    Vector2 _input{};
    float _deadZone = 0.0f;
};

}  // namespace bc
