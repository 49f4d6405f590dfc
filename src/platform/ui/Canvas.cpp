/*
 * Computes each canvas's scale and flattens the UI hierarchy into a list of window rects. Layout
 * picks the outermost enabled canvases, sorts them, and walks each one depth first, handing every
 * child its parent's unscaled rect and accumulated map. The text scale is shared by the whole
 * process and read on each ScaleFactor call, so a change shows at the next layout.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Scene.h"
#include "platform/ui/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {
float g_textScale = 1.0f;
}

float Canvas::TextScale() { return g_textScale; }
void Canvas::SetTextScale(float scale) { g_textScale = std::clamp(scale, MinTextScale, MaxTextScale); }

float Canvas::ScaleFactor(float screenW, float screenH) const {
    Vector2 ref = _referenceResolution;
    if (ref.x <= 0.0f || ref.y <= 0.0f) ref = {1280.0f, 720.0f};
    if (screenW <= 0.0f || screenH <= 0.0f) return 1.0f;
    if (_matchMode == ScreenMatchMode::Expand) {
        const float fit = std::min(screenW / ref.x, screenH / ref.y);
        float grown = fit * g_textScale;
        // The minimum area caps the growth: 1920x1080 over 1280x720 fits at 1.5, text scale 1.25
        // asks for 1.875, and a minimum width of 1200 holds it to 1.6.
        if (_minimumArea.x > 0.0f) grown = std::min(grown, screenW / _minimumArea.x);
        if (_minimumArea.y > 0.0f) grown = std::min(grown, screenH / _minimumArea.y);
        // A minimum area larger than the reference could push the cap below the plain fit; the fit
        // wins then.
        return std::max(fit, grown);
    }
    const float m = std::clamp(_match, 0.0f, 1.0f);
    // Blending in log space keeps the scale between the two ratios the same way for any window.
    const float logW = std::log2(screenW / ref.x), logH = std::log2(screenH / ref.y);
    // Ratios of 2 and 0.5 at match 0.5 have logs 1 and -1, which blend to 0 and give scale 1; a
    // plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

namespace {

void LayoutChildren(const GameObject& go, const Rect& parent, const ui_detail::Affine& map, float canvasScale,
                    std::vector<UiNode>& out) {
    for (Transform* child : go.GetTransform().Children()) {
        const GameObject& c = child->GetGameObject();
        if (!c.ActiveSelf()) continue;
        if (RectTransform* rt = c.GetComponent<RectTransform>()) {
            const ui_detail::Placed placed = ui_detail::Place(*rt, parent, map, canvasScale);
            out.push_back({rt, ui_detail::ToScreen(placed.layout, placed.map), canvasScale * std::fabs(placed.map.sy)});
            LayoutChildren(c, placed.layout, placed.map, canvasScale, out);
        } else {
            // Plain objects in between group elements without placing them.
            LayoutChildren(c, parent, map, canvasScale, out);
        }
    }
}

}  // namespace

std::vector<UiNode> Canvas::Layout(Scene& scene, float screenW, float screenH) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (!c->Enabled()) continue;
        // A canvas inside another one is laid out as part of the outer one.
        const Transform* parent = c->GetTransform().Parent();
        if (parent && parent->GetGameObject().GetComponentInParent<Canvas>()) continue;
        canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });

    std::vector<UiNode> out;
    const Rect screen{0.0f, 0.0f, screenW, screenH};
    for (Canvas* canvas : canvases) {
        const float s = canvas->ScaleFactor(screenW, screenH);
        const GameObject& go = canvas->GetGameObject();
        // The canvas's own element takes the whole window, whatever its anchors, and goes first so
        // its children draw over it.
        if (RectTransform* own = go.GetComponent<RectTransform>()) out.push_back({own, screen, s});
        LayoutChildren(go, screen, ui_detail::Affine{}, s, out);
    }
    return out;
}

}  // namespace bc
