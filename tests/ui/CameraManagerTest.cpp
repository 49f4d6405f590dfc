/*
 * Checks that the manager switches cameras by giving the wanted one priority 20 and the other 0,
 * and that its fade goes through a feedback player. The first test wires everything in one build
 * batch; the second uses live objects and goes without one camera per round. Priorities are
 * expected right after the call, while the brain's live camera is read after a further Step.
 */
#include "ui/CameraManager.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "support/platform/TestWorld.h"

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
        // Inside a build batch components wake only when the recipe returns, so the manager has
        // its cameras and fader before its Awake runs.
        cameras->Configure({.defaultCamera = play, .inventoryCamera = wardrobe, .fader = fader});
    });
    // Counting from here leaves out whatever the build itself initialised: the first frame must
    // add exactly one.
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

// A camera that is not there (never set, or destroyed since) is skipped; the other one still
// switches, and a fade without a fader does nothing.
TEST(CameraManager, MissingCamerasAndFaderAreSkipped) {
    for (const bool playMissing : {false, true}) {
        SCOPED_TRACE(playMissing ? "no play camera" : "wardrobe camera destroyed");
        test::TestWorld world;
        VirtualCamera& play = world.Create("Play").AddComponent<VirtualCamera>();
        VirtualCamera& wardrobe = world.Create("Wardrobe").AddComponent<VirtualCamera>();
        CameraManager& cameras = world.Create("CameraManager").AddComponent<CameraManager>();
        cameras.Configure({.defaultCamera = playMissing ? nullptr : &play, .inventoryCamera = &wardrobe});
        // The camera the manager can still reach. Without a play camera this is the wardrobe,
        // expected at 20 and then 0; otherwise it is the play camera, expected at 0 and then 20.
        VirtualCamera& present = playMissing ? wardrobe : play;
        if (!playMissing) Destroy(wardrobe.GetGameObject());
        world.Step();

        cameras.ChangeCameraToInventory();
        EXPECT_EQ(present.Priority(), playMissing ? 20 : 0);
        cameras.ChangeCameraToDefault();
        EXPECT_EQ(present.Priority(), playMissing ? 0 : 20);
        // 10 is neither of the two values a switch writes, so a stray write to this camera would
        // show.
        if (playMissing) {
            EXPECT_EQ(play.Priority(), 10) << "a camera it was not given is left alone";
        }
        // No expectation follows: neither round configures a fader, and getting past this call is
        // the check.
        cameras.PlayRoundedFade();
    }
}

}  // namespace
}  // namespace bc
