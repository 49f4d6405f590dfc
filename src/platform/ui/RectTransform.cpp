/*
 * Places UI elements from their anchors, pivot, offset and size, and answers where a single
 * element lies in the window. ScreenRect collects the elements from this one up to the nearest
 * canvas, then runs Place from the top down, since each step needs the rect and map of the one
 * before. Layout rects stay unscaled; local scales travel only in the map and are applied once, by
 * ToScreen.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bc {

namespace ui_detail {

Placed Place(const RectTransform& rt, const Rect& p, const Affine& parentMap, float s) {
    const Vector2 aMin = rt.AnchorMin(), aMax = rt.AnchorMax(), pivot = rt.Pivot();
    const Vector3 local = rt.GetTransform().LocalPosition();
    const Vector3 scale = rt.GetTransform().LocalScale();
    const Vector2 offset = rt.AnchoredPosition() + Vector2{local.x, local.y};
    const Vector2 size = rt.SizeDelta();

    // Size adds to the anchor span: anchors 0 to 1 in a 1920 pixel parent with size -40 at canvas
    // scale 1.5 give 1920 - 60 = 1860.
    const float width = (aMax.x - aMin.x) * p.width + size.x * s;
    const float height = (aMax.y - aMin.y) * p.height + size.y * s;
    // Anchor fractions are y-up; the parent rect is y-down.
    const float pivotX = p.x + p.width * (aMin.x + (aMax.x - aMin.x) * pivot.x) + offset.x * s;
    const float pivotUp = aMin.y + (aMax.y - aMin.y) * pivot.y;
    // Both the anchor fraction and the offset flip sign here: anchored to the top (1) with offset
    // -10 at scale 2, the pivot lands 20 pixels below the parent's top edge.
    const float pivotY = p.y + p.height * (1.0f - pivotUp) - offset.y * s;

    Placed out;
    out.layout = {pivotX - width * pivot.x, pivotY - height * (1.0f - pivot.y), width, height};
    // The element's own scale works about its pivot: L(q) = c + (q - c) * scale.
    const float cx = pivotX, cy = pivotY;
    out.map.sx = parentMap.sx * scale.x;
    out.map.sy = parentMap.sy * scale.y;
    // Keeps the pivot fixed under the scale: with an identity parent map, scale 2 about x = 100
    // gives sx 2 and tx -100, so 100 stays at 100 and 110 goes to 120.
    out.map.tx = parentMap.sx * cx * (1.0f - scale.x) + parentMap.tx;
    out.map.ty = parentMap.sy * cy * (1.0f - scale.y) + parentMap.ty;
    return out;
}

Rect ToScreen(const Rect& r, const Affine& m) {
    const Vector2 a = m.Apply({r.x, r.y});
    const Vector2 b = m.Apply({r.XMax(), r.YMax()});
    // A negative scale swaps the mapped corners, hence the min and the absolute sizes.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace ui_detail

Canvas* RectTransform::GetCanvas() const { return GetComponentInParent<Canvas>(); }

namespace {

struct Chain {
    std::vector<const RectTransform*> elements;  // from the topmost down to this one
    const Canvas* canvas = nullptr;
};

Chain ChainOf(const RectTransform& rt) {
    Chain chain;
    for (const Transform* t = &rt.GetTransform(); t; t = t->Parent()) {
        const GameObject& go = t->GetGameObject();
        // Tested before the RectTransform, so the canvas object's own element never joins the
        // chain.
        if (const Canvas* c = go.GetComponent<Canvas>()) {
            chain.canvas = c;
            break;
        }
        if (const RectTransform* r = go.GetComponent<RectTransform>()) chain.elements.push_back(r);
    }
    std::reverse(chain.elements.begin(), chain.elements.end());
    return chain;
}

}  // namespace

Rect RectTransform::ScreenRect(float screenW, float screenH) const {
    const Chain chain = ChainOf(*this);
    const Rect screen{0.0f, 0.0f, screenW, screenH};
    // The canvas object's own element covers the window.
    if (chain.elements.empty()) return screen;
    const float s = chain.canvas ? chain.canvas->ScaleFactor(screenW, screenH) : 1.0f;
    Rect parent = screen;
    ui_detail::Affine map;
    for (const RectTransform* r : chain.elements) {
        const ui_detail::Placed placed = ui_detail::Place(*r, parent, map, s);
        if (r == this) return ui_detail::ToScreen(placed.layout, placed.map);
        parent = placed.layout;
        map = placed.map;
    }
    return screen;
}

float RectTransform::PixelScale(float screenW, float screenH) const {
    const Chain chain = ChainOf(*this);
    float scale = chain.canvas ? chain.canvas->ScaleFactor(screenW, screenH) : 1.0f;
    // Only the vertical scales count, this element's own included; the absolute value keeps a
    // flipped element's scale positive.
    for (const RectTransform* r : chain.elements) scale *= std::fabs(r->GetTransform().LocalScale().y);
    return scale;
}

}  // namespace bc
