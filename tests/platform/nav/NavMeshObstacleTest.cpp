#include "platform/core/Transform.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavWorld.h"
#include "support/platform/TestWorld.h"
#include "support/platform/NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bc {
namespace {

using test::AddAgent;
using test::AddGround;
using test::FlatDistance;

constexpr float ObstacleRadius = 0.5f;
constexpr float AgentRadius = 0.4f;
constexpr float Clear = ObstacleRadius + AgentRadius;

/// A ground, a body driven by its transform at the origin, and a ring of agents around it.
struct ObstacleScene {
    explicit ObstacleScene(int count) {
        world.LoadScene(1, [&](Scene& s) {
            AddGround(s, -20, 20, -20, 20);
            GameObject& body = s.CreateObject("Body");
            obstacle = &body.AddComponent<NavMeshObstacle>();
            obstacle->SetRadius(ObstacleRadius);
            for (int i = 0; i < count; ++i) {
                const float a = 6.2831853f * float(i) / float(count);
                NavMeshAgent& agent = AddAgent(s, {6.0f * std::cos(a), 0, 6.0f * std::sin(a)});
                agent.SetRadius(AgentRadius);
                agent.SetSpeed(4.0f);
                agents.push_back(&agent);
            }
        });
    }
    Vector3 Body() const { return obstacle->GetTransform().Position(); }
    float NearestToBody() const {
        float nearest = INFINITY;
        for (NavMeshAgent* a : agents) nearest = std::min(nearest, FlatDistance(a->GetTransform().Position(), Body()));
        return nearest;
    }
    void Chase() {
        for (NavMeshAgent* a : agents) a->SetDestination(Body());
    }

    test::TestWorld world;
    NavMeshObstacle* obstacle = nullptr;
    std::vector<NavMeshAgent*> agents;
};

TEST(NavMeshObstacle, AgentsChasingItStandClearOfIt) {
    ObstacleScene scene(8);
    float nearest = INFINITY;
    for (int f = 0; f < 300; ++f) {
        scene.Chase();
        scene.world.Step();
        nearest = std::min(nearest, scene.NearestToBody());
    }
    EXPECT_GE(nearest, Clear - 0.02f) << "no agent ever inside the body";
    EXPECT_LE(scene.NearestToBody(), Clear + 1.0f) << "they came up to it";
    EXPECT_EQ(scene.Body(), Vector3{}) << "the crowd never moves the body itself";
}

// The body walks through agents that stand still: each is pushed out of it, every frame.
TEST(NavMeshObstacle, AWalkingBodyPushesStandingAgentsOutOfItsWay) {
    ObstacleScene scene(0);
    Scene& s = scene.world.GetScene();
    std::vector<NavMeshAgent*> standing;
    for (float x : {-2.0f, 0.0f, 2.0f}) standing.push_back(&AddAgent(s, {x, 0, 3.0f}));
    for (float x : {-0.3f, 0.3f}) standing.push_back(&AddAgent(s, {x, 0, 6.0f}));
    for (NavMeshAgent* a : standing) a->SetRadius(AgentRadius);
    scene.world.Step();

    Transform& body = scene.obstacle->GetTransform();
    for (int f = 0; f < 150; ++f) {
        body.SetPosition({0, 0, 5.0f * float(f) / 60.0f});  // 5 units a second along +z
        scene.world.Step();
        for (NavMeshAgent* a : standing)
            ASSERT_GE(FlatDistance(a->GetTransform().Position(), body.Position()), Clear - 0.02f) << "frame " << f;
    }
    EXPECT_NEAR(FlatDistance(standing[0]->GetTransform().Position(), {-2, 0, 3}), 0.0f, 0.05f) << "out of its way";

    // Disabled, it leaves the crowd: it passes through them.
    scene.obstacle->SetEnabled(false);
    const Vector3 at = standing[0]->GetTransform().Position();
    body.SetPosition(at);
    scene.world.Step(5);
    EXPECT_NEAR(FlatDistance(standing[0]->GetTransform().Position(), at), 0.0f, 0.01f);
}

// Agents that came to rest at their destinations are pushed out too when the body is put down
// on them, though nothing walked into them.
TEST(NavMeshObstacle, BodyPutDownOnRestingAgentsPushesThemOut) {
    ObstacleScene scene(0);
    Scene& s = scene.world.GetScene();
    std::vector<NavMeshAgent*> resting;
    for (float x : {3.0f, 6.0f}) {
        NavMeshAgent& a = AddAgent(s, {x, 0, 0});
        a.SetRadius(AgentRadius);
        resting.push_back(&a);
    }
    for (NavMeshAgent* a : resting) {
        // Already within its stopping distance: it stands where it is.
        a->SetStoppingDistance(6.0f);
        a->SetDestination(a->GetTransform().Position() + Vector3{0, 0, 5.0f});
    }
    scene.world.Step(60);
    const Vector3 far = resting[1]->GetTransform().Position();
    Transform& body = scene.obstacle->GetTransform();
    body.SetPosition(resting[0]->GetTransform().Position() + Vector3{0.1f, 0, 0.05f});
    scene.world.Step();
    EXPECT_GE(FlatDistance(resting[0]->GetTransform().Position(), body.Position()), Clear - 0.02f);
    EXPECT_EQ(resting[1]->GetTransform().Position(), far) << "one the body missed stays put";
}

}  // namespace
}  // namespace bc
