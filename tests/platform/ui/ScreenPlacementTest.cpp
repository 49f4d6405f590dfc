/*
 * Checks where a box goes on a 1280x720 screen that already shows other UI, and which UI
 * rectangles count as shown. PlaceClearOf is fed hand-made rectangles, while DrawnUiRects collects
 * them from a small scene with an element for each rule, so either can fail without the other.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenPlacement.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(ScreenPlacement, TakesTheFirstFreeCornerElseTheLeastCovered) {
    // With a margin of 10 the box starts at x 10 or 1280 - 300 - 10 = 970, and at y 10 or 720 -
    // 200 - 10 = 510. The cases fix the order: top right, then bottom right, ahead of bottom left.
    const Vector2 size{300, 200};
    const Rect topLeft{0, 0, 300, 150}, topRight{900, 0, 380, 60}, bottomRight{1100, 600, 180, 120};
    const struct {
        const char* name;
        std::vector<Rect> occupied;
        Vector2 at;
    } cases[] = {
        {"nothing on screen", {}, {970, 10}},
        {"counters at the top left", {topLeft}, {970, 10}},
        {"a bar at the top right", {topLeft, topRight}, {970, 510}},
        {"both right corners taken", {topLeft, topRight, bottomRight}, {10, 510}},
        // Every corner touched: the bottom left covers 10x10 of the small box, less than the others.
        {"no corner free",
         {{0, 0, 1280, 100}, {1200, 0, 80, 720}, {300, 700, 20, 20}},
         {10, 510}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 at = PlaceClearOf(c.occupied, size, 1280, 720, 10);
        EXPECT_FLOAT_EQ(at.x, c.at.x);
        EXPECT_FLOAT_EQ(at.y, c.at.y);
    }
}

TEST(ScreenPlacement, DrawnRectsLeaveOutBackdropsEmptyTextsAndHiddenElements) {
    test::TestWorld world;
    world.Build([](Scene& scene) {
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        auto element = [&](const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 size) -> GameObject& {
            GameObject& go = scene.CreateObject(name, &root.GetTransform());
            go.AddComponent<RectTransform>().Set(anchorMin, anchorMax, {0, 1}, {}, size);
            return go;
        };
        element("Backdrop", {0, 0}, {1, 1}, {}).AddComponent<Image>();
        element("Icon", {0, 1}, {0, 1}, {40, 40}).AddComponent<Image>();
        element("Blank", {0.5f, 1}, {0.5f, 1}, {40, 40}).AddComponent<Text>();
        element("Off", {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}).AddComponent<Image>().SetEnabled(false);
        element("Hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}).AddComponent<Image>();
        scene.Find("Hidden")->SetActive(false);
        // Anchored to the right edge with its pivot on its own left side, the label starts at x
        // 1280. The elements that must be left out in the middle would start at 640.
        element("Label", {1, 1}, {1, 1}, {40, 40}).AddComponent<Text>().SetText("7");
    });
    const std::vector<Rect> rects = DrawnUiRects(world.GetScene(), 1280, 720);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0].x, 0.0f) << "the icon";
    EXPECT_FLOAT_EQ(rects[1].x, 1280.0f) << "the label";
}

}  // namespace
}  // namespace bc
