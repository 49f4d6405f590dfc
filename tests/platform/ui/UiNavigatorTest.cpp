#include "platform/ui/UiNavigator.h"

#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

struct Menu {
    Menu() {
        InputDriver::InstallHook(world.GetEngine());
        world.Build([this](Scene& scene) {
            owner = &scene.CreateObject("Menu");
            owner->AddComponent<RectTransform>();
            for (int i = 0; i < 4; ++i) buttons[i] = &scene.CreateObject("Entry", &owner->GetTransform()).AddComponent<Button>();
        });
        world.Step();
    }
    void Press(Key key) {
        Input::SetKey(key, true);
        world.Step();
        Input::SetKey(key, false);
        world.Step();
    }
    UiNavigator::Screen Screen() {
        UiNavigator::Screen s;
        for (Button* b : buttons) s.entries.push_back({b, {}});
        return s;
    }

    test::TestWorld world;
    GameObject* owner = nullptr;
    Button* buttons[4] = {};
};

// Hidden and non-interactable entries are passed over both ways, and the ends wrap.
TEST(UiNavigator, FocusSkipsUnreachableEntriesAndWraps) {
    Menu m;
    m.buttons[1]->SetInteractable(false);
    m.buttons[2]->GetGameObject().SetActive(false);
    UiNavigator& nav = UiNavigator::Get();
    nav.Open(*m.owner->GetComponent<RectTransform>(), m.Screen());
    m.world.Step();
    EXPECT_EQ(nav.Focused(), m.buttons[0]);
    EXPECT_TRUE(m.buttons[0]->Focused());
    m.Press(Key::Down);
    EXPECT_EQ(nav.Focused(), m.buttons[3]);
    EXPECT_FALSE(m.buttons[0]->Focused());
    m.Press(Key::S);
    EXPECT_EQ(nav.Focused(), m.buttons[0]);
    m.Press(Key::Up);
    EXPECT_EQ(nav.Focused(), m.buttons[3]);
    // The focused entry goes away: the next reachable one takes the focus.
    m.buttons[3]->SetInteractable(false);
    m.world.Step();
    EXPECT_EQ(nav.Focused(), m.buttons[0]);
}

// The top screen has the keys; hiding it, closing it or destroying its owner hands them back.
TEST(UiNavigator, TopScreenTakesTheKeysUntilItsOwnerGoes) {
    Menu m;
    int clicks = 0, backs = 0;
    m.buttons[0]->OnClick.Add([&] { ++clicks; });
    UiNavigator& nav = UiNavigator::Get();
    UiNavigator::Screen below = m.Screen();
    below.back = [&] { ++backs; };
    const int first = nav.Open(*m.owner->GetComponent<RectTransform>(), below);
    GameObject* popup = nullptr;
    m.world.Build([&](Scene& scene) { popup = &scene.CreateObject("Popup"); });
    Button& ok = m.world.GetScene().CreateObject("Ok", &popup->GetTransform()).AddComponent<Button>();
    int oks = 0;
    ok.OnClick.Add([&] { ++oks; });
    nav.Open(ok, UiNavigator::Screen{{{&ok, {}}}, {}});
    m.world.Step();
    m.Press(Key::Return);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(clicks, 0);
    // The popup has no back: Escape is left for others, not handed to the screen below.
    m.Press(Key::Escape);
    EXPECT_EQ(backs, 0);

    // Hidden, the popup lets the screen below have the keys; shown again, it takes them back.
    popup->SetActive(false);
    m.Press(Key::Return);
    EXPECT_EQ(clicks, 1);
    popup->SetActive(true);
    m.Press(Key::Return);
    EXPECT_EQ(oks, 2);

    m.world.GetScene().Destroy(*popup);
    m.world.Step();
    m.Press(Key::Space);
    EXPECT_EQ(clicks, 2);
    m.Press(Key::Escape);
    EXPECT_EQ(backs, 1);
    nav.Close(first);
    EXPECT_FALSE(nav.HasOpenScreen());
    m.Press(Key::Return);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace bc
