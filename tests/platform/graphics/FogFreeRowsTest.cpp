#include "platform/graphics/FogFreeRows.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace bc {
namespace {

const glm::vec3 kEye{0.0f, 12.0f, -9.0f};

glm::mat4 ViewProj(const glm::vec3& eye, const glm::vec3& at, float aspect) {
    return glm::perspective(glm::radians(50.0f), aspect, 0.1f, 100.0f) * glm::lookAt(eye, at, {0.0f, 1.0f, 0.0f});
}

bool InView(const glm::mat4& viewProj, float top, const glm::vec3& p) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    return c.w > 0.0f && std::fabs(c.x) <= c.w && c.y >= -c.w && c.y <= top * c.w && std::fabs(c.z) <= c.w;
}

// The farthest point found the plain way: points spread through the box and through the view,
// kept where they lie in both.
float SampledFarthest(const glm::mat4& viewProj, float top, const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi,
                      const glm::vec3& eye) {
    const glm::mat4 fromClip = glm::inverse(viewProj), toBox = glm::inverse(model);
    constexpr int n = 40, steps = 1000;
    float farthest = -1.0f;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            for (int k = 0; k <= n; ++k) {
                const glm::vec3 s(float(i) / n, float(j) / n, float(k) / n);
                const glm::vec3 inBox = glm::vec3(model * glm::vec4(lo + (hi - lo) * s, 1.0f));
                if (InView(viewProj, top, inBox)) farthest = std::max(farthest, glm::length(inBox - eye));
            }
            // Along the ray through this point of the view, evenly in distance.
            const glm::vec2 ndc(float(i) / n * 2.0f - 1.0f, -1.0f + float(j) / n * (top + 1.0f));
            const glm::vec4 a = fromClip * glm::vec4(ndc, -1.0f, 1.0f), b = fromClip * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 near = glm::vec3(a) / a.w, far = glm::vec3(b) / b.w;
            for (int k = 0; k <= steps; ++k) {
                const glm::vec3 inView = near + (far - near) * (float(k) / steps);
                const glm::vec3 local = glm::vec3(toBox * glm::vec4(inView, 1.0f));
                if (glm::all(glm::greaterThanEqual(local, lo)) && glm::all(glm::lessThanEqual(local, hi)))
                    farthest = std::max(farthest, glm::length(inView - eye));
            }
        }
    return farthest;
}

TEST(FogFreeRows, FarthestPointOfABoxInTheViewMatchesSampling) {
    const glm::mat4 id(1.0f);
    const glm::mat4 wide = ViewProj(kEye, {0.0f, 0.0f, 0.0f}, 16.0f / 9.0f);
    const glm::mat4 tall = ViewProj(kEye, {0.0f, 0.0f, 0.0f}, 9.0f / 16.0f);
    const glm::mat4 turned = glm::scale(glm::rotate(glm::translate(id, {2.0f, 1.0f, 3.0f}), 0.8f, glm::normalize(glm::vec3(1, 2, -1))),
                                        {3.0f, 0.5f, 1.5f});
    const struct {
        std::string name;
        glm::mat4 viewProj;
        float top;
        glm::mat4 model;
        glm::vec3 lo, hi;
    } cases[] = {
        {"the ground, whole view", wide, 1.0f, id, {-50.0f, -0.2f, -50.0f}, {50.0f, 0.0f, 50.0f}},
        {"the ground, lower half", wide, 0.0f, id, {-50.0f, -0.2f, -50.0f}, {50.0f, 0.0f, 50.0f}},
        {"the ground, a phone's view", tall, 0.6f, id, {-50.0f, -0.2f, -50.0f}, {50.0f, 0.0f, 50.0f}},
        {"a crate inside the view", wide, 1.0f, id, {-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f}},
        {"a turned, stretched box across an edge", wide, 0.3f, turned, {-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        const float exact = FarthestInView(c.viewProj, c.top, c.model, c.lo, c.hi, kEye);
        const float sampled = SampledFarthest(c.viewProj, c.top, c.model, c.lo, c.hi, kEye);
        ASSERT_GT(sampled, 0.0f) << c.name;
        // Never nearer than a point really there; no farther than the samples' spacing allows.
        EXPECT_GE(exact, sampled - 1e-3f) << c.name;
        EXPECT_LE(exact, sampled * 1.03f) << c.name;
    }
    // A box wholly behind the eye, or flattened to nothing, has no point in the view.
    EXPECT_LT(FarthestInView(wide, 1.0f, glm::translate(id, {0.0f, 14.0f, -30.0f}), {-1, -1, -1}, {1, 1, 1}, kEye), 0.0f);
    EXPECT_LT(FarthestInView(wide, 1.0f, glm::scale(id, {1.0f, 0.0f, 1.0f}), {-1, -1, -1}, {1, 1, 1}, kEye), 0.0f);
}

TEST(FogFreeRows, RowsBelowTheCountStayShortOfTheFogAndTheNextRowReachesIt) {
    const int rows = 540, columns = 960;
    const glm::mat4 viewProj = ViewProj(kEye, {0.0f, 0.0f, 0.0f}, float(columns) / float(rows));
    const glm::mat4 fromClip = glm::inverse(viewProj);
    // A thin ground: the rows are then as many as its top surface allows.
    const glm::vec3 lo{-50.0f, -0.001f, -50.0f}, hi{50.0f, 0.0f, 50.0f};
    // The farthest the ground's top shows in one row of pixels: where the row's pixel centres
    // (its ends farthest) meet the ground.
    const auto rowFarthest = [&](int row) {
        float farthest = 0.0f;
        for (const int column : {0, columns - 1}) {
            const glm::vec2 ndc(2.0f * (float(column) + 0.5f) / float(columns) - 1.0f, 2.0f * (float(row) + 0.5f) / float(rows) - 1.0f);
            const glm::vec4 a = fromClip * glm::vec4(ndc, -1.0f, 1.0f), b = fromClip * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 near = glm::vec3(a) / a.w, far = glm::vec3(b) / b.w;
            const glm::vec3 p = near + (far - near) * (near.y / (near.y - far.y));
            farthest = std::max(farthest, glm::length(p - kEye));
        }
        return farthest;
    };
    for (const float fogStart : {22.0f, 26.0f, 30.0f}) {
        const int clear = FogFreeRows(viewProj, rows, glm::mat4(1.0f), lo, hi, kEye, fogStart);
        ASSERT_GT(clear, 0) << fogStart;
        ASSERT_LT(clear, rows) << fogStart;
        EXPECT_LE(rowFarthest(clear - 1), fogStart) << fogStart;
        EXPECT_GT(rowFarthest(clear + 1), fogStart) << fogStart;
    }
    // Fog beyond the whole view leaves every row clear; fog nearer than the ground leaves none.
    EXPECT_EQ(FogFreeRows(viewProj, rows, glm::mat4(1.0f), lo, hi, kEye, 60.0f), rows);
    EXPECT_EQ(FogFreeRows(viewProj, rows, glm::mat4(1.0f), lo, hi, kEye, 5.0f), 0);
}

}  // namespace
}  // namespace bc
