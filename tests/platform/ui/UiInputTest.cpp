#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace bc {
namespace {

/// A 1280x720 canvas: the lower half is a joystick area; a 200x100 button sits at the centre
/// of the screen (640, 360), above the area's top edge; a second button lies inside the area.
struct Screen {
    test::TestWorld world;
    Joystick* stick = nullptr;
    Button* button = nullptr;
    Button* areaButton = nullptr;
    GameObject* canvas = nullptr;
    int clicks = 0;
    int areaClicks = 0;

    Screen() {
        world.Build([&](Scene& scene) {
            canvas = &scene.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            GameObject& area = scene.CreateObject("StickArea", &canvas->GetTransform());
            area.AddComponent<RectTransform>().Set({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            stick = &area.AddComponent<Joystick>();
            stick->SetRadius(100);
            button = &AddButton(scene, "Button", {0, 0}, {200, 100});
            areaButton = &AddButton(scene, "AreaButton", {-500, -250}, {100, 100});
        });
        button->OnClick.Add([this] { ++clicks; });
        areaButton->OnClick.Add([this] { ++areaClicks; });
        UiInput::Get().SetScreenSize(1280, 720);
    }

    Button& AddButton(Scene& scene, const char* name, Vector2 pos, Vector2 size) {
        GameObject& go = scene.CreateObject(name, &canvas->GetTransform());
        go.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        go.AddComponent<Image>();
        return go.AddComponent<Button>();
    }

    void Tap(float x, float y, int id = 0) {
        UiInput::Get().PointerDown(x, y, id);
        UiInput::Get().PointerUp(x, y, id);
    }
};

TEST(UiInput, ClickFiresOnceOnReleaseInsideTheButton) {
    Screen s;
    UiInput& ui = UiInput::Get();
    ui.PointerDown(640, 360, 0);
    EXPECT_TRUE(s.button->Pressed());
    EXPECT_EQ(s.clicks, 0);
    ui.PointerMove(660, 370, 0);
    ui.PointerUp(660, 370, 0);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button->Pressed());
    // A second release of the same pointer is not another click.
    ui.PointerUp(660, 370, 0);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.stick->Dragging());
}

TEST(UiInput, PressesThatMustNotClick) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> act;
    };
    const Case cases[] = {
        {"released outside",
         [](Screen& s) {
             UiInput::Get().PointerDown(640, 360, 0);
             UiInput::Get().PointerMove(900, 100, 0);
             EXPECT_FALSE(s.button->Pressed());
             UiInput::Get().PointerUp(900, 100, 0);
         }},
        {"not interactable",
         [](Screen& s) {
             s.button->SetInteractable(false);
             s.Tap(640, 360);
         }},
        {"object inactive",
         [](Screen& s) {
             s.button->GetGameObject().SetActive(false);
             s.Tap(640, 360);
         }},
        {"parent inactive",
         [](Screen& s) {
             s.canvas->SetActive(false);
             s.Tap(640, 360);
         }},
        {"deactivated while pressed",
         [](Screen& s) {
             UiInput::Get().PointerDown(640, 360, 0);
             s.button->GetGameObject().SetActive(false);
             UiInput::Get().PointerUp(640, 360, 0);
         }},
        {"cancelled",
         [](Screen&) {
             UiInput::Get().PointerDown(640, 360, 0);
             UiInput::Get().CancelAll();
             UiInput::Get().PointerUp(640, 360, 0);
         }},
        {"pressed elsewhere, released on it",
         [](Screen&) {
             UiInput::Get().PointerDown(100, 100, 0);
             UiInput::Get().PointerUp(640, 360, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        c.act(s);
        EXPECT_EQ(s.clicks, 0);
    }
}

TEST(UiInput, TopmostElementTakesThePress) {
    Screen s;
    // A later sibling over the button is drawn on top and gets the click.
    int topClicks = 0;
    Button* top = nullptr;
    s.world.Build([&](Scene& scene) { top = &s.AddButton(scene, "Top", {50, 0}, {200, 100}); });
    top->OnClick.Add([&] { ++topClicks; });
    s.Tap(700, 360);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(s.clicks, 0);
    // Outside the top one, the lower one still answers.
    s.Tap(560, 360);
    EXPECT_EQ(s.clicks, 1);

    // A non-interactable button on top blocks without clicking.
    top->SetInteractable(false);
    s.Tap(700, 360);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(s.clicks, 1);

    // A child icon counts for its button; a plain image marked as a target blocks.
    top->GetGameObject().SetActive(false);
    GameObject* icon = nullptr;
    s.world.Build([&](Scene& scene) {
        icon = &scene.CreateObject("Icon", &s.button->GetTransform());
        icon->AddComponent<RectTransform>().SetSizeDelta({40, 40});
        icon->AddComponent<Image>().SetRaycastTarget(true);
    });
    s.Tap(640, 360);
    EXPECT_EQ(s.clicks, 2);
    GameObject* cover = nullptr;
    s.world.Build([&](Scene& scene) {
        cover = &scene.CreateObject("Cover", &s.canvas->GetTransform());
        cover->AddComponent<RectTransform>().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        cover->AddComponent<Image>().SetRaycastTarget(true);
    });
    s.Tap(640, 360);
    UiInput::Get().PointerDown(300, 600, 1);
    EXPECT_EQ(s.clicks, 2);
    EXPECT_FALSE(s.stick->Dragging());
    UiInput::Get().PointerUp(300, 600, 1);
    // Decoration that is no target (the default) lets presses through.
    cover->GetComponent<Image>()->SetRaycastTarget(false);
    s.Tap(640, 360);
    EXPECT_EQ(s.clicks, 3);
}

TEST(UiInput, MouseHoverFollowsThePointer) {
    Screen s;
    UiInput& ui = UiInput::Get();
    ui.PointerMove(640, 360);
    EXPECT_TRUE(s.button->Hovered());
    EXPECT_FALSE(s.button->Pressed());
    ui.PointerMove(100, 100);
    EXPECT_FALSE(s.button->Hovered());
}

TEST(UiInput, DragSteersTheFloatingStickAndReleaseResetsIt) {
    Screen s;
    UiInput& ui = UiInput::Get();
    ui.PointerDown(300, 600, 3);
    ASSERT_TRUE(s.stick->Dragging());
    EXPECT_EQ(s.stick->DragOrigin(), Vector2(300, 600));
    EXPECT_EQ(s.stick->Direction(), Vector2(0, 0));

    ui.PointerMove(350, 600, 3);  // half the radius to the right
    EXPECT_EQ(s.stick->Direction(), Vector2(0.5f, 0));
    ui.PointerMove(300, 400, 3);  // twice the radius up: clamped to length 1
    EXPECT_EQ(s.stick->Direction(), Vector2(0, 1));
    EXPECT_EQ(s.stick->KnobPosition(), Vector2(300, 500));
    ui.PointerMove(360, 680, 3);  // right and down
    EXPECT_EQ(s.stick->Direction(), Vector2(0.6f, -0.8f));

    // A second finger on the area does not take the stick over.
    ui.PointerDown(900, 650, 4);
    EXPECT_EQ(s.stick->DragOrigin(), Vector2(300, 600));
    ui.PointerUp(900, 650, 4);
    EXPECT_TRUE(s.stick->Dragging());

    ui.PointerUp(360, 680, 3);
    EXPECT_FALSE(s.stick->Dragging());
    EXPECT_EQ(s.stick->Direction(), Vector2(0, 0));
}

TEST(UiInput, StickRadiusScalesAndDeadZoneHolds) {
    Screen s;
    s.stick->SetDeadZone(0.2f);
    UiInput& ui = UiInput::Get();
    ui.SetScreenSize(1920, 1080);  // 1.5 window pixels per reference pixel: radius 150
    ui.PointerDown(450, 900, 0);
    ui.PointerMove(470, 900, 0);  // 0.13 of the radius
    EXPECT_EQ(s.stick->Direction(), Vector2(0, 0));
    ui.PointerMove(525, 900, 0);
    EXPECT_EQ(s.stick->Direction(), Vector2(0.5f, 0));
    ui.PointerUp(525, 900, 0);
}

TEST(UiInput, ButtonInsideTheStickAreaWinsOverTheDrag) {
    Screen s;
    s.Tap(140, 610);  // the area button, centred at (140, 610)
    EXPECT_EQ(s.areaClicks, 1);
    EXPECT_FALSE(s.stick->Dragging());
    // Outside the stick area and every button nothing happens.
    UiInput::Get().PointerDown(100, 100, 0);
    EXPECT_FALSE(s.stick->Dragging());
}

TEST(UiInput, DisablingTheStickEndsItsDrag) {
    Screen s;
    UiInput::Get().PointerDown(300, 600, 0);
    UiInput::Get().PointerMove(400, 600, 0);
    EXPECT_EQ(s.stick->Direction(), Vector2(1, 0));
    s.stick->GetGameObject().SetActive(false);
    EXPECT_EQ(s.stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(UiInput::Get().AnyDrag());
}

}  // namespace
}  // namespace bc
