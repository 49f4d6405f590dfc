/*
 * Builds small physics worlds in code, steps them 0.02 s at a time, and checks ray and overlap
 * queries, forces and the motion of dynamic and kinematic bodies against values worked out by
 * hand. Each test makes its own world, places objects with colliders and bodies, changes
 * transforms or applies forces, and then reads back poses, velocities or query hits. Kinematic
 * bodies are driven through their transforms, so their velocity appears only once a step has run.
 * Three tests play one scenario twice, with skipping of unmoved poses on and off, and require
 * identical recordings. Those also check that something really moved, so two idle runs cannot pass
 * as equal.
 */
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace bc;

namespace {

// Places a static box centred on `at`. The object is returned so that a caller can turn it into a
// trigger, or into a moving body by adding a Rigidbody.
GameObject& Box(test::TestWorld& world, const std::string& name, Vector3 at, Vector3 size, int layer = 0) {
    GameObject& go = world.Create(name, at);
    go.SetLayer(layer);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

// Sorts the names, so that comparisons do not depend on the order in which a query returns its
// hits. Duplicates stay in, so a collider reported twice would fail a comparison.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->Name());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The queries run before any step, so colliders must be findable as soon as they are added. Each
// box differs from the expected hits in one respect: layer, distance or being a trigger.
TEST(Physics, RaycastAllHitsEveryColliderOnTheMaskedLayers) {
    test::TestWorld world(1, 0.02f);
    Box(world, "near8", {0, 0, 2}, Vector3::One(), 8);
    Box(world, "far8", {0, 0, 6}, Vector3::One(), 8);
    Box(world, "other", {0, 0, 4}, Vector3::One(), 3);
    Box(world, "beyond", {0, 0, 30}, Vector3::One(), 8);
    Box(world, "trigger", {0, 0, 8}, Vector3::One(), 8).GetComponent<BoxCollider>()->SetIsTrigger(true);
    // A body on layer 8: its compound shape must map back to its collider.
    GameObject& body = Box(world, "body8", {0, 0, 10}, Vector3::One(), 8);
    body.AddComponent<Rigidbody>().SetIsKinematic(true);

    // The front of "beyond" is at z = 29.5, past the 20 m ray, "other" is on layer 3, and
    // "trigger" is left out because the query does not ask for triggers.
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20.0f, 1 << 8);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"body8", "far8", "near8"}));
    for (const RaycastHit& h : hits) {
        // The boxes are 1 m deep, so the ray enters half a metre before the centre: near8 at z = 2
        // is hit at distance 1.5. The normal points back towards the ray's origin.
        const float front = h.collider->GetTransform().Position().z - 0.5f;
        EXPECT_NEAR(h.distance, front, 1e-3f) << h.collider->Name();
        EXPECT_NEAR(h.point.z, front, 1e-3f);
        EXPECT_EQ(h.normal, Vector3::Back());
    }
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20.0f, 1 << 3)), (std::vector<std::string>{"other"}));
    // At 9 m the ray reaches the trigger's front at 7.5 but stops short of body8's at 9.5. This
    // checks the length limit and the trigger option in one query.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 9.0f, 1 << 8, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"far8", "near8", "trigger"}));

    RaycastHit nearest;
    // The direction has length 5 on purpose: it need not be normalised. A zero direction, tried
    // below, gives no hits rather than an error.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 5}, nearest, 20.0f));
    EXPECT_EQ(nearest.collider->Name(), "near8");
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, Vector3::Zero(), 20.0f).empty());
}

// Each change of the transform is followed by a step before the query, and the ray must then miss
// the old place as well as hit the new one.
TEST(Physics, MovedOrScaledStaticColliderIsFoundWhereItNowIs) {
    test::TestWorld world(1, 0.02f);
    GameObject& wall = Box(world, "wall", {0, 0, 5}, Vector3::One());
    Box(world, "twin", {20, 0, 5}, Vector3::One());  // the same make: it keeps its size
    world.Step();
    wall.GetTransform().SetPosition({10, 0, 5});
    world.Step();
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20.0f).empty());
    ASSERT_EQ(Physics::RaycastAll({10, 0, 0}, {0, 0, 1}, 20.0f).size(), 1u);
    // Four times as deep around the same centre, the box reaches from z = 3 to z = 7, so the hit
    // moves from 4.5 to 3. The twin must still answer 4.5, which shows that scaling one box does
    // not resize another of equal size.
    wall.GetTransform().SetLocalScale({1, 1, 4});
    world.Step();
    EXPECT_NEAR(Physics::RaycastAll({10, 0, 0}, {0, 0, 1}, 20.0f)[0].distance, 3.0f, 1e-3f);
    EXPECT_NEAR(Physics::RaycastAll({20, 0, 0}, {0, 0, 1}, 20.0f)[0].distance, 4.5f, 1e-3f);
}

TEST(Physics, HitsOnABodyWithSeveralCollidersNameTheColliderHit) {
    test::TestWorld world(1, 0.02f);
    // Two bodies of the same make, side by side: each hit names the body's own collider.
    std::vector<Collider*> colliders;
    // Colliders are stored in the order x, x + 3 for each body, which gives 0, 3, 10, 13. That
    // order must match `xs` below, since the two are compared by index.
    for (float x : {0.0f, 10.0f}) {
        GameObject& go = world.Create("body", {x, 0, 10});
        colliders.push_back(&go.AddComponent<BoxCollider>());
        auto& back = go.AddComponent<BoxCollider>();
        back.SetCenter({3, 0, 0});
        colliders.push_back(&back);
        go.AddComponent<Rigidbody>().SetUseGravity(false);
    }
    const float xs[] = {0, 3, 10, 13};
    for (size_t i = 0; i < 4; ++i) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({xs[i], 0, 0}, {0, 0, 1}, hit)) << xs[i];
        EXPECT_EQ(hit.collider, colliders[i]) << xs[i];
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    }
}

// The velocity is read without a step, so an impulse must take effect at once.
TEST(Rigidbody, ExplosionPushesAwayFromTheLoweredCentreWithLinearFalloff) {
    struct Case {
        const char* label;
        Vector3 body;
        float radius;
        float upwards;
        Vector3 velocity;  // impulse 10 on a 1 kg body
    };
    // Comes to 7.5: a body 2 m away with radius 8 keeps three quarters of the impulse. In the
    // lifting case the push starts from (0, -2, 0), hence the diagonal direction, but the falloff
    // still uses the 2 m to the real centre. At 8 m the factor reaches 0, and beyond that it must
    // not turn negative and pull.
    const float third = 10.0f * (1.0f - 2.0f / 8.0f);
    const Case cases[] = {
        {"falls off with distance", {2, 0, 0}, 8.0f, 0.0f, {third, 0, 0}},
        {"lowered centre lifts", {2, 0, 0}, 8.0f, 2.0f, Vector3{1, 1, 0}.Normalized() * third},
        {"zero radius: no falloff", {50, 0, 0}, 0.0f, 0.0f, {10, 0, 0}},
        {"at the radius: nothing", {0, 0, 8}, 8.0f, 0.0f, {0, 0, 0}},
        {"beyond the radius: nothing", {0, 0, 9}, 8.0f, 1.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TestWorld world(1, 0.02f);
        GameObject& go = world.Create("piece", c.body);
        go.AddComponent<SphereCollider>();
        auto& rb = go.AddComponent<Rigidbody>();
        rb.AddExplosionForce(10.0f, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        EXPECT_EQ(rb.Velocity(), c.velocity);
    }
}

TEST(Rigidbody, ForceModesAndKinematicBodies) {
    test::TestWorld world(1, 0.02f);
    // Without gravity, the velocities below come from the applied forces alone.
    Physics::SetGravity(Vector3::Zero());
    GameObject& go = world.Create("body");
    go.AddComponent<SphereCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(2.0f);
    // An impulse is divided by the mass, 4 / 2 = 2 m/s, while the velocity change after it ignores
    // the mass and adds the full 4.
    rb.AddForce({0, 0, 4}, ForceMode::Impulse);
    EXPECT_EQ(rb.Velocity(), (Vector3{0, 0, 2}));
    rb.AddForce({0, 0, 4}, ForceMode::VelocityChange);
    EXPECT_EQ(rb.Velocity(), (Vector3{0, 0, 6}));
    rb.AddForce({100, 0, 0});  // 100 N on 2 kg for one 0.02 s step: +1 m/s
    world.Step();
    EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-4f);
    // At 6 m/s one step covers 0.12 m.
    EXPECT_GT(go.GetTransform().Position().z, 0.1f);  // pose written back

    rb.SetIsKinematic(true);
    // A kinematic body must ignore this push. Had it taken effect, the position compared below
    // would be off in y.
    rb.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    const Vector3 before = go.GetTransform().Position();
    // This step is run with the transform at rest, so the next one measures exactly the 1 m move:
    // 1 / 0.02 = 50 m/s.
    world.Step();
    go.GetTransform().SetPosition(before + Vector3{0, 0, 1});
    world.Step();
    EXPECT_EQ(go.GetTransform().Position(), before + Vector3(0, 0, 1));  // follows its transform
    EXPECT_NEAR(rb.Velocity().z, 50.0f, 1e-2f);                           // 1 m in one step

    rb.SetIsKinematic(false);
    world.Step();
    // The two flags act together: the torque must leave no spin, and of the push only the x part
    // may remain. The x speed is 1 and not 2, so the 1 m/s from before the kinematic spell is gone
    // too.
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    rb.AddForce({1, 1, 0}, ForceMode::VelocityChange);
    world.Step();
    EXPECT_EQ(rb.AngularVelocity(), Vector3::Zero());
    EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb.Velocity().y, 0.0f, 1e-6f);
}

TEST(Rigidbody, HeldGearWithoutShapeKeepsItsCarriersVelocityWhenDropped) {
    // A weapon held in a hand: a kinematic body whose box is off, two levels under a walker.
    test::TestWorld world(1, 0.02f);
    Physics::SetGravity(Vector3::Zero());
    GameObject& walker = world.Create("walker");
    GameObject& hand = world.Create("hand", {0, 1, 0}, &walker.GetTransform());
    GameObject& weapon = world.Create("weapon", {0, 0, 0.5f}, &hand.GetTransform());
    auto& rb = weapon.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    auto& box = weapon.AddComponent<BoxCollider>();
    box.SetEnabled(false);
    // The carrier moves 0.1 m before each step, so the weapon, whose own local pose never changes,
    // must report 0.1 / 0.02 = 5 m/s.
    for (int i = 1; i <= 3; ++i) {
        walker.GetTransform().SetPosition({0.1f * float(i), 0, 0});
        world.Step();
    }
    EXPECT_NEAR(rb.Velocity().x, 5.0f, 1e-3f);  // 0.1 m a step
    EXPECT_EQ(rb.Position(), weapon.GetTransform().Position());
    EXPECT_TRUE(Physics::RaycastAll(rb.Position() + Vector3{0, 0, -5}, {0, 0, 1}, 10.0f).empty()) << "nothing to hit";
    walker.GetTransform().SetPosition({0.4f, 0, 0});
    // The first step takes in the move from 0.3 to 0.4 and the second sees no movement. Reading
    // only after both catches a velocity left over from the first.
    world.Step();
    world.Step();  // the carrier stands still, the speed unread
    EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-6f) << "the last step's speed";

    // Faster, steps unread: the speed that counts is the last step's, 0.3 m.
    walker.GetTransform().SetPosition({0.5f, 0, 0});
    // This step covers 0.1 m and the next 0.3 m. Only the latter may count: 0.3 / 0.02 = 15 m/s,
    // not an average of the two.
    world.Step();
    walker.GetTransform().SetPosition({0.8f, 0, 0});
    world.Step();

    // Dropped: free of the hand, dynamic, the box on; it flies on with the hand's speed.
    weapon.GetTransform().SetParent(nullptr, true);
    // The body turns dynamic while its box is still off, so the carried speed must survive both
    // switches. At 15 m/s, five steps of 0.02 s cover the 1.5 m expected below.
    rb.SetIsKinematic(false);
    box.SetEnabled(true);
    const float x0 = weapon.GetTransform().Position().x;
    world.Step(5);
    EXPECT_NEAR(weapon.GetTransform().Position().x - x0, 1.5f, 1e-3f);
    EXPECT_EQ(Names(Physics::RaycastAll(weapon.GetTransform().Position() + Vector3{0, 0, -5}, {0, 0, 1}, 10.0f)),
              (std::vector<std::string>{"weapon"}));
}

// Held gear whose carrier walks, turns and stands still by turns: its velocity, read after any
// number of steps, is what posing it every step gives, to the bit.
TEST(Rigidbody, HeldGearVelocityAfterStandingStillMatchesPosingItEveryStep) {
    // Plays the whole walk in a fresh world and returns the velocities read on the way, so the two
    // runs differ only in the flag.
    auto run = [](bool skipUnmoved) {
        test::TestWorld world(1, 0.02f);
        world.GetEngine().GetService<PhysicsWorld>().SetSkipUnmovedPoses(skipUnmoved);
        GameObject& walker = world.Create("walker");
        GameObject& hand = world.Create("hand", {0.3f, 1, 0}, &walker.GetTransform());
        GameObject& weapon = world.Create("weapon", {0, 0, 0.5f}, &hand.GetTransform());
        auto& rb = weapon.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        std::vector<Vector3> seen;
        // The pauses last three steps, one step and two steps, so skipping is entered and left
        // after rests of different lengths.
        const bool moves[] = {true, true, false, false, false, true, false, true, true, false, false, true};
        for (int i = 0; i < 12; ++i) {
            if (moves[i]) {
                // The pose follows from `i` and not from the last pose, so the first move after a
                // pause is a longer jump: from x = 0.1 at i = 1 to 0.5 at i = 5.
                walker.GetTransform().SetPosition({0.1f * float(i), 0, 0.05f * float(i)});
                walker.GetTransform().SetRotation(Quaternion::Euler(0, 7.0f * float(i), 0));
            }
            world.Step();
            // Reading only every third step leaves steps whose velocity nobody asked for, which
            // must not change what later reads return.
            if (i % 3 == 2 || i == 11) {
                seen.push_back(rb.Velocity());
                seen.push_back(rb.AngularVelocity());
            }
        }
        return seen;
    };
    const std::vector<Vector3> skipping = run(true);
    EXPECT_EQ(skipping, run(false));
    // Each reading adds two entries, so index 2 is the linear velocity after i = 5, a step on
    // which the walker moved.
    EXPECT_GT(skipping[2].SqrMagnitude(), 0.0f) << "the walk shows in the velocity";
}

// A kinematic wall walking into a ball, standing still by turns: the wall's velocity, read now
// and then, and the shove the ball gets from it are what posing it every step gives, to the bit.
TEST(Rigidbody, KinematicBodyPushesDynamicOnesAsWhenPosedEveryStep) {
    auto run = [](bool skipUnmoved) {
        test::TestWorld world(1, 0.02f);
        world.GetEngine().GetService<PhysicsWorld>().SetSkipUnmovedPoses(skipUnmoved);
        Physics::SetGravity(Vector3::Zero());
        GameObject& wall = world.Create("wall", {0, 0, -1.0f});
        // The wall's front starts at z = -0.8 and the ball's near side is at -0.5. At 0.12 m a
        // move, contact comes on about the third move, so the run holds steps both before and
        // after it.
        wall.AddComponent<BoxCollider>().SetSize({2, 2, 0.4f});
        auto& wallBody = wall.AddComponent<Rigidbody>();
        wallBody.SetIsKinematic(true);
        GameObject& ball = world.Create("ball", {0.2f, 0, 0});
        ball.AddComponent<SphereCollider>().SetRadius(0.5f);
        ball.AddComponent<Rigidbody>().SetUseGravity(false);
        std::vector<Vector3> seen;
        const bool moves[] = {true, true, false, true, true, true, false, false, true, true, true, false, true, true};
        float z = -1.0f;
        for (int i = 0; i < 14; ++i) {
            if (moves[i]) {
                z += 0.12f;
                wall.GetTransform().SetPosition({0, 0, z});
                wall.GetTransform().SetRotation(Quaternion::Euler(0, 3.0f * float(i), 0));
            }
            world.Step();
            seen.push_back(ball.GetTransform().Position());
            // Taken at i = 3, 7 and 11: once just after a move and twice during a pause.
            if (i % 4 == 3) seen.push_back(wallBody.Velocity());
        }
        return seen;
    };
    const std::vector<Vector3> skipping = run(true);
    EXPECT_EQ(skipping, run(false));
    // The last step, i = 13, records no wall velocity, so the final entry is the ball's position.
    EXPECT_GT(skipping.back().z, 0.3f) << "the wall shoved the ball";
}

// A stack of crates that falls asleep, is woken by a walking kinematic wall and has one crate
// held kinematic for a while: every pose and every sleep, to the bit, as with Bullet's own
// island bookkeeping over all objects.
TEST(Rigidbody, IslandsOfDynamicBodiesAsWithBulletsOwnBookkeeping) {
    auto run = [](bool skipUnmoved) {
        test::TestWorld world(1, 0.02f);
        world.GetEngine().GetService<PhysicsWorld>().SetSkipUnmovedPoses(skipUnmoved);
        Box(world, "ground", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<GameObject*> crates;
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {  // two stacks of three
            const float x = i < 3 ? 0.0f : 3.0f;
            const int level = i % 3;
            // Crates 1 m high at a spacing of 1.01 m start 1 cm apart, and each level is shifted 5
            // cm sideways, so the stacks have to settle before they can sleep.
            GameObject& crate = Box(world, "crate", {x + 0.05f * float(level), 0.5f + 1.01f * float(level), 0}, Vector3::One());
            bodies.push_back(&crate.AddComponent<Rigidbody>());
            crates.push_back(&crate);
        }
        GameObject& wall = Box(world, "wall", {0, 1, -4}, {8, 2, 0.4f});
        wall.AddComponent<Rigidbody>().SetIsKinematic(true);
        std::vector<Vector3> seen;
        for (int i = 0; i < 260; ++i) {
            // The wall's front starts at z = -3.8 and gains 0.05 m a step, reaching the crates'
            // near side at -0.5 around i = 226. Crate 0 is kinematic from 200 to 229, so the wall
            // meets its stack while it is held and goes on pushing after its release.
            if (i >= 160) wall.GetTransform().SetPosition({0, 1, -4 + 0.05f * float(i - 160)});
            if (i == 200) bodies[0]->SetIsKinematic(true);
            if (i == 230) bodies[0]->SetIsKinematic(false);
            world.Step();
            if (i % 10 == 9)
                for (size_t k = 0; k < crates.size(); ++k) {
                    seen.push_back(crates[k]->GetTransform().Position());
                    seen.push_back({bodies[k]->IsSleeping() ? 1.0f : 0.0f, 0, 0});
                }
        }
        return seen;
    };
    const std::vector<Vector3> skipping = run(true);
    EXPECT_EQ(skipping, run(false));
    // Each sample holds 12 entries, a position and a sleep flag for six crates. Sample 15 is taken
    // at i = 159, the last step before the wall's walk begins, and entry 1 is crate 0's flag.
    EXPECT_EQ(skipping[15 * 12 + 1].x, 1.0f) << "the stacks fell asleep";
    // The second entry from the end is the last crate's position, followed by its sleep flag.
    EXPECT_GT(skipping[skipping.size() - 2].z, 0.5f) << "the wall shoved the stacks";
}

TEST(Rigidbody, FallsUnderGravityAndRestsOnTheGround) {
    test::TestWorld world(1, 0.02f);
    Box(world, "ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& ball = world.Create("ball", {0, 3, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& rb = ball.AddComponent<Rigidbody>();
    // A body whose only shape sits on a child object, off centre.
    GameObject& crate = world.Create("crate", {-3, 3, 0});
    GameObject& lid = world.Create("lid", {-3, 3.5f, 0}, &crate.GetTransform());
    // The lid is 0.2 m thick, so once it lies on the ground its centre is at y = 0.1. The crate
    // has no shape of its own and is carried by its child's.
    lid.AddComponent<BoxCollider>().SetSize({1, 0.2f, 1});
    crate.AddComponent<Rigidbody>();
    GameObject& floater = world.Create("floater", {3, 3, 0});
    floater.AddComponent<SphereCollider>();
    floater.AddComponent<Rigidbody>().SetUseGravity(false);
    world.StepSeconds(3.0);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_LT(rb.Velocity().Magnitude(), 0.1f);
    EXPECT_EQ(floater.GetTransform().Position(), Vector3(3, 3, 0));
    EXPECT_NEAR(lid.GetTransform().Position().y, 0.1f, 0.05f);

    // Teleporting a dynamic body through its transform moves the body.
    ball.GetTransform().SetPosition({5, 2, 5});
    world.Step();
    // Only x is compared, because gravity has already acted on y during the step.
    EXPECT_NEAR(ball.GetTransform().Position().x, 5.0f, 1e-3f);
}

TEST(Physics, OverlapSphereFindsTouchingShapesOnTheMaskedLayers) {
    test::TestWorld world(1, 0.02f);
    // The near face is at 1.2 - 0.5 = 0.7 m, inside the 1 m sphere although the centre is outside
    // it. The face of "apart" is at 1.5 m and stays clear.
    Box(world, "touching", {1.2f, 0, 0}, Vector3::One(), 4);
    Box(world, "apart", {0, 0, 2.0f}, Vector3::One(), 4);
    Box(world, "other layer", {-1.2f, 0, 0}, Vector3::One(), 5);
    Box(world, "trigger", {0, 1.2f, 0}, Vector3::One(), 4).GetComponent<BoxCollider>()->SetIsTrigger(true);
    // Overlap queries return colliders and not ray hits, so they need their own sorted list of
    // names.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->Name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 4)), (std::vector<std::string>{"touching"}));
    // With all layers and triggers allowed, only "apart" is still missing, so distance alone keeps
    // it out.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"other layer", "touching", "trigger"}));
}
