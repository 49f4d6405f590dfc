#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bc {
namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

struct Hud {
    RectTransform* corner = nullptr;   // 100x50, 20 px in from the top-right corner
    RectTransform* centre = nullptr;   // 200x100 in the middle
    RectTransform* bottomBar = nullptr;  // stretched along the bottom, 10 px margins, 40 high
    RectTransform* inBar = nullptr;      // a child at the bar's right end
};

Hud BuildHud(test::TestWorld& world) {
    Hud hud;
    world.Build([&](Scene& scene) {
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        hud.corner = &scene.CreateObject("Corner", &root.GetTransform()).AddComponent<RectTransform>();
        hud.corner->Set({1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50});
        hud.centre = &scene.CreateObject("Centre", &root.GetTransform()).AddComponent<RectTransform>();
        hud.centre->SetSizeDelta({200, 100});
        GameObject& bar = scene.CreateObject("Bar", &root.GetTransform());
        hud.bottomBar = &bar.AddComponent<RectTransform>();
        hud.bottomBar->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 40});
        // A plain object between two elements only groups them.
        GameObject& group = scene.CreateObject("Group", &bar.GetTransform());
        hud.inBar = &scene.CreateObject("InBar", &group.GetTransform()).AddComponent<RectTransform>();
        hud.inBar->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {30, 30});
    });
    return hud;
}

TEST(RectTransform, AnchorsHoldAcrossWindowSizes) {
    test::TestWorld world;
    const Hud hud = BuildHud(world);

    // The reference size itself.
    ExpectRect(hud.corner->ScreenRect(1280, 720), 1160, 20, 100, 50);
    ExpectRect(hud.centre->ScreenRect(1280, 720), 540, 310, 200, 100);
    ExpectRect(hud.bottomBar->ScreenRect(1280, 720), 10, 670, 1260, 40);
    ExpectRect(hud.inBar->ScreenRect(1280, 720), 1240, 675, 30, 30);

    // 1.5 times larger: everything scales with the height.
    ExpectRect(hud.corner->ScreenRect(1920, 1080), 1740, 30, 150, 75);
    ExpectRect(hud.centre->ScreenRect(1920, 1080), 810, 465, 300, 150);
    ExpectRect(hud.bottomBar->ScreenRect(1920, 1080), 15, 1005, 1890, 60);

    // A wide window of the same height: sizes stay, the corner stays in its corner, the centre
    // in the centre, the stretched bar grows.
    ExpectRect(hud.corner->ScreenRect(2400, 720), 2280, 20, 100, 50);
    ExpectRect(hud.centre->ScreenRect(2400, 720), 1100, 310, 200, 100);
    ExpectRect(hud.bottomBar->ScreenRect(2400, 720), 10, 670, 2380, 40);
}

TEST(RectTransform, TransformOffsetAndScaleApplyAboutThePivot) {
    test::TestWorld world;
    const Hud hud = BuildHud(world);
    // Local position adds in reference pixels (y up); local scale grows the rect about its pivot
    // and carries its children along.
    hud.centre->GetTransform().SetLocalPosition({10, 20, 0});
    ExpectRect(hud.centre->ScreenRect(1920, 1080), 825, 435, 300, 150);
    hud.centre->GetTransform().SetLocalPosition({});
    hud.centre->GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(hud.centre->ScreenRect(1280, 720), 440, 260, 400, 200);
    EXPECT_FLOAT_EQ(hud.centre->PixelScale(1280, 720), 2.0f);

    hud.bottomBar->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // Bar: pivot at its bottom centre (640, 710); the child at its right end moves in with it.
    ExpectRect(hud.bottomBar->ScreenRect(1280, 720), 325, 690, 630, 20);
    ExpectRect(hud.inBar->ScreenRect(1280, 720), 940, 692.5f, 15, 15);
}

TEST(Canvas, LayoutListsActiveElementsInDrawOrderMatchingScreenRect) {
    test::TestWorld world;
    const Hud hud = BuildHud(world);
    // A second canvas with a lower sort order draws first even though it was made later.
    RectTransform* back = nullptr;
    world.Build([&](Scene& scene) {
        GameObject& root = scene.CreateObject("Back");
        root.AddComponent<Canvas>().SetSortOrder(-1);
        back = &scene.CreateObject("Panel", &root.GetTransform()).AddComponent<RectTransform>();
    });
    hud.centre->GetGameObject().SetActive(false);

    const std::vector<UiNode> nodes = Canvas::Layout(world.GetScene(), 1920, 1080);
    std::vector<RectTransform*> order;
    for (const UiNode& n : nodes) {
        order.push_back(n.rect);
        const Rect direct = n.rect->ScreenRect(1920, 1080);
        ExpectRect(n.screen, direct.x, direct.y, direct.width, direct.height);
        EXPECT_FLOAT_EQ(n.pixelScale, 1.5f);
    }
    EXPECT_EQ(order, (std::vector<RectTransform*>{back, hud.corner, hud.bottomBar, hud.inBar}));
}

TEST(Canvas, ScaleFactorBlendsWidthAndHeight) {
    test::TestWorld world;
    Canvas& canvas = world.Create("Canvas").AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(2560, 720), 1.0f);
    canvas.SetMatchWidthOrHeight(0.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(2560, 720), 2.0f);
    canvas.SetMatchWidthOrHeight(0.5f);
    EXPECT_NEAR(canvas.ScaleFactor(2560, 720), std::sqrt(2.0f), 1e-5f);
    // A broken reference or a minimised window does not divide by zero.
    canvas.SetReferenceResolution({0, 0});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(0, 0), 1.0f);
}

TEST(Canvas, ExpandKeepsTheWholeReferenceOnScreenAtEveryAspect) {
    test::TestWorld world;
    Canvas& canvas = world.Create("Canvas").AddComponent<Canvas>();
    canvas.SetMatchMode(ScreenMatchMode::Expand);
    canvas.SetReferenceResolution({720, 720});
    canvas.SetMatchWidthOrHeight(0.3f);  // ignored in this mode
    const struct {
        float w, h, scale;
    } cases[] = {
        {360, 780, 0.5f},     // 9:19.5 portrait: by the width
        {405, 720, 0.5625f},  // 9:16 portrait
        {720, 720, 1.0f},     {720, 405, 0.5625f},  // landscape: by the height
        {1280, 720, 1.0f},    {1680, 720, 1.0f},    // 21:9
        {2560, 1440, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const float s = canvas.ScaleFactor(c.w, c.h);
        EXPECT_FLOAT_EQ(s, c.scale);
        EXPECT_LE(720 * s, c.w + 1e-3f);
        EXPECT_LE(720 * s, c.h + 1e-3f);
    }
    canvas.SetReferenceResolution({0, 0});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(640, 720), 0.5f) << "a broken reference counts as 1280x720";
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(0, 720), 1.0f);
}

}  // namespace
}  // namespace bc
