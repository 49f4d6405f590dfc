#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace bc {

class Scene;

/// One laid-out UI element: its rect in window pixels and the pixels per reference pixel.
struct UiNode {
    RectTransform* rect = nullptr;
    Rect screen;
    /// Window pixels per reference pixel (canvas scale times the vertical transform scales
    /// down to and including this element).
    float pixelScale = 1.0f;
};

/// How a canvas turns the window size into its scale.
enum class ScreenMatchMode {
    /// Blends the width and height ratios by `MatchWidthOrHeight`.
    MatchWidthOrHeight,
    /// Matches the width on a window narrower than the reference aspect and the height on a
    /// wider one, so the whole reference area is always on screen and the window only adds room
    /// around it: a layout that fits its reference fits every aspect.
    Expand,
};

/// Root of a screen UI: covers the whole window and scales its reference resolution to the
/// window, so a layout made for 1280x720 holds at any size. With the default match of 1 the
/// scale follows the window's height alone (a wider window shows more room at the sides).
class Canvas : public Component {
public:
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r) { _referenceResolution = r; }
    ScreenMatchMode MatchMode() const { return _matchMode; }
    void SetMatchMode(ScreenMatchMode mode) { _matchMode = mode; }
    /// 0 = scale by the width, 1 = by the height, in between blends the two (log-wise).
    /// Used by `ScreenMatchMode::MatchWidthOrHeight` only.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = m; }
    /// Canvases draw (and take pointers) by ascending sort order; equal orders in scene order.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    /// The player's text size (process-wide, 1 by default, kept within `MinTextScale`..`MaxTextScale`):
    /// canvases in `ScreenMatchMode::Expand` grow by it, text and the panels round it together,
    /// and their reference area shrinks as much, so elements anchored to the window's edges
    /// reflow into the room left instead of running off the screen.
    static constexpr float MinTextScale = 1.0f;
    static constexpr float MaxTextScale = 1.25f;
    static float TextScale();
    static void SetTextScale(float scale);

    /// The least room (reference pixels) a fixed-size window on this canvas needs: the text size
    /// grows it only as far as this much still fits the window. (0, 0) (the default): no limit.
    Vector2 MinimumArea() const { return _minimumArea; }
    void SetMinimumArea(Vector2 area) { _minimumArea = area; }

    /// Window pixels per reference pixel. A zero or negative reference size counts as 1280x720.
    float ScaleFactor(float screenW, float screenH) const;

    /// Every element (object with a RectTransform) of every active, enabled canvas, in draw
    /// order: canvases by sort order, inside each the hierarchy order (a parent before its
    /// children, later siblings after earlier ones). Later entries are drawn on top and take
    /// pointers first. Inactive objects and their children are left out.
    static std::vector<UiNode> Layout(Scene& scene, float screenW, float screenH);

private:
    Vector2 _referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _match = 1.0f;
    Vector2 _minimumArea{};
    int _sortOrder = 0;
};

}  // namespace bc
