/*
 * Checks when a piece of gear stops being worn: a helmet is parented to a wearer, then detached,
 * put back or deactivated, and after stepped frames its loose flag, collider and body are read.
 */
#include "content/EnemyLooseGear.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc::content {
namespace {

// Plain pointers into the world that built them, valid only while it lives.
struct WornGear {
    GameObject* wearer;
    GameObject* gear;
    EnemyLooseGear* loose;
    BoxCollider* box;
    Rigidbody* body;
};

WornGear Wear(test::TestWorld& world) {
    GameObject& wearer = world.Create("wearer", {0, 1, 0});
    GameObject& gear = world.Create("helmet", {0, 2, 0}, &wearer.GetTransform());
    Rigidbody& body = gear.AddComponent<Rigidbody>();
    // Set by hand, so that a body found non-kinematic later proves the component changed it.
    body.SetIsKinematic(true);
    BoxCollider& box = gear.AddComponent<BoxCollider>();
    EnemyLooseGear& loose = gear.AddComponent<EnemyLooseGear>();
    return {&wearer, &gear, &loose, &box, &body};
}

TEST(EnemyLooseGear, TurnsLooseInTheFrameItIsDetachedAndNotWhenPutBack) {
    test::TestWorld world;
    WornGear g = Wear(world);
    world.Step(3);
    EXPECT_FALSE(g.box->Enabled()) << "worn gear pushes nobody";

    // Taken off and put back before the frame's LateUpdate: still worn.
    g.gear->GetTransform().SetParent(nullptr);
    // No frame runs between the two calls, so reacting at the moment of detaching would fail here.
    g.gear->GetTransform().SetParent(&g.wearer->GetTransform());
    world.Step();
    EXPECT_FALSE(g.loose->IsLoose());
    EXPECT_FALSE(g.box->Enabled());

    g.gear->GetTransform().SetParent(nullptr);
    world.Step();
    EXPECT_TRUE(g.loose->IsLoose());
    EXPECT_TRUE(g.box->Enabled());
    EXPECT_FALSE(g.body->IsKinematic());
}

TEST(EnemyLooseGear, DetachedWhileInactiveTurnsLooseOnceActiveAgain) {
    test::TestWorld world;
    WornGear g = Wear(world);
    world.Step();
    g.gear->SetActive(false);
    g.gear->GetTransform().SetParent(nullptr);
    world.Step(2);
    // Two frames pass unnoticed while inactive; the detachment must still count in the first
    // active one.
    EXPECT_FALSE(g.loose->IsLoose());
    g.gear->SetActive(true);
    world.Step();
    EXPECT_TRUE(g.loose->IsLoose());
    EXPECT_TRUE(g.box->Enabled());
}

}  // namespace
}  // namespace bc::content
