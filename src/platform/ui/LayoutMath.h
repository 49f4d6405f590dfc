#pragma once

// Internal to the UI layout: shared by RectTransform::ScreenRect and Canvas::Layout.

#include "platform/ui/RectTransform.h"

namespace bc::ui_detail {

/// Maps an element's layout space (window pixels before the scales of the transforms above
/// are applied, y down) to the window: p -> (sx * p.x + tx, sy * p.y + ty).
struct Affine {
    float sx = 1.0f, sy = 1.0f, tx = 0.0f, ty = 0.0f;
    Vector2 Apply(Vector2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
};

/// Where a child lands: its rect in the parent's layout space and the map of its own layout
/// space (its local scale applied about its pivot) to the window.
struct Placed {
    Rect layout;
    Affine map;
};

Placed Place(const RectTransform& rt, const Rect& parentLayout, const Affine& parentMap, float canvasScale);
/// The window rect of a layout-space rect under `map` (negative scales flip, the rect stays positive).
Rect ToScreen(const Rect& layout, const Affine& map);

}  // namespace bc::ui_detail
