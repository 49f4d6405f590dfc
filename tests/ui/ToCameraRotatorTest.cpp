/*
 * Places a label carrying ToCameraRotator beside a camera rig and checks that the label's forward
 * axis points at the camera. The rig has two parts: a VirtualCamera decides the view, and the
 * CameraBrain singleton carries it over to the output transform. The first test moves the virtual
 * camera by hand between steps, while the second lets it follow a moving target and compares
 * against what the brain evaluates at the end of each frame.
 */
#include "ui/ToCameraRotator.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(ToCameraRotator, FacesTheMainCameraAfterItMoves) {
    test::TestWorld world;
    GameObject* camera = nullptr;
    Transform* label = nullptr;
    world.Build([&](Scene& scene) {
        GameObject& main = scene.CreateObject("MainCamera");
        CameraBrain::Get().SetOutput(&main.GetTransform());
        camera = &scene.CreateObject("Camera");
        camera->GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
        camera->AddComponent<VirtualCamera>();
        GameObject& bar = scene.CreateObject("Bar");
        bar.GetTransform().SetPosition({2.0f, 1.0f, 3.0f});
        bar.AddComponent<ToCameraRotator>();
        label = &bar.GetTransform();
    });
    world.Step();
    const auto facing = [&](Vector3 cameraAt) {
        // Dot product of two directions: 1 when the label looks straight at the point, less the
        // further it turns away. The tolerance of 1e-4 used below allows about 0.8 degrees.
        return Vector3::Dot(label->Forward(), (cameraAt - label->Position()).Normalized());
    };
    EXPECT_NEAR(facing({0.0f, 10.0f, -10.0f}), 1.0f, 1e-4f);

    // Without blend time the single step below is enough for the output to stand at the new place.
    CameraBrain::Get().SetBlendSeconds(0.0f);
    camera->GetTransform().SetPosition({-8.0f, 4.0f, 12.0f});
    world.Step();
    EXPECT_NEAR(facing({-8.0f, 4.0f, 12.0f}), 1.0f, 1e-4f);
}

TEST(ToCameraRotator, FacesTheCameraAsDrawnWhenTheCameraFollowsInTheSameFrame) {
    test::TestWorld world;
    struct Walker : Component {
        void Update() override { GetTransform().Translate({0.5f, 0.0f, 0.25f}); }
    };
    Transform* label = nullptr;
    Transform* main = nullptr;
    world.Build([&](Scene& scene) {
        // The label comes first in update order, the camera after the walker it follows.
        GameObject& bar = scene.CreateObject("Bar");
        bar.GetTransform().SetPosition({1.0f, 2.0f, 1.0f});
        bar.AddComponent<ToCameraRotator>();
        label = &bar.GetTransform();
        GameObject& output = scene.CreateObject("MainCamera");
        CameraBrain::Get().SetOutput(&output.GetTransform());
        main = &output.GetTransform();
        GameObject& hero = scene.CreateObject("Hero");
        hero.AddComponent<Walker>();
        GameObject& camera = scene.CreateObject("Camera");
        camera.AddComponent<VirtualCamera>();
        FollowCamera& follow = camera.AddComponent<FollowCamera>();
        // No smoothing, so the camera keeps up with the walker instead of trailing it.
        follow.SetSmoothTime(0.0f);
        follow.SetTarget(&hero.GetTransform());
    });
    for (int frame = 0; frame < 5; ++frame) {
        world.Step();
        // What the renderer draws from at the end of this frame.
        const Vector3 drawnFrom = CameraBrain::Get().Evaluate().FinalPosition();
        EXPECT_NEAR(Vector3::Distance(main->Position(), drawnFrom), 0.0f, 1e-4f) << "frame " << frame;
        const Vector3 toCamera = (drawnFrom - label->Position()).Normalized();
        // A cosine within 1e-6 of 1 allows only about 0.08 degrees, so a label turned towards an
        // earlier camera position shows up here.
        EXPECT_NEAR(Vector3::Dot(label->Forward(), toCamera), 1.0f, 1e-6f) << "frame " << frame;
    }
}

}  // namespace
}  // namespace bc
