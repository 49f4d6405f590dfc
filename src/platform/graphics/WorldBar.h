#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace bc {

class ProgressBar;

/// A progress bar floating in the world above its object, always facing the camera (unit health
/// bars). When the same object also carries a `ProgressBar`, that bar's fraction and colours are
/// shown, so game code written against `ProgressBar` drives the world bar as it is.
class WorldBar : public Component {
public:
    /// Filled part, kept within 0..1.
    float Value() const { return _value; }
    void SetValue(float fraction) { _value = Mathf::Clamp01(fraction); }
    bc::Color FillColor() const { return _fillColor; }
    void SetFillColor(bc::Color c) { _fillColor = c; }
    bc::Color BackColor() const { return _backColor; }
    void SetBackColor(bc::Color c) { _backColor = c; }
    /// World offset from the object's position to the bar's centre.
    Vector3 Offset() const { return _offset; }
    void SetOffset(Vector3 o) { _offset = o; }
    /// Width and height in world units.
    float Width() const { return _width; }
    float Height() const { return _height; }
    void SetSize(float width, float height) {
        _width = width;
        _height = height;
    }
    /// Hidden while the bar is full (health bars appear with the first hit).
    bool HideWhenFull() const { return _hideWhenFull; }
    void SetHideWhenFull(bool v) { _hideWhenFull = v; }

    /// What is drawn: the sibling ProgressBar's values when there is one, else this bar's own.
    float ShownFraction() const;
    bc::Color ShownFillColor() const;
    bc::Color ShownBackColor() const;

private:
    float _value = 1.0f;
    bc::Color _fillColor = bc::Color::Hex(0xd83a3a);
    bc::Color _backColor = bc::Color(0.1f, 0.1f, 0.1f, 0.8f);
    Vector3 _offset{0.0f, 2.2f, 0.0f};
    float _width = 1.0f;
    float _height = 0.12f;
    bool _hideWhenFull = false;
};

}  // namespace bc
