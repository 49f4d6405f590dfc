// The game's screens at every window shape from a tall phone held upright to an ultra-wide
// monitor: the HUD's elements stay apart, on screen and readable, and so do the lose window's.

#include "content/Levels.h"
#include "content/Scenes.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenPlacement.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"
#include "ui/SettingsMenu.h"

#include "ui/CanvasesManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <utility>
#include <string>
#include <vector>

namespace bc {

// Window pixels, for the failure messages.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ") " << r.width << "x" << r.height;
}

namespace {

struct WindowShape {
    const char* name;
    float width, height;
};

// The 16:9 and 21:9 shapes come in two sizes, so the pixel scale is tried apart from the aspect:
// 720x405 and 1280x720 are both about 1.78 wide to 1 high. A layout that fits by aspect alone but
// breaks in a small window fails on the smaller one.
const WindowShape Shapes[] = {
    {"9:19.5 portrait", 360, 780}, {"9:16 portrait", 405, 720}, {"3:4 portrait", 540, 720},
    {"square", 720, 720},          {"4:3", 960, 720},           {"16:9 small", 720, 405},
    {"16:9", 1280, 720},           {"21:9", 1680, 720},         {"21:9 large", 3440, 1440},
};

// The smallest line a player can still read, in window pixels.
constexpr float MinTextPixels = 12.0f;

// The comparisons are strict, so rectangles that merely touch do not overlap: if a ends at x = 10
// and b starts at 10, then b.x < a.XMax() is 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

// Edges may lie on the window's border. The tolerance of a thousandth of a pixel absorbs float
// rounding: in a 360-pixel window a right edge at 360.0005 passes and one at 360.01 does not.
bool Inside(const Rect& r, const WindowShape& shape) {
    constexpr float eps = 1e-3f;
    return r.x >= -eps && r.y >= -eps && r.XMax() <= shape.width + eps && r.YMax() <= shape.height + eps;
}

// Elements that merely group others have none of these components and show nothing themselves.
// Counted as pieces, they would upset the expected numbers and overlap whatever they hold.
bool Draws(const GameObject& go) {
    return go.GetComponent<Image>() || go.GetComponent<Text>() || go.GetComponent<ProgressBar>() ||
           go.GetComponent<Button>();
}

// Every test runs at the smallest and the largest text size.
class ScreenLayout : public ::testing::TestWithParam<float> {
protected:
    // The text scale and both storage paths are set before the scene loads, so whatever reads or
    // writes saved data while loading already works in the temporary folder, and the first layout
    // already uses the tested text size.
    void SetUp() override {
        Canvas::SetTextScale(GetParam());
        SetPersistentDataPath(folder.Path());
        SaveStore::SetStorageLocation(folder.Path());
        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(content::GameScene);
        world.Step();
    }
    // These settings are not members of the fixture and outlive it, so a scale left at the tested
    // extreme would leak into later tests of the same process.
    void TearDown() override {
        Canvas::SetTextScale(1.0f);
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    // Throws instead of returning null, so callers can use the result at once. GoogleTest reports
    // the exception as a failure of that test, with the missing name in the message.
    GameObject& Find(const char* name) {
        GameObject* go = world.GetScene().Find(name);
        if (!go) throw std::runtime_error(std::string("no object ") + name);
        return *go;
    }

    /// Every laid-out element under `canvas` drawn at `shape` must be on screen and readable;
    /// returns the drawn elements that sit directly on the canvas (the screen's own pieces).
    std::vector<UiNode> CheckCanvas(const GameObject& canvas, const WindowShape& shape) {
        std::vector<UiNode> pieces;
        for (const UiNode& node : Canvas::Layout(world.GetScene(), shape.width, shape.height)) {
            const GameObject& go = node.rect->GetGameObject();
            // Layout covers the whole scene. The canvas object itself and elements that belong to
            // another canvas are passed over, so one screen is not blamed for another's pieces.
            if (&go == &canvas || go.GetComponentInParent<Canvas>() != canvas.GetComponent<Canvas>()) continue;
            if (!Draws(go)) continue;
            EXPECT_TRUE(Inside(node.screen, shape)) << go.Name() << " at " << node.screen << " leaves the screen";
            if (const Text* text = go.GetComponent<Text>()) {
                // The font size is in canvas units and pixelScale turns it into window pixels:
                // size 24 at a scale of 0.5 is exactly 12 and passes, size 23 is 11.5 and fails.
                EXPECT_GE(text->FontSize() * node.pixelScale, MinTextPixels) << go.Name() << " is too small to read";
            }
            // Deeper elements are checked above but not returned. A label lies on top of its own
            // button, so returning both would make the callers' overlap checks fail on a correct
            // layout.
            if (go.GetTransform().Parent() == &canvas.GetTransform()) pieces.push_back(node);
        }
        return pieces;
    }

    // Declared before the world and therefore destroyed after it, so the folder still exists while
    // the scene's objects go away.
    test::TempFolder folder;
    test::TestWorld world;
};

TEST_P(ScreenLayout, HudPiecesStayApartOnScreenAtEveryWindowShape) {
    // In a fight level the HUD shows everything it has: the three counters, the health bar, the
    // time label and the wardrobe button.
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.Step();
    ASSERT_TRUE(Find("HealthBar").ActiveInHierarchy());
    const GameObject& hud = Find("HUD");
    for (const WindowShape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<UiNode> pieces = CheckCanvas(hud, shape);
        // The exact count also keeps the pair loops from passing on nothing: with an empty list
        // they would compare no rectangles. Six pieces make 15 pairs, each compared once.
        EXPECT_EQ(pieces.size(), 6u) << "money, gems, minions, health bar, time label, wardrobe button";
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(Overlap(pieces[i].screen, pieces[j].screen))
                    << pieces[i].rect->GetGameObject().Name() << " " << pieces[i].screen << " covers "
                    << pieces[j].rect->GetGameObject().Name() << " " << pieces[j].screen;
    }
}

TEST_P(ScreenLayout, TheWardrobeWindowIsWhollyOnScreenAndReadableAtEveryWindowShape) {
    // No level is entered here; the window opens over the scene as SetUp loaded it.
    CanvasesManager::Instance().SetInventoryWindowState(true);
    world.Step();
    const GameObject& window = Find("WardrobeWindow");
    ASSERT_TRUE(window.ActiveInHierarchy());
    for (const WindowShape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        // The panel is the one drawn element directly on this canvas. Its contents sit deeper, so
        // they are checked for place and text size without being counted.
        EXPECT_EQ(CheckCanvas(window, shape).size(), 1u) << "the panel";
    }
}

TEST_P(ScreenLayout, TheDeveloperOverlayFindsACornerClearOfTheHud) {
    // The F1 overlay's size with its usual lines, and room for longer figures.
    const Vector2 overlay{260, 220};
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.Step();
    for (const WindowShape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<Rect> hud = DrawnUiRects(world.GetScene(), shape.width, shape.height);
        EXPECT_GE(hud.size(), 3u);
        // Room is tight at the extremes: in a window 360 wide the overlay leaves 100 pixels beside
        // it, and in one 405 high it leaves 185 above or below.
        const Vector2 at = PlaceClearOf(hud, overlay, shape.width, shape.height, 10);
        const Rect box{at.x, at.y, overlay.x, overlay.y};
        for (const Rect& r : hud) EXPECT_FALSE(Overlap(box, r)) << box << " covers " << r;
    }
}

TEST_P(ScreenLayout, LoseWindowButtonsAreWhollyOnScreenAndApartAtEveryWindowShape) {
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.Step();
    PlayerStats& stats = *Player::Instance().Stats();
    // Twice the full health is more than enough to defeat the hero, and the following step gives
    // the window a frame to open.
    stats.TakeDamage(stats.MaxHealth() * 2.0f);
    world.Step();
    ASSERT_TRUE(Find("LooseWindow").ActiveInHierarchy());
    const GameObject& screen = Find("LoseScreen");
    const RectTransform& home = *Find("HomeButton").GetComponent<RectTransform>();
    const RectTransform& restart = *Find("RestartButton").GetComponent<RectTransform>();
    for (const WindowShape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        // The returned pieces are not needed. Both buttons are found by name and measured through
        // ScreenRect, so the test does not depend on how deep under the canvas they sit.
        CheckCanvas(screen, shape);
        const Rect a = home.ScreenRect(shape.width, shape.height);
        const Rect b = restart.ScreenRect(shape.width, shape.height);
        EXPECT_TRUE(Inside(a, shape)) << "Home at " << a;
        EXPECT_TRUE(Inside(b, shape)) << "Restart at " << b;
        EXPECT_FALSE(Overlap(a, b)) << a << " and " << b;
    }
}

TEST_P(ScreenLayout, SettingsMenuOpenOrFoldedStaysApartFromTheHudAtEveryWindowShape) {
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.Step();
    const char* hudPieces[] = {"MoneyCounter", "GemCounter", "MinionCounter", "HealthBar"};
    const char* menuPieces[] = {"MenuButton", "MenuRestartButton", "MenuPrivacyButton", "SettingsRows"};
    // Folded has to come first: both passes share one world, and the switch is flipped once,
    // between them.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "folded");
        if (open) {
            Find("SettingsMenu").GetComponent<SettingsMenu>()->SwitchSettingsMenu();
            // The rectangles are measured after a full second, when the menu has settled, rather
            // than on its way open.
            world.StepSeconds(1.0);
        }
        for (const WindowShape& shape : Shapes) {
            SCOPED_TRACE(shape.name);
            CheckCanvas(Find("HUD"), shape);
            // HUD and menu pieces share one list, so menu pieces are also compared with each
            // other: 5 rectangles and 10 pairs when folded, 8 and 28 when open.
            std::vector<std::pair<const char*, Rect>> rects;
            for (const char* name : hudPieces)
                rects.emplace_back(name, Find(name).GetComponent<RectTransform>()->ScreenRect(shape.width, shape.height));
            // Folded, the restart and privacy buttons hide behind the gear and the panel is off.
            for (const char* name : open ? std::span(menuPieces) : std::span(menuPieces).first(1))
                rects.emplace_back(name, Find(name).GetComponent<RectTransform>()->ScreenRect(shape.width, shape.height));
            // Open, the panel's rows stand one under the other inside it.
            if (open) {
                const Transform& panel = Find("SettingsRows").GetTransform();
                const Rect box = panel.GetGameObject().GetComponent<RectTransform>()->ScreenRect(shape.width, shape.height);
                // Filled in child order, so rows[i] belongs to panel.GetChild(i); the failure
                // messages rely on that to name the row.
                std::vector<Rect> rows;
                for (const Transform* row : panel.Children())
                    rows.push_back(row->GetGameObject().GetComponent<RectTransform>()->ScreenRect(shape.width, shape.height));
                for (size_t i = 0; i < rows.size(); ++i) {
                    EXPECT_TRUE(rows[i].x >= box.x && rows[i].y >= box.y && rows[i].XMax() <= box.XMax() && rows[i].YMax() <= box.YMax())
                        << panel.GetChild(static_cast<int>(i))->GetGameObject().Name() << " sticks out of the panel";
                    for (size_t j = i + 1; j < rows.size(); ++j)
                        EXPECT_FALSE(Overlap(rows[i], rows[j])) << panel.GetChild(static_cast<int>(i))->GetGameObject().Name() << " covers "
                                                                << panel.GetChild(static_cast<int>(j))->GetGameObject().Name();
                }
            }
            for (size_t i = 0; i < rects.size(); ++i) {
                EXPECT_TRUE(Inside(rects[i].second, shape)) << rects[i].first << " at " << rects[i].second;
                for (size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(Overlap(rects[i].second, rects[j].second))
                        << rects[i].first << " " << rects[i].second << " covers " << rects[j].first << " " << rects[j].second;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextScale, ScreenLayout, ::testing::Values(Canvas::MinTextScale, Canvas::MaxTextScale),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Adding half before the cut rounds to the nearest percent: a product
                             // of 114.99999 becomes 115.49999 and gives "Text115", not "Text114".
                             // GoogleTest needs the names to be distinct and made of letters,
                             // digits and underscores.
                             return "Text" + std::to_string(static_cast<int>(info.param * 100.0f + 0.5f));
                         });

}  // namespace
}  // namespace bc
