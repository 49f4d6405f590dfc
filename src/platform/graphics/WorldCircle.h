#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"

namespace bc {

class Image;

enum class CircleFacing { Ground, Camera };

/// A disc or ring drawn at its object, lying flat on the ground (in the object's XZ plane, so it
/// follows the object's scale and rotation) or facing the camera, with a radial fill that grows
/// clockwise from 12 o'clock. When the same object also carries an `Image`, the image's colour and
/// fill amount are shown, so fill timers and colour tweens written against `Image` drive it as is.
class WorldCircle : public Component {
public:
    /// Radius in the object's local units.
    float Radius() const { return _radius; }
    void SetRadius(float r) { _radius = r; }
    /// 0 for a full disc; otherwise the ring's hole as a fraction of the radius (0..1).
    float InnerFraction() const { return _inner; }
    void SetInnerFraction(float f) { _inner = Mathf::Clamp01(f); }
    /// Drawn part of the circle, kept within 0..1.
    float FillAmount() const { return _fill; }
    void SetFillAmount(float f) { _fill = Mathf::Clamp01(f); }
    bc::Color Color() const { return _color; }
    void SetColor(bc::Color c) { _color = c; }
    CircleFacing Facing() const { return _facing; }
    void SetFacing(CircleFacing f) { _facing = f; }
    /// Lift above the ground plane against z-fighting, in world units.
    float HeightOffset() const { return _heightOffset; }
    void SetHeightOffset(float h) { _heightOffset = h; }

    /// What is drawn: the sibling Image's values when there is one, else the circle's own.
    bc::Color ShownColor() const;
    float ShownFill() const;

private:
    float _radius = 1.0f;
    float _inner = 0.0f;
    float _fill = 1.0f;
    bc::Color _color = bc::Color::White();
    CircleFacing _facing = CircleFacing::Ground;
    float _heightOffset = 0.02f;
};

}  // namespace bc
