#include "ui/ToCameraRotator.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "support/TestWorld.h"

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
        return Vector3::Dot(label->Forward(), (cameraAt - label->Position()).Normalized());
    };
    EXPECT_NEAR(facing({0.0f, 10.0f, -10.0f}), 1.0f, 1e-4f);

    CameraBrain::Get().SetBlendSeconds(0.0f);
    camera->GetTransform().SetPosition({-8.0f, 4.0f, 12.0f});
    world.Step();
    EXPECT_NEAR(facing({-8.0f, 4.0f, 12.0f}), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace bc
