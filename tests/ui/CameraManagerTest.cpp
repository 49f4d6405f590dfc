#include "ui/CameraManager.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(CameraManager, SwitchesPrioritiesAndPlaysTheFadeInitialisedAtStart) {
    test::TestWorld world;
    VirtualCamera* play = nullptr;
    VirtualCamera* wardrobe = nullptr;
    FeedbackPlayer* fader = nullptr;
    CameraManager* cameras = nullptr;
    world.Build([&](Scene& scene) {
        play = &scene.CreateObject("Play").AddComponent<VirtualCamera>();
        wardrobe = &scene.CreateObject("Wardrobe").AddComponent<VirtualCamera>();
        GameObject& go = scene.CreateObject("CameraManager");
        fader = &go.AddComponent<FeedbackPlayer>();
        fader->Add(FeedbackEntry::Fade(Color::Black(), 0.3f, 0.1f));
        cameras = &go.AddComponent<CameraManager>();
        cameras->Configure(play, wardrobe, fader);
    });
    const int initialisedBeforeStart = fader->InitializationCount();
    world.Step();
    EXPECT_EQ(fader->InitializationCount(), initialisedBeforeStart + 1);

    cameras->ChangeCameraToInventory();
    EXPECT_EQ(play->Priority(), 0);
    EXPECT_EQ(wardrobe->Priority(), 20);
    world.Step();
    EXPECT_EQ(CameraBrain::Get().LiveCamera(), wardrobe);

    cameras->ChangeCameraToDefault();
    EXPECT_EQ(play->Priority(), 20);
    EXPECT_EQ(wardrobe->Priority(), 0);
    world.Step();
    EXPECT_EQ(CameraBrain::Get().LiveCamera(), play);

    cameras->PlayRoundedFade();
    EXPECT_EQ(fader->PlayCount(), 1);
}

TEST(CameraManager, MissingCamerasAndFaderAreSkipped) {
    test::TestWorld world;
    CameraManager& cameras = world.Create("CameraManager").AddComponent<CameraManager>();
    world.Step();
    cameras.ChangeCameraToInventory();
    cameras.ChangeCameraToDefault();
    cameras.PlayRoundedFade();
}

}  // namespace
}  // namespace bc
