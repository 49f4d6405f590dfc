#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

#include <vector>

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

    /// The bar's outline, so bars of two sides differ in shape and not only in colour: `Plain` is
    /// one filled strip; `Bone` has a knob at each end and its fill cut into `Segments()` cells.
    enum class Shape { Plain, Bone };
    Shape GetShape() const { return _shape; }
    void SetShape(Shape shape, int segments = 5) {
        _shape = shape;
        _segments = segments < 1 ? 1 : segments;
    }
    int Segments() const { return _shape == Shape::Bone ? _segments : 1; }

    /// One rectangle of the drawing, in world units across (x, along the camera's right) and up
    /// (y) from the bar's centre, in the back or the fill colour.
    struct Piece {
        float x0, y0, x1, y1;
        bool fill;
    };
    /// What the renderer draws for `fraction` filled, back pieces first (nothing filled at 0).
    std::vector<Piece> Pieces(float fraction) const;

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
    Shape _shape = Shape::Plain;
    int _segments = 5;
};

}  // namespace bc
