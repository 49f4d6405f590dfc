#include "platform/graphics/OutlineTiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bc {
namespace {

// The marked tiles as rows of '#' and '.', the top row first.
std::string Picture(const OutlineTiles& t) {
    std::string s;
    for (int r = 0; r < t.Rows(); ++r) {
        for (int c = 0; c < t.Cols(); ++c) s += t.Marked(c, r) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(OutlineTiles, PixelsMarkTheTilesTheyFallInCutToTheWindow) {
    OutlineTiles t;
    t.Reset(200, 130, 64);  // 4 x 3 tiles from the top left, the last column and bottom row cut short
    ASSERT_EQ(t.Cols(), 4);
    ASSERT_EQ(t.Rows(), 3);
    EXPECT_TRUE(t.None());
    t.MarkPixels(63.0f, 64.0f, 64.0f, 64.0f);  // on the seam between two tiles (y up, from the bottom)
    EXPECT_EQ(Picture(t), "....\n##..\n....\n");
    t.MarkPixels(195.0f, -50.0f, 400.0f, 10.0f);  // reaching out past the right and the bottom
    EXPECT_EQ(Picture(t), "....\n##.#\n...#\n");
    t.MarkPixels(-30.0f, 500.0f, 20.0f, 600.0f);  // wholly outside
    t.MarkPixels(200.0f, 0.0f, 300.0f, 10.0f);
    EXPECT_EQ(Picture(t), "....\n##.#\n...#\n");
    EXPECT_FALSE(t.None());
    EXPECT_FALSE(t.All());
}

TEST(OutlineTiles, RectsCoverEachSideOnceJoinedAlongRowsAndDown) {
    OutlineTiles t;
    t.Reset(200, 130, 64);
    t.MarkPixels(0.0f, 0.0f, 100.0f, 100.0f);  // the two left columns, all three rows
    t.MarkPixels(199.0f, 129.0f, 199.0f, 129.0f);  // the top right tile
    std::vector<PixelRect> marked, plain;
    t.Rects(true, marked);
    t.Rects(false, plain);
    EXPECT_EQ(marked, (std::vector<PixelRect>{{0, 0, 128, 130}, {192, 66, 200, 130}}));
    EXPECT_EQ(plain, (std::vector<PixelRect>{{128, 66, 192, 130}, {128, 0, 200, 66}}));
    // Every pixel of the window in exactly one rectangle of the two lists.
    std::vector<int> covered(200 * 130, 0);
    for (const auto* list : {&marked, &plain})
        for (const PixelRect& r : *list)
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) ++covered[static_cast<size_t>(y * 200 + x)];
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 200 * 130);
}

// A camera above the ground looking down the z axis at a slant, as the game's does.
glm::mat4 ViewProj() {
    return glm::perspective(glm::radians(50.0f), 1280.0f / 720.0f, 0.1f, 100.0f) *
           glm::lookAt(glm::vec3(0.0f, 10.0f, -8.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(OutlineTiles, SpheresMarkTheTilesTheirPictureCanReach) {
    const glm::mat4 vp = ViewProj();
    const struct {
        const char* what;
        glm::vec3 centre;
        float radius;
        bool anyTile, everyTile;
    } cases[] = {
        {"a unit in the middle", {0.0f, 0.5f, 0.0f}, 1.0f, true, false},
        {"a unit half off the side", {10.6f, 0.5f, 0.0f}, 1.0f, true, false},
        {"a unit wholly off to the side", {40.0f, 0.5f, 0.0f}, 1.0f, false, false},
        {"a unit behind the camera", {0.0f, 10.0f, -20.0f}, 1.0f, false, false},
        {"a unit across the eye's plane", {0.0f, 10.0f, -8.5f}, 1.0f, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutlineTiles t;
        t.Reset(1280, 720, 64);
        t.MarkSphere(vp, c.centre, c.radius, 3.0f);
        EXPECT_EQ(!t.None(), c.anyTile);
        EXPECT_EQ(t.All(), c.everyTile);
        // Each point of the sphere that shows falls in a marked tile, and so do the pixels
        // within the growth around it.
        for (int i = 0; i < 2000; ++i) {
            const float a = static_cast<float>(i) * 2.39996f, z = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 2000.0f;
            const float s = std::sqrt(1.0f - z * z);
            const glm::vec4 p = vp * glm::vec4(c.centre + c.radius * glm::vec3(s * std::cos(a), s * std::sin(a), z), 1.0f);
            if (p.w <= 0.0f) continue;
            for (const glm::vec2 off : {glm::vec2(-3.0f, 0.0f), glm::vec2(3.0f, 0.0f), glm::vec2(0.0f, -3.0f), glm::vec2(0.0f, 3.0f)}) {
                const float x = (p.x / p.w + 1.0f) * 640.0f + off.x, y = (p.y / p.w + 1.0f) * 360.0f + off.y;
                if (x < 0.0f || y < 0.0f || x >= 1280.0f || y >= 720.0f) continue;
                EXPECT_TRUE(t.Marked(static_cast<int>(x) / 64, static_cast<int>(720.0f - y) / 64)) << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace bc
