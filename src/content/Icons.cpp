/*
 * Draws the icons from geometry instead of loading image files. Each icon is a set of yes/no tests
 * on points of a unit square with y pointing up: some tests add area, others cut it away.
 * Rasterising asks those tests about a grid of sample points in each pixel, turns the share of
 * hits into one byte of coverage, and hands the finished mask to the sprite library under the
 * icon's name. A lookup of the first icon's name keeps a repeated call from drawing the set again.
 */
#include "content/Icons.h"

#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace bc::content {

namespace {

constexpr int IconSize = 64;
constexpr int Samples = 4;  // per axis, for smooth edges

struct P {
    float x, y;
};

using Shape = std::function<bool(P)>;

// Captures by value, as the other shapes do, because the returned test outlives the arguments it
// was built from.
Shape Disc(P c, float r) {
    return [=](P p) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) <= r * r; };
}
// `lo` must be the lower left corner and `hi` the upper right; swapped corners give a box that
// contains nothing.
Shape Box(P lo, P hi) { return [=](P p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }; }
/// A thick segment from a to b with round ends.
Shape Capsule(P a, P b, float r) {
    return [=](P p) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len2 = dx * dx + dy * dy;
        // `t` is how far along the segment the point's projection falls, 0 at `a` and 1 at `b`.
        // When both ends coincide the division is skipped and the shape becomes a plain disc.
        float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
        // Clamping makes points beyond an end measure their distance to that end, which rounds it.
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
        return ex * ex + ey * ey <= r * r;
    };
}
/// A ring between radii r0 and r1, between angles a0 and a1 (degrees, counter-clockwise from +x).
Shape Arc(P c, float r0, float r1, float a0, float a1) {
    return [=](P p) {
        const float dx = p.x - c.x, dy = p.y - c.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 < r0 * r0 || d2 > r1 * r1) return false;
        float a = std::atan2(dy, dx) * 57.29578f;
        // `atan2` answers from -180 to 180, so an angle below the start is moved up one turn. For
        // an arc from 95 to 405, a point at 30 becomes 390 and is inside, while one at 70 becomes
        // 430 and falls in the gap.
        if (a < a0) a += 360.0f;
        return a >= a0 && a <= a1;
    };
}
// Even-odd test: a ray towards +x that crosses the outline an odd number of times started inside.
// Points may run either way round, and the outline may be concave.
Shape Poly(std::vector<P> pts) {
    return [pts = std::move(pts)](P p) {
        bool inside = false;
        // `j` trails `i` and starts at the last point, so the closing edge is tested too.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const P& a = pts[i];
            const P& b = pts[j];
            // The first condition skips edges that do not straddle the point's height, horizontal
            // ones among them, so the division after it cannot be by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

// A point is filled when at least one `add` shape holds it and no `cut` shape does. Order within
// the lists does not matter, and a cut goes through every added shape.
struct Icon {
    std::vector<Shape> add;
    std::vector<Shape> cut;
};

void Register(const char* name, const Icon& icon) {
    std::vector<uint8_t> mask(static_cast<size_t>(IconSize) * IconSize);
    for (int row = 0; row < IconSize; ++row)
        for (int col = 0; col < IconSize; ++col) {
            int hits = 0;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    // y up in the drawing; rows are stored from the top.
                    const P p{(static_cast<float>(col) + (static_cast<float>(sx) + 0.5f) / Samples) / IconSize,
                              1.0f - (static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / Samples) / IconSize};
                    const bool in = std::any_of(icon.add.begin(), icon.add.end(), [&](const Shape& s) { return s(p); }) &&
                                    std::none_of(icon.cut.begin(), icon.cut.end(), [&](const Shape& s) { return s(p); });
                    hits += in ? 1 : 0;
                }
            // Sixteen samples give 17 levels of coverage: 8 hits become 127 and 16 become 255.
            mask[static_cast<size_t>(row) * IconSize + static_cast<size_t>(col)] =
                static_cast<uint8_t>(hits * 255 / (Samples * Samples));
        }
    SpriteLibrary::Register(name, IconSize, std::move(mask));
}

// The box and the horn overlap between x 0.28 and 0.3, so no seam shows. Both end at x 0.5,
// leaving the right half for the waves or the cross.
Icon Speaker() {
    return {{Box({0.14f, 0.38f}, {0.3f, 0.62f}), Poly({{0.28f, 0.38f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.28f, 0.62f}})}, {}};
}

}  // namespace

void RegisterIcons() {
    // This one name stands for the whole set, so it must stay among the icons registered below.
    if (SpriteLibrary::Find("icon-helm")) return;
    Register("icon-helm", {{Arc({0.5f, 0.42f}, 0.0f, 0.34f, 0.0f, 180.0f), Box({0.12f, 0.3f}, {0.88f, 0.42f}),
                            Box({0.44f, 0.3f}, {0.56f, 0.62f}), Poly({{0.44f, 0.76f}, {0.5f, 0.92f}, {0.56f, 0.76f}})},
                           {Box({0.22f, 0.3f}, {0.4f, 0.4f}), Box({0.6f, 0.3f}, {0.78f, 0.4f})}});
    // The neck cut's upper corners lie on the outline: halfway from (0.34, 0.88) to (0.5, 0.8) is
    // (0.42, 0.84).
    Register("icon-armor", {{Poly({{0.1f, 0.78f}, {0.34f, 0.88f}, {0.5f, 0.8f}, {0.66f, 0.88f}, {0.9f, 0.78f},
                                   {0.8f, 0.56f}, {0.74f, 0.6f}, {0.72f, 0.12f}, {0.28f, 0.12f}, {0.26f, 0.6f},
                                   {0.2f, 0.56f}})},
                            {Poly({{0.42f, 0.84f}, {0.5f, 0.7f}, {0.58f, 0.84f}})}});
    Register("icon-boots", {{Box({0.2f, 0.3f}, {0.44f, 0.86f}), Capsule({0.26f, 0.22f}, {0.7f, 0.22f}, 0.1f),
                             Box({0.56f, 0.12f}, {0.82f, 0.28f}), Box({0.16f, 0.78f}, {0.48f, 0.88f})},
                            {}});
    // The small cut shares the disc's centre, turning it into a ring-shaped clasp.
    Register("icon-cape", {{Poly({{0.34f, 0.86f}, {0.66f, 0.86f}, {0.86f, 0.12f}, {0.62f, 0.18f}, {0.5f, 0.1f},
                                  {0.38f, 0.18f}, {0.14f, 0.12f}}),
                            Disc({0.5f, 0.86f}, 0.08f)},
                           {Disc({0.5f, 0.86f}, 0.035f)}});
    // One cut across the full width splits all three bars at the same height.
    Register("icon-bracers", {{Capsule({0.18f, 0.3f}, {0.18f, 0.7f}, 0.12f), Capsule({0.5f, 0.3f}, {0.5f, 0.7f}, 0.12f),
                               Capsule({0.82f, 0.3f}, {0.82f, 0.7f}, 0.12f)},
                              {Box({0.0f, 0.47f}, {1.0f, 0.53f})}});
    Register("icon-sword", {{Poly({{0.78f, 0.9f}, {0.9f, 0.78f}, {0.38f, 0.3f}, {0.3f, 0.38f}}),
                             Capsule({0.18f, 0.42f}, {0.42f, 0.18f}, 0.05f), Capsule({0.3f, 0.3f}, {0.14f, 0.14f}, 0.045f),
                             Disc({0.11f, 0.11f}, 0.06f)},
                            {}});
    Register("icon-scythe", {{Capsule({0.3f, 0.08f}, {0.6f, 0.9f}, 0.04f), Arc({0.36f, 0.6f}, 0.22f, 0.34f, 20.0f, 95.0f),
                              Poly({{0.58f, 0.82f}, {0.66f, 0.9f}, {0.12f, 0.6f}})},
                             {}});
    Register("icon-bow", {{Arc({0.28f, 0.5f}, 0.34f, 0.42f, -72.0f, 72.0f), Capsule({0.41f, 0.1f}, {0.41f, 0.9f}, 0.015f),
                           Capsule({0.12f, 0.5f}, {0.84f, 0.5f}, 0.025f), Poly({{0.82f, 0.42f}, {0.94f, 0.5f}, {0.82f, 0.58f}})},
                          {}});
    Register("icon-club", {{Capsule({0.2f, 0.16f}, {0.46f, 0.48f}, 0.06f), Capsule({0.5f, 0.52f}, {0.74f, 0.78f}, 0.16f),
                            Disc({0.86f, 0.76f}, 0.05f), Disc({0.62f, 0.88f}, 0.05f)},
                           {}});
    Icon on = Speaker();
    on.add.push_back(Arc({0.5f, 0.5f}, 0.16f, 0.22f, -45.0f, 45.0f));
    on.add.push_back(Arc({0.5f, 0.5f}, 0.3f, 0.36f, -45.0f, 45.0f));
    Register("icon-sound-on", on);
    Icon off = Speaker();
    off.add.push_back(Capsule({0.62f, 0.36f}, {0.88f, 0.64f}, 0.04f));
    off.add.push_back(Capsule({0.62f, 0.64f}, {0.88f, 0.36f}, 0.04f));
    Register("icon-sound-off", off);

    // The settings menu's button: a wheel with eight teeth around a hole.
    Icon gear{{Disc({0.5f, 0.5f}, 0.31f)}, {Disc({0.5f, 0.5f}, 0.13f)}};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
        const float s = std::sin(a), k = std::cos(a);
        // Turns a tooth's own axes, outward and sideways, by `a` and moves them to the centre. For
        // `i` = 2, a quarter turn, `at(0.44f, 0.055f)` lands at (0.445, 0.94).
        auto at = [&](float along, float across) { return P{0.5f + k * along - s * across, 0.5f + s * along + k * across}; };
        // Teeth start at 0.25, inside the wheel's radius of 0.31, so they join it without a gap,
        // yet stay clear of the hole at 0.13.
        gear.add.push_back(Poly({at(0.25f, -0.07f), at(0.44f, -0.055f), at(0.44f, 0.055f), at(0.25f, 0.07f)}));
    }
    Register("icon-gear", gear);
    // A phone with a screen and a button; shaking marks at its sides when on, a slash when off.
    const Icon phone{{Box({0.33f, 0.14f}, {0.67f, 0.86f})}, {Box({0.39f, 0.28f}, {0.61f, 0.78f}), Disc({0.5f, 0.21f}, 0.03f)}};
    Icon shaking = phone;
    for (const float side : {-1.0f, 1.0f}) {
        const float x = 0.5f + side * 0.27f, out = x + side * 0.06f;
        const P zigzag[] = {{x, 0.3f}, {out, 0.4f}, {x, 0.5f}, {out, 0.6f}, {x, 0.7f}};
        // Neighbouring strokes share a point, and their round ends fill the corner between them.
        for (int i = 1; i < 5; ++i) shaking.add.push_back(Capsule(zigzag[i - 1], zigzag[i], 0.025f));
    }
    Register("icon-vibration-on", shaking);
    Icon still = phone;
    still.add.push_back(Capsule({0.16f, 0.88f}, {0.84f, 0.12f}, 0.04f));
    // A clear line each side of the slash, so it reads over the phone.
    for (const float side : {-1.0f, 1.0f}) {
        // The offset is square to the slash and about 0.075 long. With a radius of 0.03 the cut
        // begins about 0.045 from the slash's middle line, just past its half width of 0.04; a
        // shorter offset or wider cut would eat into the slash itself.
        const P d{side * 0.056f, side * 0.05f};
        still.cut.push_back(Capsule({0.16f + d.x, 0.88f + d.y}, {0.84f + d.x, 0.12f + d.y}, 0.03f));
    }
    Register("icon-vibration-off", still);
    // Restart: a circling arrow with its head at the open end.
    Register("icon-restart", {{Arc({0.5f, 0.48f}, 0.23f, 0.33f, 95.0f, 405.0f),
                               Poly({{0.606f, 0.77f}, {0.783f, 0.763f}, {0.613f, 0.593f}})},
                              {}});
    // Privacy: a shield with a keyhole.
    Register("icon-privacy", {{Poly({{0.5f, 0.92f}, {0.84f, 0.8f}, {0.8f, 0.45f}, {0.5f, 0.08f}, {0.2f, 0.45f}, {0.16f, 0.8f}})},
                              {Disc({0.5f, 0.58f}, 0.08f), Poly({{0.46f, 0.55f}, {0.54f, 0.55f}, {0.57f, 0.32f}, {0.43f, 0.32f}})}});
}

}  // namespace bc::content
