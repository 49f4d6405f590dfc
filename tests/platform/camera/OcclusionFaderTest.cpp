/*
 * Builds one small scene and checks how OcclusionFader lowers the alpha of FadingOccluder objects
 * that stand between its own object and a target. World steps make it look for covering walls and
 * move their opacity gradually. Leaving cover brings the opacity back over time, while disabling
 * the fader restores it at once. The renderers' original colours are the reference throughout, so
 * a restored wall must match them exactly.
 */
#include "platform/camera/FadingOccluder.h"
#include "platform/camera/OcclusionFader.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

// A camera behind a wall looking at a hero: the wall (with a trim of its own colour and alpha)
// fades, a plain rock on the same line does not, a fading wall off to the side never does.
struct Crossing {
    OcclusionFader* fader = nullptr;
    Transform* hero = nullptr;
    FadingOccluder* wall = nullptr;
    MeshRenderer* wallBody = nullptr;
    MeshRenderer* trim = nullptr;
    MeshRenderer* rock = nullptr;
    MeshRenderer* aside = nullptr;
};

// The collider and the mesh get the same size, so what blocks the line is also what is seen.
MeshRenderer& Block(test::TestWorld& world, const char* name, Vector3 at, Vector3 size, Color color) {
    GameObject& go = world.Create(name, at);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go.AddComponent<MeshRenderer>(Mesh::Box(size), color);
}

// The pointers refer to objects owned by the world and are valid only while it lives. The line
// from the camera (0, 3, -7) to the hero's origin is at height 1.29 where z is -3, inside the
// wall's 0 to 2, and at 0.64 where z is -1.5, inside the rock's 0 to 1.
Crossing Build(test::TestWorld& world) {
    Crossing s;
    s.hero = &world.Create("Hero").GetTransform();
    s.wallBody = &Block(world, "Wall", {0, 1, -3}, {6, 2, 0.5f}, Color(0.4f, 0.5f, 0.6f, 1.0f));
    s.wall = &s.wallBody->GetGameObject().AddComponent<FadingOccluder>();
    // A child of the wall with no collider or FadingOccluder of its own, so it fades only through
    // its parent's.
    s.trim = &world.Create("Trim", {0, 2.1f, -3}, &s.wallBody->GetTransform())
                  .AddComponent<MeshRenderer>(Mesh::Box({6, 0.2f, 0.6f}), Color(0.9f, 0.8f, 0.1f, 0.8f));
    s.rock = &Block(world, "Rock", {0, 0.5f, -1.5f}, {1, 1, 1}, Color(0.5f, 0.5f, 0.5f, 1.0f));
    s.aside = &Block(world, "Aside", {10, 1, -3}, {6, 2, 0.5f}, Color(0.3f, 0.3f, 0.3f, 1.0f));
    // Marked like the wall but spanning x from 7 to 13, so its position alone keeps it solid.
    s.aside->GetGameObject().AddComponent<FadingOccluder>();
    s.fader = &world.Create("Camera", {0, 3, -7}).AddComponent<OcclusionFader>();
    s.fader->SetTarget(s.hero);
    return s;
}

TEST(OcclusionFader, WallsBetweenCameraAndTargetFadeWhileTheyCoverItAndComeBackWhole) {
    test::TestWorld world;
    const Crossing s = Build(world);
    world.Step();
    EXPECT_EQ(s.fader->CoveringOccluders(), std::vector<FadingOccluder*>{s.wall});

    world.StepSeconds(0.1);
    EXPECT_LT(s.wallBody->MaterialColor().a, 1.0f);
    EXPECT_GT(s.wallBody->MaterialColor().a, 0.3f) << "the fade takes its time";
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(s.wallBody->MaterialColor().a, 0.3f);
    // 0.8 * 0.3 = 0.24: the opacity multiplies the original alpha and does not replace it.
    EXPECT_FLOAT_EQ(s.trim->MaterialColor().a, 0.8f * 0.3f) << "each renderer keeps its own alpha's share";
    EXPECT_FLOAT_EQ(s.wallBody->MaterialColor().r, 0.4f) << "only the alpha changes";
    EXPECT_FLOAT_EQ(s.trim->MaterialColor().g, 0.8f);
    EXPECT_FLOAT_EQ(s.rock->MaterialColor().a, 1.0f) << "an unmarked obstacle stays solid";
    EXPECT_FLOAT_EQ(s.aside->MaterialColor().a, 1.0f) << "a wall that covers nothing stays solid";

    // He walks out from behind it: the wall comes back to exactly what it was.
    s.hero->SetPosition({0, 0, -12});
    world.Step();
    EXPECT_TRUE(s.fader->CoveringOccluders().empty());
    world.StepSeconds(0.3);
    // Compared exactly, because a tolerance would hide a wall left very slightly transparent.
    EXPECT_EQ(s.wall->Opacity(), 1.0f);
    EXPECT_EQ(s.wallBody->MaterialColor().a, 1.0f);
    EXPECT_EQ(s.trim->MaterialColor().a, 0.8f);
}

TEST(OcclusionFader, DisablingTheFaderOrDestroyingAWallLeavesNothingHalfFaded) {
    test::TestWorld world;
    const Crossing s = Build(world);
    world.StepSeconds(0.1);
    ASSERT_LT(s.wallBody->MaterialColor().a, 1.0f);
    s.fader->SetEnabled(false);
    // No step runs after disabling, so the colours must be restored inside SetEnabled itself.
    EXPECT_EQ(s.wallBody->MaterialColor().a, 1.0f);
    EXPECT_EQ(s.trim->MaterialColor().a, 0.8f);

    s.fader->SetEnabled(true);
    // Fades the wall again, so that it is destroyed while the fader is still working on it.
    world.StepSeconds(0.1);
    ASSERT_LT(s.wallBody->MaterialColor().a, 1.0f);
    // From here on s.wall and s.wallBody must not be followed; the check below asks only the
    // fader.
    Destroy(s.wallBody->GetGameObject());
    world.StepSeconds(0.5);  // the fader drops the destroyed wall without touching it
    EXPECT_TRUE(s.fader->CoveringOccluders().empty());
}

}  // namespace
}  // namespace bc
