#include "ui/CanvasesManager.h"

#include "platform/core/Transform.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

const Vector3 kRestingScale{1.0f, 2.0f, 1.0f};

// The in-game interface, a hidden lose window and a hidden vignette with a resting scale that is
// not one (so a recorded scale of one would show), built the way the game scene builds them.
struct Screens {
    Screens() {
        world.Build([this](Scene& scene) {
            inGameUi = &scene.CreateObject("InGameUi");
            looseWindow = &scene.CreateObject("LooseWindow");
            looseWindow->SetActive(false);
            vignetta = &scene.CreateObject("Vignetta").GetTransform();
            vignetta->SetLocalScale(kRestingScale);
            vignetta->GetGameObject().SetActive(false);
            canvases = &scene.CreateObject("CanvasesManager").AddComponent<CanvasesManager>();
            canvases->Configure({inGameUi, looseWindow, nullptr, vignetta});
        });
    }
    bool VignettaActive() const { return vignetta->GetGameObject().ActiveSelf(); }

    test::TestWorld world;
    GameObject* inGameUi = nullptr;
    GameObject* looseWindow = nullptr;
    Transform* vignetta = nullptr;
    CanvasesManager* canvases = nullptr;
};

TEST(CanvasesManager, LoseWindowAndInGameInterfaceTakeTurns) {
    Screens s;
    s.world.Step();
    s.canvases->SetLooseWindowState(true);
    EXPECT_TRUE(s.looseWindow->ActiveSelf());
    EXPECT_FALSE(s.inGameUi->ActiveSelf());
    s.canvases->SetLooseWindowState(false);
    EXPECT_FALSE(s.looseWindow->ActiveSelf());
    EXPECT_TRUE(s.inGameUi->ActiveSelf());

    s.canvases->SetInGameUIState(false);
    EXPECT_FALSE(s.inGameUi->ActiveSelf());
    EXPECT_FALSE(s.looseWindow->ActiveSelf());
}

TEST(CanvasesManager, VignettaClosesInFromFiveTimesAndOpensOutBeforeHiding) {
    Screens s;
    s.world.Step();
    s.canvases->SetVignettaState(true);
    EXPECT_TRUE(s.VignettaActive());
    EXPECT_EQ(s.vignetta->LocalScale(), kRestingScale * 5.0f);  // the start value is applied at once
    s.world.StepSeconds(1.5);
    EXPECT_GT(s.vignetta->LocalScale().x, kRestingScale.x);
    s.world.StepSeconds(1.6);
    EXPECT_EQ(s.vignetta->LocalScale(), kRestingScale);

    s.canvases->SetVignettaState(false);
    s.world.StepSeconds(2.9);
    EXPECT_TRUE(s.VignettaActive());
    s.world.StepSeconds(0.2);
    EXPECT_FALSE(s.VignettaActive());
    EXPECT_EQ(s.vignetta->LocalScale(), kRestingScale * 5.0f);
}

TEST(CanvasesManager, OpeningWhileClosingKeepsTheVignettaShown) {
    Screens s;
    s.world.Step();
    s.canvases->SetVignettaState(true);
    s.world.StepSeconds(3.1);
    s.canvases->SetVignettaState(false);
    s.world.StepSeconds(1.0);
    s.canvases->SetVignettaState(true);
    s.world.StepSeconds(5.0);  // long past the end of the first closing tween
    EXPECT_TRUE(s.VignettaActive());
    EXPECT_EQ(s.vignetta->LocalScale(), kRestingScale);
}

TEST(CanvasesManager, OpeningBeforeTheFirstFrameKeepsTheRestingScale) {
    // A level entered right after the scene loads (before Start) must not make the tween's
    // 5-fold start scale the resting size.
    Screens s;
    s.canvases->SetVignettaState(true);
    s.world.StepSeconds(3.1);
    EXPECT_EQ(s.vignetta->LocalScale(), kRestingScale);
}

}  // namespace
}  // namespace bc
