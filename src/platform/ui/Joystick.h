#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <algorithm>

namespace bc {

/// An on-screen stick with two axes in [-1, 1]. Input drivers (keys, gamepad, drag) set it.
/// As a floating stick its object's RectTransform is the area where a press starts a drag;
/// the stick is drawn where that drag started, the knob where the pointer is (within `Radius`).
class Joystick : public Component {
public:
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    /// (Horizontal, Vertical).
    Vector2 Direction() const { return _input; }
    /// Sets the stick; each axis is kept within [-1, 1] and the length within 1.
    void SetInput(Vector2 v) { _input = Clamp(v); }
    /// Below this deflection a drag reads as zero.
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float d) { _deadZone = d; }
    /// How far the knob travels for a full deflection, in reference pixels.
    float Radius() const { return _radius; }
    void SetRadius(float r) { _radius = r; }

    /// The joystick the player steers with: the first active, enabled one in the scene, or null.
    static Joystick* Main();

    // Drag state, written by UiInput and read by the renderer and the input driver.
    bool Dragging() const { return _dragging; }
    /// Where the drag started, window pixels (y down).
    Vector2 DragOrigin() const { return _dragOrigin; }
    /// Where the knob is drawn, window pixels: the pointer, kept within the radius of the origin.
    Vector2 KnobPosition() const { return _knob; }
    /// The deflection of the current drag (zero when not dragging).
    Vector2 DragInput() const { return _dragInput; }
    /// Starts a drag at `origin`; `radiusPixels` is the radius in window pixels.
    void BeginDrag(Vector2 origin, float radiusPixels) {
        _dragging = true;
        _dragOrigin = _knob = origin;
        _radiusPixels = radiusPixels > 0.0f ? radiusPixels : 1.0f;
        _dragInput = {};
        SetInput({});
    }
    /// Moves the dragging pointer: deflection (dx, -dy) / radius, length at most 1, zero inside
    /// the dead zone.
    void DragTo(Vector2 pointer) {
        if (!_dragging) return;
        const Vector2 d = pointer - _dragOrigin;
        Vector2 v{d.x / _radiusPixels, -d.y / _radiusPixels};
        const float len = v.Magnitude();
        if (len > 1.0f) v = v / len;
        _knob = _dragOrigin + Vector2{v.x, -v.y} * _radiusPixels;
        _dragInput = len < _deadZone ? Vector2{} : Clamp(v);
        SetInput(_dragInput);
    }
    /// Ends the drag; the stick returns to zero.
    void EndDrag() {
        if (!_dragging) return;
        _dragging = false;
        _dragInput = {};
        _knob = _dragOrigin;
        SetInput({});
    }

    void OnDisable() override { EndDrag(); }

private:
    static Vector2 Clamp(Vector2 v) {
        v.x = std::clamp(v.x, -1.0f, 1.0f);
        v.y = std::clamp(v.y, -1.0f, 1.0f);
        const float len = v.Magnitude();
        return len > 1.0f ? v / len : v;
    }

    Vector2 _input{};
    float _deadZone = 0.0f;
    float _radius = 90.0f;
    bool _dragging = false;
    Vector2 _dragOrigin{};
    Vector2 _knob{};
    Vector2 _dragInput{};
    float _radiusPixels = 1.0f;
};

}  // namespace bc
