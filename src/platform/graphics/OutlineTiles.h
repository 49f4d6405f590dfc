#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bc {

/// A rectangle of window pixels, x0..x1 by y0..y1 (the ends excluded), y up as in OpenGL.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The window cut into square tiles, each known to hold no outline pixel or perhaps one: the
/// screen-space outlines are drawn over the tiles that may, the plain scaled-up world over the
/// rest. A tile is marked when the picture of an outlined thing's bounding sphere, grown by the
/// outline's reach, touches it.
class OutlineTiles {
public:
    void Reset(int width, int height, int tile) {
        _width = std::max(width, 0);
        _height = std::max(height, 0);
        _tile = std::max(tile, 1);
        _cols = (_width + _tile - 1) / _tile;
        _rows = (_height + _tile - 1) / _tile;
        _marked.assign(static_cast<size_t>(_cols) * static_cast<size_t>(_rows), 0);
        _count = 0;
    }

    /// Marks the tiles that the pixels from x0..x1 by y0..y1 (window pixels, their ends included)
    /// fall in; the part outside the window is left out.
    void MarkPixels(float x0, float y0, float x1, float y1) {
        if (!(x1 >= 0.0f && y1 >= 0.0f && x0 < static_cast<float>(_width) && y0 < static_cast<float>(_height))) return;
        const auto tileOf = [&](float p, int count) {
            return std::clamp(static_cast<int>(std::floor(std::max(p, 0.0f) / static_cast<float>(_tile))), 0, count - 1);
        };
        // The rows count from the top, as the rasteriser's own tiles do: a row's edges are theirs.
        const float h = static_cast<float>(_height);
        const int c0 = tileOf(x0, _cols), c1 = tileOf(x1, _cols), r0 = tileOf(h - y1, _rows), r1 = tileOf(h - y0, _rows);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                uint8_t& m = _marked[static_cast<size_t>(r) * static_cast<size_t>(_cols) + static_cast<size_t>(c)];
                _count += m == 0 ? 1 : 0;
                m = 1;
            }
    }

    /// Marks the tiles the sphere (`centre`, `radius`, in world space) can show in under
    /// `viewProj`, its picture grown by `grow` window pixels on every side. A sphere wholly behind
    /// the eye shows nowhere; one reaching across the eye's plane may show anywhere.
    void MarkSphere(const glm::mat4& viewProj, const glm::vec3& centre, float radius, float grow) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        int behind = 0;
        // The corners of the box around the sphere: their picture holds the sphere's. The box's
        // centre and its three half sides, taken to clip space once.
        const glm::vec4 mid = viewProj * glm::vec4(centre, 1.0f);
        const glm::vec4 sx = viewProj[0] * radius, sy = viewProj[1] * radius, sz = viewProj[2] * radius;
        for (int i = 0; i < 8; ++i) {
            const glm::vec4 c = mid + (i & 1 ? sx : -sx) + (i & 2 ? sy : -sy) + (i & 4 ? sz : -sz);
            if (!(c.w > 1e-6f)) {
                ++behind;
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                const float ndc = std::clamp(c[k] / c.w, -4.0f, 4.0f);
                lo[k] = std::min(lo[k], ndc);
                hi[k] = std::max(hi[k], ndc);
            }
        }
        if (behind == 8) return;
        if (behind > 0) {
            MarkPixels(0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height));
            return;
        }
        const float w = static_cast<float>(_width), h = static_cast<float>(_height);
        MarkPixels((lo[0] + 1.0f) * 0.5f * w - grow, (lo[1] + 1.0f) * 0.5f * h - grow, (hi[0] + 1.0f) * 0.5f * w + grow,
                   (hi[1] + 1.0f) * 0.5f * h + grow);
    }

    bool None() const { return _count == 0; }
    bool All() const { return _count == _marked.size(); }
    /// The share of the tiles marked.
    float Share() const { return _marked.empty() ? 0.0f : static_cast<float>(_count) / static_cast<float>(_marked.size()); }
    /// Whether tile `col` of `row` (counted from the top) is marked.
    bool Marked(int col, int row) const { return _marked[static_cast<size_t>(row) * static_cast<size_t>(_cols) + static_cast<size_t>(col)] != 0; }
    int Cols() const { return _cols; }
    int Rows() const { return _rows; }

    /// The tiles that are `marked` (or not), as few rectangles as runs along the rows give, runs of
    /// one row joined to the same run of the row above; cut to the window.
    void Rects(bool marked, std::vector<PixelRect>& out) const {
        out.clear();
        // Built from the top down (y0..y1 from the window's top edge), turned over at the end.
        for (int r = 0; r < _rows; ++r) {
            const size_t before = out.size();
            for (int c = 0; c < _cols;) {
                if (Marked(c, r) != marked) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < _cols && Marked(end, r) == marked) ++end;
                const PixelRect run{c * _tile, r * _tile, std::min(end * _tile, _width), std::min((r + 1) * _tile, _height)};
                bool joined = false;
                for (size_t i = 0; i < before && !joined; ++i)
                    if (out[i].x0 == run.x0 && out[i].x1 == run.x1 && out[i].y1 == run.y0) {
                        out[i].y1 = run.y1;
                        joined = true;
                    }
                if (!joined) out.push_back(run);
                c = end;
            }
        }
        for (PixelRect& r : out) r = {r.x0, _height - r.y1, r.x1, _height - r.y0};
    }

private:
    int _width = 0, _height = 0, _tile = 1, _cols = 0, _rows = 0;
    std::vector<uint8_t> _marked;
    size_t _count = 0;
};

}  // namespace bc
