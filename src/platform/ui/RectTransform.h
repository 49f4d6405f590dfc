#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace bc {

class Canvas;

/// An axis-aligned rectangle in window pixels: (x, y) is the top-left corner, y grows down.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included on the left/top, excluded on the right/bottom, so neighbours never share a pixel.
    constexpr bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

/// Where a UI element sits inside its parent element (or its canvas, which covers the window).
/// Layout values use reference pixels of the canvas and are y-up: anchor (0, 0) is the parent's
/// bottom-left corner, (1, 1) its top-right; positive `AnchoredPosition().y` moves up.
/// The object's `Transform` adds to it so tweens work on UI: its local position (x, y) adds to
/// the anchored position in reference pixels (y up), and its local scale (x, y) scales the rect
/// and its children about the pivot. Rotation is ignored.
class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vector2 a) { _anchorMin = a; }
    void SetAnchorMax(Vector2 a) { _anchorMax = a; }
    /// Both anchors at one point of the parent: the element keeps its size and follows that point.
    void SetAnchor(Vector2 a) { _anchorMin = _anchorMax = a; }
    /// Point of the element that sits on the anchored position; (0.5, 0.5) is its centre.
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 p) { _pivot = p; }
    /// Offset of the pivot from the anchor point, in reference pixels, y up.
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { _anchoredPosition = p; }
    /// Size beyond the anchors' span, in reference pixels: with equal anchors it is the size.
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 s) { _sizeDelta = s; }

    /// Sets all five values at once (the usual way a builder places an element).
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
        _anchorMin = anchorMin;
        _anchorMax = anchorMax;
        _pivot = pivot;
        _anchoredPosition = anchoredPosition;
        _sizeDelta = sizeDelta;
    }

    /// The element's rectangle in window pixels (y down) for a window of screenW x screenH,
    /// computed through its parent elements up to the canvas. Without a canvas above it the
    /// window is the parent and one reference pixel is one window pixel.
    Rect ScreenRect(float screenW, float screenH) const;
    /// Window pixels per reference pixel for this element (canvas scale times the vertical
    /// scales of its transform and those above it): text sizes and joystick radii use it.
    float PixelScale(float screenW, float screenH) const;
    /// The nearest canvas at or above this element; null when there is none.
    Canvas* GetCanvas() const;

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100.0f, 100.0f};
};

}  // namespace bc
