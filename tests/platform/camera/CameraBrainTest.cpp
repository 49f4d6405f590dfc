/*
 * Steps a TestWorld and checks which VirtualCamera the CameraBrain makes live and what View()
 * holds after it. Changes to priority, enabling or targets are set between steps, and a step is
 * what makes the brain choose and move its view. Shake and flash lie on top of the chosen view and
 * run out with stepped time. FollowCamera moves its own object, and the brain picks that position
 * up through the VirtualCamera beside it.
 */
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bc {
namespace {

// The component belongs to an object of the world, so the reference must not be used after that
// object or the world is gone.
VirtualCamera& MakeCamera(test::TestWorld& world, const char* name, Vector3 position, int priority, float fov = 50.0f) {
    VirtualCamera& cam = world.Create(name, position).AddComponent<VirtualCamera>();
    cam.SetPriority(priority);
    cam.SetFieldOfView(fov);
    return cam;
}

TEST(CameraBrain, HighestPriorityWinsAndTheSwitchBlends) {
    test::TestWorld world;  // 1/60 s frames
    CameraBrain& brain = CameraBrain::Get();
    VirtualCamera& play = MakeCamera(world, "Play", {0, 10, 0}, 20, 40.0f);
    VirtualCamera& wardrobe = MakeCamera(world, "Wardrobe", {100, 10, 0}, 0, 60.0f);
    world.Step();
    // The first camera cuts in.
    EXPECT_EQ(brain.LiveCamera(), &play);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.View().position, Vector3(0, 10, 0));

    // Neither change shows until the next step, so the order of these two calls does not matter.
    play.SetPriority(0);
    wardrobe.SetPriority(20);
    world.Step();
    EXPECT_EQ(brain.LiveCamera(), &wardrobe);
    EXPECT_TRUE(brain.IsBlending());
    // The midpoint between x 0 and 100 is 50, and between 40 and 60 degrees also 50. The blend
    // lasts about 0.5 s, so the 0.3 s stepped afterwards takes it past the end.
    world.StepSeconds(0.25);
    // Halfway in time is halfway in place with an ease-in-out.
    EXPECT_NEAR(brain.BlendProgress(), 0.5f, 0.02f);
    EXPECT_NEAR(brain.Evaluate().position.x, 50.0f, 3.0f);
    EXPECT_NEAR(brain.View().fieldOfView, 50.0f, 1.0f);
    world.StepSeconds(0.3);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.View().position, Vector3(100, 10, 0));
    EXPECT_FLOAT_EQ(brain.View().fieldOfView, 60.0f);

    // Back again with blending turned off: a cut.
    brain.SetBlendSeconds(0.0f);
    play.SetPriority(30);
    world.Step();
    EXPECT_EQ(brain.View().position, Vector3(0, 10, 0));
}

TEST(CameraBrain, TiesGoToTheLatestEnabledAndDisabledCamerasDropOut) {
    test::TestWorld world;
    CameraBrain& brain = CameraBrain::Get();
    VirtualCamera& a = MakeCamera(world, "A", {0, 0, 0}, 10);
    VirtualCamera& b = MakeCamera(world, "B", {5, 0, 0}, 10);
    world.Step();
    EXPECT_EQ(brain.LiveCamera(), &b);
    // Switching off and on again makes this camera the latest enabled, so it wins the tie though
    // it was created first.
    a.SetEnabled(false);
    a.SetEnabled(true);
    world.Step();
    EXPECT_EQ(brain.LiveCamera(), &a);
    a.GetGameObject().SetActive(false);
    world.Step();
    EXPECT_EQ(brain.LiveCamera(), &b);
    world.GetScene().Destroy(b.GetGameObject());
    // The first camera is still inactive and the second destroyed, so no candidate remains and the
    // live camera becomes null instead of keeping the last one.
    world.Step(2);
    EXPECT_EQ(brain.LiveCamera(), nullptr);
}

TEST(CameraBrain, SceneLoadKeepsSurvivingCamerasAndCutsToNewOnes) {
    test::TestWorld world;
    CameraBrain& brain = CameraBrain::Get();
    VirtualCamera* kept = nullptr;
    world.LoadScene(1, [&](Scene& scene) {
        GameObject& go = scene.CreateObject("Kept");
        kept = &go.AddComponent<VirtualCamera>();
        // Keeps the object across the second load, which is why the pointer taken here can still
        // be used at the end.
        scene.DontDestroyOnLoad(go);
        // Priority 50 beats the kept camera, so the load removes the live camera itself.
        scene.CreateObject("Old").AddComponent<VirtualCamera>().SetPriority(50);
    });
    world.Step();
    world.LoadScene(2, [&](Scene& scene) {
        // Has the same default priority as the kept camera and wins by being enabled later.
        scene.CreateObject("New").AddComponent<VirtualCamera>().GetTransform().SetPosition({7, 0, 0});
    });
    world.Step();
    // The old scene's winner is gone; the new camera (enabled last) cuts in without a blend.
    EXPECT_EQ(brain.LiveCamera()->GetGameObject().Name(), "New");
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.View().position, Vector3(7, 0, 0));
    // The kept camera is still a candidate.
    kept->SetPriority(99);
    world.Step();
    EXPECT_EQ(brain.LiveCamera(), kept);
}

TEST(CameraBrain, ShakeOffsetsTheViewAndFadesOut) {
    test::TestWorld world;
    CameraBrain& brain = CameraBrain::Get();
    Transform& output = world.Create("Main Camera").GetTransform();
    brain.SetOutput(&output);
    MakeCamera(world, "Cam", {0, 10, 0}, 10);
    world.Step();
    brain.Shake(0.5f, 0.3f);
    float largest = 0.0f;
    // Ten steps are about 0.17 s, inside the shake's 0.3 s. Each offset must stay within 0.5 * 1.5
    // = 0.75, and the largest must show that the view moved at all.
    for (int i = 0; i < 10; ++i) {
        world.Step();
        largest = std::max(largest, brain.View().shakeOffset.Magnitude());
        EXPECT_LE(brain.View().shakeOffset.Magnitude(), 0.5f * 1.5f);
    }
    EXPECT_GT(largest, 0.05f);
    // The output transform shows the shaken view.
    EXPECT_EQ(output.Position(), brain.View().FinalPosition());
    // Brings the total to about 0.47 s, past the end of the shake; the offset is then exactly
    // zero, with no remainder left in the output transform.
    world.StepSeconds(0.3);
    EXPECT_FALSE(brain.IsShaking());
    EXPECT_EQ(brain.View().shakeOffset, Vector3::Zero());
    EXPECT_EQ(output.Position(), Vector3(0, 10, 0));
}

TEST(CameraBrain, FlashRisesHoldsAndFades) {
    test::TestWorld world;
    CameraBrain& brain = CameraBrain::Get();
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.0f);
    // Rises for 0.1 s, holds for 0.2 s and fades for 0.1 s. At 0.05 s alpha is half of 0.8, at
    // 0.15 s it is held at 0.8, and at 0.45 s the flash is over.
    brain.Flash(Color(1, 0, 0, 0.8f), 0.1f, 0.2f, 0.1f);
    world.StepSeconds(0.05);
    EXPECT_NEAR(brain.ScreenFlash().a, 0.4f, 0.06f);
    world.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.8f);
    EXPECT_FLOAT_EQ(brain.ScreenFlash().r, 1.0f);
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.0f);
}

TEST(FollowCamera, TrailsTheTargetAndSettlesAtTheOffsetLookingDown) {
    test::TestWorld world;
    Transform& hero = world.Create("Hero").GetTransform();
    GameObject& camObject = world.Create("Follow");
    camObject.AddComponent<VirtualCamera>();
    FollowCamera& follow = camObject.AddComponent<FollowCamera>();
    follow.SetTarget(&hero);
    world.Step();
    EXPECT_EQ(camObject.GetTransform().Position(), Vector3(0, 14, -10));
    const Vector3 forward = camObject.GetTransform().Forward();
    // A straight look from (0, 14, -10) to the hero's origin is about (0, -0.81, 0.58), well
    // inside both bounds.
    EXPECT_LT(forward.y, -0.5f);
    EXPECT_GT(forward.z, 0.3f);

    hero.SetPosition({5, 0, 5});
    world.Step();
    const Vector3 p = camObject.GetTransform().Position();
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 5.0f);  // behind, not snapped
    // The hero at (5, 0, 5) plus the offset (0, 14, -10) gives (5, 14, -5), which the camera
    // reaches to within a centimetre.
    world.StepSeconds(2.0);
    EXPECT_NEAR(Vector3::Distance(camObject.GetTransform().Position(), Vector3(5, 14, -5)), 0.0f, 1e-2f);
    EXPECT_NEAR(Vector3::Distance(CameraBrain::Get().View().position, Vector3(5, 14, -5)), 0.0f, 1e-2f);

    // A warp 200 m away: the camera cuts there in the same frame.
    hero.SetPosition({205, 0, 5});
    world.Step();
    EXPECT_EQ(camObject.GetTransform().Position(), Vector3(205, 14, -5));
}

}  // namespace
}  // namespace bc
