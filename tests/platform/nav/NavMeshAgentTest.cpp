/*
 * Runs agents on small nav meshes built from ground and wall sources, and checks where they walk,
 * stop and stand. A scene is loaded or filled first, which gives the agents a mesh to join; then
 * the test sets destinations, mostly anew in each frame, and steps the world while the agents'
 * transforms are moved by the crowd. Positions are compared on the ground plane with tolerances,
 * since steering does not land on exact points. The tests also cover the border between crowd and
 * transform: disabling, moving by hand, warping, and agents created before or away from the mesh.
 */
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"
#include "support/platform/TestWorld.h"
#include "support/platform/NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bc {
namespace {

using test::AddAgent;
using test::AddGround;
using test::AddWall;
using test::FlatDistance;

TEST(NavMeshAgent, WalksAroundWallAndStopsWithinStoppingDistance) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        // The ground reaches x = 15 and the wall ends at 8, so the way round is 7 wide. Start and
        // goal lie on opposite sides of the wall, 10 apart.
        AddGround(s, -15, 15, -15, 15);
        AddWall(s, -15, 8, -0.5f, 0.5f);  // the way round is past x = 8
        agent = &AddAgent(s, {0, 0, -5});
    });
    ASSERT_TRUE(agent->IsOnNavMesh());
    agent->SetStoppingDistance(1.0f);
    const Vector3 goal{0, 0, 5};
    float maxX = -100.0f;
    bool crossedThroughWall = false;
    float lastZ = agent->GetTransform().Position().z;
    const bool arrived = world.StepUntil(
        [&] {
            EXPECT_TRUE(agent->SetDestination(goal));
            const Vector3 p = agent->GetTransform().Position();
            maxX = std::max(maxX, p.x);
            // Looks for the frame in which z changes from negative to zero or more and asks where
            // that happened; left of x = 8 there is wall. lastZ may be updated only after this
            // test, or the crossing would never be seen.
            if (lastZ < 0.0f && p.z >= 0.0f && p.x < 8.0f) crossedThroughWall = true;
            lastZ = p.z;
            // Both conditions are needed: near the goal but still moving is not yet a stop. The
            // extra 0.05 allows for the agent halting just outside its stopping distance.
            return FlatDistance(p, goal) <= 1.05f && agent->Velocity().Magnitude() < 0.01f;
        },
        30.0);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(crossedThroughWall);
    EXPECT_GT(maxX, 8.0f);
    // Standing at the destination still counts as having a path; it is not dropped on arrival.
    EXPECT_TRUE(agent->HasPath());
    // It stands: no creeping on towards the destination itself.
    world.StepSeconds(1.0);
    agent->SetDestination(goal);
    EXPECT_LE(FlatDistance(agent->GetTransform().Position(), goal), 1.05f);
    // The lower limit catches an agent that keeps moving towards the goal after it should have
    // stopped 1 away.
    EXPECT_GT(FlatDistance(agent->GetTransform().Position(), goal), 0.5f);
}

// The game gives every agent its (moving) destination every frame. Re-planning each of those
// would restart the long searches round the wall for ever; all must get through the far gap.
TEST(NavMeshAgent, CrowdBehindLongWallGetsThroughFarGapWithDestinationsEveryFrame) {
    test::TestWorld world;
    std::vector<NavMeshAgent*> agents;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -60, 60, -16, 16);
        AddWall(s, -60, 50, -0.5f, 0.5f);  // the only gap: x in [50, 60]
        // Pillars break the ground into many polygons, so that the search round the wall is long.
        for (float x = -56.0f; x < 48.0f; x += 4.0f)
            for (float z : {-3.0f, 4.0f, 12.0f}) AddWall(s, x, x + 1.0f, z, z + 1.0f);
        for (int i = 0; i < 200; ++i) {
            // 20 columns and 10 rows, from x = -57 to -32.3 and from z = -14 to -5. The whole
            // crowd starts behind the wall and has more than 80 units to go before it reaches the
            // gap.
            const float x = -57.0f + static_cast<float>(i % 20) * 1.3f;
            const float z = -14.0f + static_cast<float>(i / 20) * 1.0f;
            agents.push_back(&AddAgent(s, {x, 0, z}, "Agent" + std::to_string(i)));
        }
    });
    for (NavMeshAgent* a : agents) {
        ASSERT_TRUE(a->IsOnNavMesh());
        a->SetSpeed(5.0f);
        a->SetStoppingDistance(2.0f);
    }
    std::vector<bool> through(agents.size(), false);
    int frame = 0;
    const bool allThrough = world.StepUntil(
        [&] {
            // The target circles on the far side, like a hero running about.
            const float t = static_cast<float>(frame++) / 60.0f;
            // An ellipse around (-45, 8), once round in about 6.3 s, with z between 5 and 11. The
            // target never crosses the wall, yet it differs in each frame, so no two requests in a
            // row are the same.
            const Vector3 target{-45.0f + 4.0f * std::cos(t), 0, 8.0f + 3.0f * std::sin(t)};
            size_t count = 0;
            for (size_t i = 0; i < agents.size(); ++i) {
                agents[i]->SetDestination(target);
                // Once set, the mark stays, so an agent counts from the moment it has passed the
                // wall, even if the crowd later pushes it about.
                if (agents[i]->GetTransform().Position().z > 1.5f) through[i] = true;
                count += through[i] ? 1 : 0;
            }
            return count == agents.size();
        },
        120.0);
    // Counted again for the message, because the count in the loop above is local to the lambda.
    size_t count = 0;
    for (bool b : through) count += b ? 1 : 0;
    EXPECT_TRUE(allThrough) << count << " of " << agents.size() << " got through";
}

TEST(NavMeshAgent, ZeroVelocityStopsAtOnceUntilNextDestination) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -20, 20, -20, 20);
        agent = &AddAgent(s, {-10, 0, 0});
    });
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    world.StepSeconds(1.0);
    // Makes sure that the agent is really walking; stopping one that stands would prove nothing.
    ASSERT_GT(agent->Velocity().Magnitude(), 1.0f);
    EXPECT_GT(agent->GetTransform().Forward().x, 0.95f);  // turned from +Z to face its walk

    // Velocity and path are read before the next step, so both must be cleared by the call itself
    // and not by the next crowd update.
    agent->SetVelocity(Vector3::Zero());
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
    EXPECT_FALSE(agent->HasPath());
    const Vector3 stoppedAt = agent->GetTransform().Position();
    // With the path dropped and no new destination, a second of steps must not set it moving
    // again.
    world.StepSeconds(1.0);
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), stoppedAt), 0.01f);

    // The same destination again counts as new: it walks on.
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    world.StepSeconds(1.0);
    EXPECT_GT(agent->GetTransform().Position().x, stoppedAt.x + 1.0f);
}

TEST(NavMeshAgent, DisabledAgentStaysAndRejoinsAtItsTransform) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -20, 20, -20, 20);
        agent = &AddAgent(s, {-10, 0, 0});
    });
    auto& nav = world.GetEngine().GetService<NavWorld>();
    agent->SetDestination({10, 0, 0});
    world.StepSeconds(1.0);

    // The agent leaves the crowd within the call: the count is already 0 and the velocity zero
    // without a step. While it is out, destinations are refused.
    agent->SetEnabled(false);
    EXPECT_EQ(nav.CrowdAgentCount(), 0);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
    EXPECT_FALSE(agent->SetDestination({10, 0, 5}));
    const Vector3 left = agent->GetTransform().Position();
    world.StepSeconds(1.0);
    // Compared without a tolerance, since nothing may write the transform of an agent that is out
    // of the crowd.
    EXPECT_EQ(agent->GetTransform().Position(), left);

    // Moved by hand while out of the crowd: it comes back where its transform is.
    agent->GetTransform().SetPosition({0, 0, -10});
    // Joining also happens within the call. The step after it would show a crowd that still
    // remembers the old place, because the transform would be pulled back there.
    agent->SetEnabled(true);
    EXPECT_EQ(nav.CrowdAgentCount(), 1);
    EXPECT_TRUE(agent->IsOnNavMesh());
    world.Step();
    EXPECT_LT(FlatDistance(agent->GetTransform().Position(), {0, 0, -10}), 0.05f);
    EXPECT_TRUE(world.StepUntil(
        [&] {
            agent->SetDestination({0, 0, 10});
            return FlatDistance(agent->GetTransform().Position(), {0, 0, 10}) < 0.3f;
        },
        15.0));
}

TEST(NavMeshAgent, TransformMovedByHandIsTakenUpThere) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -20, 20, -20, 20);
        agent = &AddAgent(s, {-10, 0, 0});
    });
    const Vector3 goal{10, 0, 0};
    agent->SetDestination(goal);
    world.StepSeconds(0.5);
    // Here the agent is enabled and walking, so the crowd has its own idea of the position, far
    // from the new one. The transform must win.
    agent->GetTransform().SetPosition({0, 0, -15});
    world.Step();
    // The tolerance leaves room for the step itself, in which the agent may already walk on.
    EXPECT_LT(FlatDistance(agent->GetTransform().Position(), {0, 0, -15}), 0.2f);
    // No destination is given after the move: the one set before has to survive it, and the agent
    // finds its way from the new place.
    EXPECT_TRUE(world.StepUntil([&] { return FlatDistance(agent->GetTransform().Position(), goal) < 0.3f; }, 15.0));
}

// An agent standing at its destination sits out the crowd's steps; whatever it is told or done
// to meanwhile, it answers in the next frame as one taking part would.
TEST(NavMeshAgent, StandingAgentAnswersEveryChangeInTheNextFrame) {
    enum class Change { NearerStop, GoalMoved, Nudged, Stopped, GroundRebuilt };
    for (const Change change :
         {Change::NearerStop, Change::GoalMoved, Change::Nudged, Change::Stopped, Change::GroundRebuilt}) {
        SCOPED_TRACE(static_cast<int>(change));
        // Each change gets its own world, so that it meets an agent that has just come to rest and
        // not one disturbed by the case before.
        test::TestWorld world;
        NavMeshAgent* agent = nullptr;
        world.LoadScene(1, [&](Scene& s) {
            AddGround(s, -20, 20, -20, 20);
            agent = &AddAgent(s, {-10, 0, 0});
        });
        agent->SetStoppingDistance(4.0f);
        Vector3 goal{0, 0, 0};
        auto chase = [&] {
            agent->SetDestination(goal);
            // Never true, so StepUntil runs for its full time and serves as a way to repeat the
            // destination in each frame.
            return false;
        };
        world.StepUntil(chase, 6.0);
        const Vector3 stood = agent->GetTransform().Position();
        ASSERT_LT(FlatDistance(stood, goal), 4.0f);
        // The cases below are about a standing agent, so the test stops here if it still moves.
        ASSERT_EQ(agent->Velocity(), Vector3::Zero());
        switch (change) {
        case Change::NearerStop:
            // The agent rests a little under 4 from the goal, which was near enough before and is
            // too far now, although the goal itself is unchanged.
            agent->SetStoppingDistance(1.0f);
            world.StepUntil(chase, 0.1);
            EXPECT_GT(FlatDistance(agent->GetTransform().Position(), stood), 0.01f) << "walks on";
            EXPECT_TRUE(world.StepUntil([&] { return FlatDistance(agent->GetTransform().Position(), goal) < 1.0f; }, 5.0));
            break;
        case Change::GoalMoved:
            // The goal moves 1.5 further off, which takes it out of the stopping distance of 4
            // again.
            goal = {1.5f, 0, 0};
            world.StepUntil(chase, 0.1);
            EXPECT_GT(agent->GetTransform().Position().x, stood.x + 0.01f) << "follows";
            EXPECT_GT(agent->Velocity().x, 0.1f);
            break;
        case Change::Nudged:
            // Too little to count as placed elsewhere: it stays where the crowd has it.
            agent->GetTransform().SetPosition(stood + Vector3{0.005f, 0, 0});
            world.StepUntil(chase, 0.1);
            // The nudge is undone: the transform goes back to the crowd's position instead of
            // keeping the extra 0.005.
            EXPECT_EQ(agent->GetTransform().Position(), stood);
            break;
        case Change::Stopped:
            agent->SetVelocity(Vector3::Zero());
            EXPECT_FALSE(agent->HasPath());
            // A plain step and not the chase, which would give the destination again and with it a
            // new path.
            world.Step();
            EXPECT_FALSE(agent->HasPath());
            EXPECT_EQ(agent->GetTransform().Position(), stood);
            break;
        case Change::GroundRebuilt: {
            // Its path may hold polygons of the rebuilt tiles: it plans again.
            const NavWorld& nav = world.GetEngine().GetService<NavWorld>();
            const uint64_t searches = nav.PathSearches();
            // The patch covers x from -6 to -2, around the agent's resting place near x = -4, so
            // the ground under it is rebuilt. The count of searches was read beforehand, as it is
            // the one sign that the agent planned again without having to move.
            AddGround(world.GetScene(), -6, -2, -2, 2, "Patch");
            world.StepUntil(chase, 0.1);
            EXPECT_GT(nav.PathSearches(), searches);
            break;
        }
        }
    }
}

TEST(NavMeshAgent, DestinationOffTheMeshGoesToNearestReachablePoint) {
    struct Case {
        const char* name;
        Vector3 destination;
        Vector3 expected;  // where the agent ends up (x, z)
    };
    // Ground [-10, 10]^2, whose walkable edge lies about a radius in; an island at x in [14, 20]
    // out of reach. Agents keep some room from the edge as well.
    const Case cases[] = {
        {"beyond the edge", {13, 0, 8}, {9, 0, 8}},
        {"high above the ground", {3, 6, -4}, {3, 0, -4}},
        {"on an unreachable island", {17, 0, 0}, {9, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        NavMeshAgent* agent = nullptr;
        world.LoadScene(1, [&](Scene& s) {
            AddGround(s, -10, 10, -10, 10);
            AddGround(s, 14, 20, -3, 3, "Island");
            agent = &AddAgent(s, {-5, 0, 0});
        });
        ASSERT_TRUE(agent->SetDestination(c.destination));
        world.StepUntil(
            [&] {
                agent->SetDestination(c.destination);
                return agent->HasPath() && agent->Velocity().Magnitude() < 0.01f &&
                       agent->GetTransform().Position().x > -4.0f;
            },
            20.0);
        // Running out of time is not checked above, so it is this distance that fails if the agent
        // never arrives.
        EXPECT_LT(FlatDistance(agent->GetTransform().Position(), c.expected), 0.4f);
    }
}

// A destination over a deck snaps onto the deck, and one below it onto the ground, whichever
// floor the agent's previous destination was on.
TEST(NavMeshAgent, DestinationSnapsOntoTheFloorItIsOverWhereFloorsStack) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -10, 10, -10, 10);
        GameObject& deck = s.CreateObject("Deck");
        deck.GetTransform().SetPosition({0, 3.5f, 0});
        // A box 1 high centred at 3.5 has its top at y = 4, the floor expected below.
        deck.AddComponent<NavMeshSource>(NavMeshSourceKind::WalkableGround, Vector3{}, Vector3{6, 1, 6});
        agent = &AddAgent(s, {-8, 0, 0});
    });
    // The points stay on one floor and change floors in both directions, so an answer that favours
    // the floor of the previous destination is caught. For example (0.5, 4, 0) is followed by the
    // same spot at ground height.
    const Vector3 asked[] = {{0, 0, 0}, {0, 4, 0}, {0.5f, 4, 0}, {0.5f, 0, 0}, {1, 0.1f, 0}, {1, 3.9f, 0}};
    for (const Vector3 p : asked) {
        SCOPED_TRACE(testing::Message() << "asked (" << p.x << ", " << p.y << ", " << p.z << ")");
        ASSERT_TRUE(agent->SetDestination(p));
        // 2 is halfway between the floors at 0 and 4. The destination is read back straight after
        // it is set, so no walking is involved.
        EXPECT_NEAR(agent->Destination().y, p.y < 2.0f ? 0.0f : 4.0f, 0.25f);
        // Snapping may change the height but not shift the point sideways.
        EXPECT_LT(FlatDistance(agent->Destination(), p), 1e-3f);
    }
}

// Stopped agents put on top of each other still push each other apart, a small one as well as
// a big one.
TEST(NavMeshAgent, StoppedAgentsPutOnTopOfEachOtherPushApart) {
    struct Case {
        const char* name;
        float radiusA, radiusB;
        float apart;  // how far apart their centres are put
    };
    // The pairs overlap deeply: radii of 0.3 and 0.3 with centres 0.1 apart, and 0.3 and 1.2 with
    // centres 0.5 apart, where the small one lies wholly inside the big one.
    const Case cases[] = {{"two small", 0.3f, 0.3f, 0.1f}, {"small and big", 0.3f, 1.2f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        NavMeshAgent* a = nullptr;
        NavMeshAgent* b = nullptr;
        world.LoadScene(1, [&](Scene& s) {
            AddGround(s, -10, 10, -10, 10);
            a = &AddAgent(s, {0, 0, 0});
            b = &AddAgent(s, {4, 0, 0});
        });
        a->SetRadius(c.radiusA);
        b->SetRadius(c.radiusB);
        for (NavMeshAgent* agent : {a, b}) agent->SetIsStopped(true);
        // Lets both settle in the crowd at 4 apart with their new radii, so the overlap comes from
        // the move that follows and not from how they were created.
        world.Step();
        b->GetTransform().SetPosition({c.apart, 0, 0});
        world.StepSeconds(1.0);
        // Nine tenths of the two radii must lie between the centres: more than 0.54 for the small
        // pair and 1.35 for the mixed one.
        EXPECT_GT(FlatDistance(a->GetTransform().Position(), b->GetTransform().Position()),
                  0.9f * (c.radiusA + c.radiusB));
    }
}

// An agent standing at its destination makes way from the first frame for one that appears on
// top of it (a unit risen where another stands), and walks on once its destination moves.
TEST(NavMeshAgent, AgentStandingAtItsDestinationMakesWayAndWalksOnWhenItMoves) {
    test::TestWorld world;
    NavMeshAgent* standing = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -10, 10, -10, 10);
        standing = &AddAgent(s, {0, 0, 0});
    });
    // The goal is 5 away and the stopping distance 6, so the agent is at its destination from the
    // start and has no need to walk there.
    standing->SetStoppingDistance(6.0f);
    world.StepUntil(
        [&] {
            standing->SetDestination({0, 0, 5});
            return false;
        },
        1.0);
    ASSERT_TRUE(standing->HasPath());
    const Vector3 before = standing->GetTransform().Position();
    NavMeshAgent* arriving = nullptr;
    // Appears 0.2 beside the standing agent, in a world that is already running.
    world.Build([&](Scene& s) { arriving = &AddAgent(s, before + Vector3{0.2f, 0, 0}, "Arriving"); });
    arriving->SetIsStopped(true);
    standing->SetDestination({0, 0, 5});
    // A single step, because the push must come in the first frame and not after the crowd has
    // noticed the newcomer later.
    world.Step();
    EXPECT_GT(FlatDistance(standing->GetTransform().Position(), before), 0.05f) << "pushed in the first frame";
    world.StepSeconds(1.0);
    EXPECT_GT(FlatDistance(standing->GetTransform().Position(), arriving->GetTransform().Position()), 0.9f);
    const Vector3 goal{0, 0, -8};
    // The new goal lies on the other side, 8 from the origin, and the short stopping distance
    // makes the agent walk nearly up to it.
    standing->SetStoppingDistance(0.5f);
    EXPECT_TRUE(world.StepUntil(
        [&] {
            standing->SetDestination(goal);
            return FlatDistance(standing->GetTransform().Position(), goal) < 0.6f;
        },
        10.0));
}

// A block of agents standing shoulder to shoulder at their destinations, and a walker that goes
// round it close by: none is left inside another, in the middle of the block or at its edge.
TEST(NavMeshAgent, StandingBlockAndAWalkerPassingItLeaveNobodyInsideAnother) {
    test::TestWorld world;
    std::vector<NavMeshAgent*> block;
    NavMeshAgent* walker = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -12, 12, -12, 12);
        // 36 agents with centres 1 apart, from -2.5 to 2.5 both ways. The walker's straight line
        // from x = -8 to x = 8 leads through the block, so it has to go round.
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 6; ++z) block.push_back(&AddAgent(s, {-2.5f + float(x), 0, -2.5f + float(z)}));
        walker = &AddAgent(s, {-8, 0, 0.1f}, "Walker");
    });
    // Each agent's destination is the place where it stands once the scene is loaded, so the block
    // has no reason to move unless it is pushed.
    std::vector<Vector3> spots;
    for (NavMeshAgent* a : block) {
        a->SetStoppingDistance(0.3f);
        spots.push_back(a->GetTransform().Position());
    }
    // The overlap of a pair is the sum of the radii less the distance between the centres.
    // Starting from 0, pairs that stand clear of each other do not count, and 37 agents make 666
    // pairs.
    auto deepestOverlap = [&] {
        std::vector<NavMeshAgent*> all = block;
        all.push_back(walker);
        float deepest = 0.0f;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                deepest = std::max(deepest, all[i]->Radius() + all[j]->Radius() -
                                                FlatDistance(all[i]->GetTransform().Position(), all[j]->GetTransform().Position()));
        return deepest;
    };
    auto keepStanding = [&] {
        for (size_t i = 0; i < block.size(); ++i) block[i]->SetDestination(spots[i]);
    };
    world.StepUntil([&] { keepStanding(); return false; }, 1.0);
    EXPECT_LT(deepestOverlap(), 0.01f) << "standing";
    const Vector3 goal{8, 0, 0};
    float deepestOnTheWay = 0.0f;
    EXPECT_TRUE(world.StepUntil(
        [&] {
            keepStanding();
            walker->SetDestination(goal);
            // Taken in each frame, so a short overlap on the way is not missed. It is allowed to
            // be deeper (0.1) than among agents at rest (0.01).
            deepestOnTheWay = std::max(deepestOnTheWay, deepestOverlap());
            return FlatDistance(walker->GetTransform().Position(), goal) < 0.5f;
        },
        20.0));
    EXPECT_LT(deepestOnTheWay, 0.1f);
    // Two seconds without the walker's push let the block close up again before the strict limit
    // applies.
    world.StepUntil([&] { keepStanding(); return false; }, 2.0);
    EXPECT_LT(deepestOverlap(), 0.01f) << "after the walker passed";
}

TEST(NavMeshAgent, CreatedOffTheMeshIsPlacedOrWarnsOnceAndStays) {
    test::TestWorld world;
    std::vector<std::string> log;
    // The capture points at a local vector and is shared by the whole program, so it must be taken
    // back before the test ends.
    Debug::SetCapture(&log);
    Debug::SetQuiet(true);
    NavMeshAgent* near = nullptr;
    NavMeshAgent* far = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -10, 10, -10, 10);
        // 2 beyond the edge and 3 above the ground is near enough to be put on the mesh; the other
        // agent, at 200, is not.
        near = &AddAgent(s, {12, 3, 0}, "Near");
        far = &AddAgent(s, {200, 0, 200}, "Far");
    });
    EXPECT_TRUE(near->IsOnNavMesh());
    // Placed at the walkable edge, which lies a little inside the ground's own edge at x = 10.
    EXPECT_LT(FlatDistance(near->GetTransform().Position(), {9.5f, 0, 0}), 0.3f);
    EXPECT_NEAR(near->GetTransform().Position().y, 0.0f, 0.3f);

    // Long enough for a warning given again in later frames to be counted.
    world.StepSeconds(3.0);
    EXPECT_FALSE(far->IsOnNavMesh());
    EXPECT_EQ(far->GetTransform().Position(), Vector3(200, 0, 200));
    // Either answer will do: refusing the destination, or accepting it without having a path.
    EXPECT_FALSE(far->SetDestination({0, 0, 0}) && far->HasPath());
    int warnings = 0;
    for (const std::string& line : log)
        if (line.find("Far") != std::string::npos && line.find("off the nav mesh") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
}

TEST(NavMeshAgent, WaitsForNavMeshAndJoinsOnceItExists) {
    test::TestWorld world;
    std::vector<std::string> log;
    Debug::SetCapture(&log);
    // There is no ground yet, so the agent has to wait. That is not a fault worth a warning, which
    // is why the log must still be empty after ten frames.
    NavMeshAgent& agent = AddAgent(world.GetScene(), {2, 0, 2});
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    world.Step(10);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_TRUE(log.empty());

    // Ground added to a running scene: one step has to build the mesh and take the waiting agent
    // in.
    AddGround(world.GetScene(), -10, 10, -10, 10);
    world.Step();
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(world.StepUntil(
        [&] {
            agent.SetDestination({5, 0, 5});
            return FlatDistance(agent.GetTransform().Position(), {5, 0, 5}) < 0.3f;
        },
        10.0));
    Debug::SetCapture(nullptr);
}

TEST(NavMeshAgent, WarpMovesOntoTheMeshAndDropsThePath) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        AddGround(s, -10, 10, -10, 10);
        agent = &AddAgent(s, {-5, 0, -5});
    });
    agent->SetDestination({5, 0, 5});
    world.Step(5);
    // Asked for 1 above the ground, the agent lands on the mesh at y = 0.
    EXPECT_TRUE(agent->Warp({4, 1, -4}));
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), {4, 0, -4}), 0.3f);
    EXPECT_FALSE(agent->HasPath());
    // If the old destination had survived the warp, 30 steps would carry the agent away from here.
    world.Step(30);
    EXPECT_LT(FlatDistance(agent->GetTransform().Position(), {4, 0, -4}), 0.05f);
    // A warp with no mesh near the target reports failure and leaves the agent where it was.
    EXPECT_FALSE(agent->Warp({500, 0, 500}));
    EXPECT_LT(FlatDistance(agent->GetTransform().Position(), {4, 0, -4}), 0.05f);
}

}  // namespace
}  // namespace bc
