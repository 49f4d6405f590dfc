#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"

#include <string>

namespace bc {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// A screen or world-space picture: a sprite id, a colour and a fill amount (kept within 0..1).
class Image : public Component {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    bc::Color Color() const { return _color; }
    void SetColor(bc::Color c) { _color = c; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float v) { _fillAmount = Mathf::Clamp01(v); }
    FillMethod Fill() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    /// Whether a screen image blocks pointers (panels behind windows do; icons and vignettes
    /// do not). Off by default so decoration never swallows a press meant for the joystick.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

private:
    std::string _sprite;
    bc::Color _color = bc::Color::White();
    float _fillAmount = 1.0f;
    FillMethod _fillMethod = FillMethod::None;
    bool _raycastTarget = false;
};

}  // namespace bc
