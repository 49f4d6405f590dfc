#include "enemies/DestinationFeed.h"
#include "platform/core/Transform.h"
#include "support/platform/NavTestScene.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace bc {
namespace {

using test::AddAgent;
using test::AddGround;
using test::AddWall;
using test::FlatDistance;

// A chaser re-sends an unmoved point every frame. Whatever happened to the agent in between,
// the agent must end up with the destination a direct SetDestination would have given it.
TEST(DestinationFeed, PassesAnUnmovedPointOnOnceTheAgentLostOrChangedItsDestination) {
    const Vector3 goal{0, 0, 6};
    struct Case {
        const char* what;
        std::function<void(test::TestWorld&, NavMeshAgent&)> meanwhile;
    };
    const Case cases[] = {
        {"path reset", [](test::TestWorld&, NavMeshAgent& a) { a.ResetPath(); }},
        {"stopped dead", [](test::TestWorld&, NavMeshAgent& a) { a.SetVelocity({}); }},
        {"sent elsewhere", [](test::TestWorld&, NavMeshAgent& a) { a.SetDestination({5, 0, -5}); }},
        {"warped", [](test::TestWorld&, NavMeshAgent& a) { a.Warp({4, 0, -4}); }},
        {"left and rejoined the crowd",
         [](test::TestWorld& w, NavMeshAgent& a) {
             a.SetEnabled(false);
             w.Step();
             a.SetEnabled(true);
         }},
        // The point now lies inside a wall: snapped again, it lands beside it.
        {"mesh rebuilt under the point",
         [goal](test::TestWorld& w, NavMeshAgent&) {
             AddWall(w.GetScene(), goal.x - 2, goal.x + 2, goal.z - 2, goal.z + 2);
             w.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld world;
        NavMeshAgent* agent = nullptr;
        world.LoadScene(1, [&](Scene& s) {
            AddGround(s, -15, 15, -15, 15);
            agent = &AddAgent(s, {0, 0, -6});
        });
        DestinationFeed feed;
        ASSERT_TRUE(feed.Send(*agent, goal));
        world.Step(5);
        ASSERT_TRUE(feed.Send(*agent, goal));
        c.meanwhile(world, *agent);
        EXPECT_TRUE(feed.Send(*agent, goal));
        const Vector3 fed = agent->Destination();
        ASSERT_TRUE(agent->SetDestination(goal));
        EXPECT_EQ(FlatDistance(fed, agent->Destination()), 0.0f);
        EXPECT_LT(FlatDistance(fed, goal), 3.0f);
    }
}

}  // namespace
}  // namespace bc
