#pragma once

#include "platform/ui/RectTransform.h"

#include <vector>

namespace bc {

class Scene;

/// Window rects of what the screen UI draws now: enabled images, texts with text, bars and
/// buttons of active elements. Elements that cover the whole window (backdrops, the stick's touch
/// area) are left out, since nothing placed beside the UI could avoid them.
std::vector<Rect> DrawnUiRects(Scene& scene, float screenW, float screenH);

/// Where a box of `size` goes so that it covers none of `occupied`: the first free corner of
/// the window, `margin` in from its edges, trying top right, bottom right, bottom left and top
/// left in turn; when every corner covers something, the one covering the least area (the first
/// of equals). Returns the box's top-left corner in window pixels.
Vector2 PlaceClearOf(const std::vector<Rect>& occupied, Vector2 size, float screenW, float screenH, float margin);

}  // namespace bc
