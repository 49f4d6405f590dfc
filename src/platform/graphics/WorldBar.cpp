/*
 * Turns a fraction into rectangles around the bar's centre, listed in drawing order: back, knobs
 * for Bone, then fill. The Shown getters look up the sibling ProgressBar on every call and fall
 * back to this bar's own values.
 */
#include "platform/graphics/WorldBar.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ProgressBar.h"

#include <algorithm>

namespace bc {

float WorldBar::ShownFraction() const {
    if (const ProgressBar* bar = GetComponent<ProgressBar>()) return bar->Fraction();
    return _value;
}

bc::Color WorldBar::ShownFillColor() const {
    if (const ProgressBar* bar = GetComponent<ProgressBar>()) return bar->FillColor();
    return _fillColor;
}

std::vector<WorldBar::Piece> WorldBar::Pieces(float fraction) const {
    fraction = Mathf::Clamp01(fraction);
    const float hw = _width * 0.5f, hh = _height * 0.5f;
    std::vector<Piece> pieces{{-hw, -hh, hw, hh, false}};
    if (_shape == Shape::Bone) {
        // Two knobs at each end, standing out above and below the shaft.
        const float kw = _height * 0.55f, out = _height * 0.8f, in = _height * 0.05f;
        for (const float side : {-1.0f, 1.0f}) {
            // Each knob is centred on the shaft's end, half beyond it. On the left a is the
            // smaller edge and on the right the larger, hence the min and max below.
            const float a = side * (hw + kw * 0.5f), b = side * (hw - kw * 0.5f);
            pieces.push_back({std::min(a, b), in, std::max(a, b), out, false});
            pieces.push_back({std::min(a, b), -out, std::max(a, b), -in, false});
        }
    }
    // The fill sits inside a thin frame of the back colour.
    const float ix = hw * 0.96f, iy = hh * 0.7f;
    const float right = -ix + 2.0f * ix * fraction;
    if (fraction <= 0.0f) return pieces;
    const int n = Segments();
    if (n == 1) {
        pieces.push_back({-ix, -iy, right, iy, true});
        return pieces;
    }
    const float gap = _height * 0.3f;
    // The cells share the width left after n - 1 gaps. At width 1, height 0.12 and 5 cells, each
    // is 0.1632 wide; a fraction of 0.5 fills two and half of the third.
    const float cell = (2.0f * ix - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float x0 = -ix + static_cast<float>(i) * (cell + gap);
        if (x0 >= right) break;
        pieces.push_back({x0, -iy, std::min(x0 + cell, right), iy, true});
    }
    return pieces;
}

bc::Color WorldBar::ShownBackColor() const {
    if (const ProgressBar* bar = GetComponent<ProgressBar>()) return bar->BackColor();
    return _backColor;
}

}  // namespace bc
