#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace bc {

/// The farthest from `eye` that a point of a box (`lo`..`hi` in its own space, placed by the affine
/// `model`) can be while it is in the view of `viewProj` and below `top` on the screen (normalised
/// device y, -1 at the bottom, 1 at the top). -1 when no part of the box is there. The box and
/// that part of the view are both convex; the farthest point of their overlap is one of its
/// corners, and every corner is an end of an edge of one of them cut to the other.
inline float FarthestInView(const glm::mat4& viewProj, float top, const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi,
                            const glm::vec3& eye) {
    const glm::dmat4 vp(viewProj), m(model);
    if (std::fabs(glm::determinant(glm::dmat3(m))) < 1e-12) return -1.0f;
    const glm::dmat4 fromClip = glm::inverse(vp), toBox = glm::inverse(m);
    const glm::dmat4 t = glm::transpose(vp);
    // The view's six sides, facing in: left, right, bottom, the cut at `top`, near, far.
    const glm::dvec4 sides[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] * static_cast<double>(top) - t[1], t[3] + t[2], t[3] - t[2]};
    glm::dvec3 view[8], box[8];
    for (int i = 0; i < 8; ++i) {
        const glm::dvec4 c = fromClip * glm::dvec4(i & 1 ? 1.0 : -1.0, i & 2 ? static_cast<double>(top) : -1.0, i & 4 ? 1.0 : -1.0, 1.0);
        view[i] = glm::dvec3(c) / c.w;
        box[i] = glm::dvec3(m * glm::dvec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0));
    }
    const glm::dvec3 e(eye);
    double farthest = -1.0;
    const auto reach = [&](const glm::dvec3& a, const glm::dvec3& b, double from, double to) {
        if (from > to) return;
        farthest = std::max({farthest, glm::length(a + (b - a) * from - e), glm::length(a + (b - a) * to - e)});
    };
    // The twelve edges of a box-shaped solid whose corner i has bit 1, 2, 4 for its x, y, z side.
    const auto edges = [](auto&& each) {
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(i & bit)) each(i, i | bit);
    };
    // The box's edges cut to the view.
    edges([&](int i, int j) {
        double from = 0.0, to = 1.0;
        for (const glm::dvec4& s : sides) {
            const double da = glm::dot(glm::dvec3(s), box[i]) + s.w, db = glm::dot(glm::dvec3(s), box[j]) + s.w;
            if (da < 0.0 && db < 0.0) return;
            if (da < 0.0) from = std::max(from, da / (da - db));
            else if (db < 0.0) to = std::min(to, da / (da - db));
        }
        reach(box[i], box[j], from, to);
    });
    // The view's edges cut to the box, in its own space (where it is lo..hi on each axis).
    const glm::dvec3 low(lo), high(hi);
    edges([&](int i, int j) {
        const glm::dvec3 a(toBox * glm::dvec4(view[i], 1.0)), b(toBox * glm::dvec4(view[j], 1.0));
        double from = 0.0, to = 1.0;
        for (int k = 0; k < 3; ++k) {
            const double d = b[k] - a[k];
            if (std::fabs(d) < 1e-12) {
                if (a[k] < low[k] || a[k] > high[k]) return;
                continue;
            }
            double enter = (low[k] - a[k]) / d, leave = (high[k] - a[k]) / d;
            if (enter > leave) std::swap(enter, leave);
            from = std::max(from, enter);
            to = std::min(to, leave);
        }
        reach(view[i], view[j], from, to);
    });
    return static_cast<float>(farthest);
}

/// How many rows from the bottom of a `rows`-high view show no part of the box farther than
/// `within` from `eye`: where fog starts at that distance, those rows of the box have none.
inline int FogFreeRows(const glm::mat4& viewProj, int rows, const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi,
                       const glm::vec3& eye, float within) {
    const auto clear = [&](int n) {
        return n == 0 || FarthestInView(viewProj, 2.0f * static_cast<float>(n) / static_cast<float>(rows) - 1.0f, model, lo, hi, eye) <= within;
    };
    if (rows <= 0 || clear(rows)) return std::max(rows, 0);
    int good = 0, bad = rows;  // clear(good), not clear(bad)
    while (bad - good > 1) {
        const int mid = (good + bad) / 2;
        (clear(mid) ? good : bad) = mid;
    }
    return good;
}

}  // namespace bc
