#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace bc;

namespace {

/// A flat floor (top at y = 0) and a controller standing on it at the origin; one step per frame.
struct ControllerFixture : ::testing::Test {
    test::TestWorld world{1, 0.02f};
    CharacterController* cc = nullptr;

    void SetUp() override {
        Block("floor", {0, -0.5f, 0}, {100, 1, 100});
        GameObject& hero = world.Create("hero", {0, 1.2f, 0});
        cc = &hero.AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});  // capsule 2 m tall, feet at the transform
        Settle();
    }
    GameObject& Block(const std::string& name, Vector3 centre, Vector3 size) {
        GameObject& go = world.Create(name, centre);
        go.AddComponent<BoxCollider>().SetSize(size);
        return go;
    }
    Vector3 Feet() const { return cc->GetTransform().Position(); }
    // Move reads the delta time of the running step: drive it from inside FixedUpdate-like
    // frames by stepping first.
    void Settle() { Walk(Vector3::Zero(), 1.0f); }
    /// Walks at `speed` m/s for `seconds` with gravity, one simple move per 0.02 s.
    void Walk(Vector3 speed, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            world.Step();
            cc->SimpleMove(speed);
        }
    }
};

}  // namespace

TEST_F(ControllerFixture, LandsAndReportsGrounded) {
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
    cc->GetTransform().SetPosition({0, 3, 0});
    cc->Move({0.1f, 0, 0});
    EXPECT_FALSE(cc->IsGrounded());
    Walk(Vector3::Zero(), 1.5f);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
    EXPECT_NEAR(Feet().x, 0.1f, 1e-3f);
}

TEST_F(ControllerFixture, WalksFromRestingExactlyOnTheGroundAcrossASeamBetweenSlabs) {
    Block("slab", {0, -0.5f, 55}, {100, 1, 10});  // meets the floor's far edge at z = 50, same top
    cc->GetTransform().SetPosition({0, 0, 48});
    Walk({0, 0, 4}, 1.0f);
    EXPECT_NEAR(Feet().z, 52.0f, 0.05f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
    EXPECT_TRUE(cc->IsGrounded());
}

TEST_F(ControllerFixture, SlidesAlongAWallItWalksInto) {
    Block("wall", {0, 1, 3}, {20, 2, 1});  // face at z = 2.5
    Walk({1, 0, 4}, 2.0f);
    EXPECT_NEAR(Feet().z, 2.0f, 0.05f);  // radius 0.5 off the face
    EXPECT_GT(Feet().x, 1.5f);           // kept sliding sideways
    EXPECT_NEAR(cc->Velocity().x, 1.0f, 0.05f);
    EXPECT_NEAR(cc->Velocity().z, 0.0f, 0.05f);
    EXPECT_TRUE(HasFlag(cc->Flags(), CollisionFlags::Sides));
}

TEST_F(ControllerFixture, NeverPassesThroughAThinWallAtHighSpeed) {
    Block("thin wall", {0, 1, 5}, {20, 4, 0.05f});
    for (float stride : {2.0f, 20.0f, 500.0f}) {
        SCOPED_TRACE(stride);
        cc->GetTransform().SetPosition({0, 0.02f, 0});
        for (int i = 0; i < 5; ++i) cc->Move({0, 0, stride});
        EXPECT_LT(Feet().z, 5.0f - 0.5f);
    }
}

TEST_F(ControllerFixture, ClimbsAStepUpToTheStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        GameObject& step = Block("step", {0, c.height / 2, 5}, {4, c.height, 6});  // front face at z = 2
        cc->GetTransform().SetPosition({0, 0.02f, 0});
        Settle();
        Walk({0, 0, 3}, 1.5f);
        if (c.climbs) {
            EXPECT_NEAR(Feet().y, c.height, 0.05f);
            EXPECT_GT(Feet().z, 2.5f);
        } else {
            EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
            EXPECT_NEAR(Feet().z, 1.5f, 0.05f);
        }
        EXPECT_TRUE(cc->IsGrounded());
        step.SetActive(false);
    }
}

TEST_F(ControllerFixture, WalksUpWalkableSlopesWithoutSlidingBackButNotUpSteepOnes) {
    // A ramp rising along +z from z = 1, as a mesh; its angle is the case's. The limit is 45
    // degrees: the ramps 5 degrees either side of it tell the limit from a fixed threshold.
    struct Case {
        float degrees;
        bool climbs;
    };
    cc->SetSlopeLimit(45.0f);
    for (const Case c : {Case{30.0f, true}, Case{40.0f, true}, Case{50.0f, false}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        const float rise = std::tan(c.degrees * 3.14159265f / 180.0f) * 6.0f;
        GameObject& ramp = world.Create("ramp");
        ramp.AddComponent<MeshCollider>().SetMesh({{-5, 0, 1}, {5, 0, 1}, {5, rise, 7}, {-5, rise, 7}}, {0, 2, 1, 0, 3, 2});
        cc->GetTransform().SetPosition({0, 0.02f, 0});
        Settle();
        Walk({0, 0, 2}, 1.5f);
        const Vector3 reached = Feet();
        if (c.climbs) {
            EXPECT_GT(reached.y, 0.5f);
            // Standing still on it: no creeping down.
            Walk(Vector3::Zero(), 2.0f);
            EXPECT_TRUE(cc->IsGrounded());
            EXPECT_NEAR(Feet().z, reached.z, 0.01f);
            EXPECT_NEAR(Feet().y, reached.y, 0.01f);
        } else {
            EXPECT_LT(reached.y, 0.35f);
            EXPECT_LT(reached.z, 1.6f);
        }
        ramp.SetActive(false);
    }
}

TEST_F(ControllerFixture, WhileDisabledItNeitherMovesNorCollidesAndItsTransformSticks) {
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Feet().x, 0.0f);
    EXPECT_TRUE(Physics::RaycastAll({-5, 1, 0}, {1, 0, 0}, 10.0f).empty());
    cc->GetTransform().SetPosition({7, 0.02f, 7});
    world.Step(3);
    cc->SetEnabled(true);
    cc->Move({0.5f, 0, 0});
    EXPECT_NEAR(Feet().x, 7.5f, 1e-3f);
    EXPECT_NEAR(Feet().z, 7.0f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 1, 7}, {1, 0, 0}, 10.0f).size(), 1u);
}
