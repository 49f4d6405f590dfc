/*
 * Finds a spot for a box beside the screen UI in two independent steps. DrawnUiRects turns the
 * canvas layout into a list of occupied window rects, and PlaceClearOf weighs the four window
 * corners against such a list. Nothing is kept between calls, so a list describes only the layout
 * it was made from.
 */
#include "platform/ui/ScreenPlacement.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace bc {

namespace {

template <typename T>
bool Shows(const GameObject& go) {
    const T* c = go.GetComponent<T>();
    return c && c->Enabled();
}

float OverlapArea(const Rect& a, const Rect& b) {
    // Negative when the rects lie apart, so both sides are tested before multiplying: gaps of -5
    // and -4 would otherwise give an area of 20.
    const float w = std::min(a.XMax(), b.XMax()) - std::max(a.x, b.x);
    const float h = std::min(a.YMax(), b.YMax()) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

std::vector<Rect> DrawnUiRects(Scene& scene, float screenW, float screenH) {
    std::vector<Rect> out;
    for (const UiNode& node : Canvas::Layout(scene, screenW, screenH)) {
        const Rect& r = node.screen;
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        if (r.x <= 0.0f && r.y <= 0.0f && r.XMax() >= screenW && r.YMax() >= screenH) continue;
        const GameObject& go = node.rect->GetGameObject();
        const Text* text = go.GetComponent<Text>();
        const bool draws = Shows<Image>(go) || Shows<ProgressBar>(go) || Shows<Button>(go) ||
                           (text && text->Enabled() && !text->Value().empty());
        if (draws) out.push_back(r);
    }
    return out;
}

Vector2 PlaceClearOf(const std::vector<Rect>& occupied, Vector2 size, float screenW, float screenH, float margin) {
    // The corners hold the box's top-left point, hence the size taken off: width 200, margin 10
    // and a 1280 window give right = 1070.
    const float left = margin, right = screenW - margin - size.x;
    const float top = margin, bottom = screenH - margin - size.y;
    const Vector2 corners[] = {{right, top}, {right, bottom}, {left, bottom}, {left, top}};
    Vector2 best = corners[0];
    float bestArea = -1.0f;
    for (const Vector2& at : corners) {
        const Rect box{at.x, at.y, size.x, size.y};
        float area = 0.0f;
        // Where two occupied rects overlap each other, the shared area counts twice.
        for (const Rect& r : occupied) area += OverlapArea(box, r);
        if (area == 0.0f) return at;
        // A negative bestArea means no corner has been measured yet; the strict comparison keeps
        // the earlier corner on a tie.
        if (bestArea < 0.0f || area < bestArea) {
            best = at;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace bc
