/*
 * Runs whole worlds to check how the navigation mesh follows its sources and how agents and path
 * queries use it. Sources are added, switched off or destroyed, the world is stepped so that the
 * affected tiles are rebuilt, and the result is read by sampling points, counting tiles or walking
 * an agent. Mesh changes made at run time show only after a step, so each test steps before it
 * samples. Tests that need special NavMeshSettings apply them before loading the scene.
 */
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"
#include "support/platform/TestWorld.h"
#include "support/platform/NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <vector>

namespace bc {
namespace {

using test::FlatDistance;

// True when the mesh has a point within 0.3 of p, whatever its area. Points tested for absence
// must therefore lie more than 0.3 from the remaining mesh.
bool OnMesh(Vector3 p) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, 0.3f, NavMesh::AllAreas, hit);
}

TEST(NavWorld, GroundAddedAtRunTimeRebuildsOnlyItsTilesAndCanBeWalkedThenRemoved) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        test::AddGround(s, -40, 10, -20, 20);
        agent = &test::AddAgent(s, {0, 0, 0});
    });
    auto& nav = world.GetEngine().GetService<NavWorld>();
    // Baseline for two checks: the rebuild must touch fewer than half this many tiles, and the
    // count must return to it once the chunk is gone.
    const int tilesAtLoad = nav.TileCount();
    ASSERT_GT(tilesAtLoad, 8);
    const Vector3 onChunk{17, 0, 0};
    EXPECT_FALSE(OnMesh(onChunk));

    // A chunk appears next to the arena, its edge touching the arena's edge.
    const int builtBefore = nav.TilesBuilt();
    NavMeshSource& chunk = test::AddGround(world.GetScene(), 10, 24, -5, 5, "Chunk");
    world.Step();
    EXPECT_TRUE(OnMesh(onChunk));
    // TilesBuilt is a running total, so the difference counts the builds caused by the chunk
    // alone.
    const int rebuilt = nav.TilesBuilt() - builtBefore;
    EXPECT_GT(rebuilt, 0);
    EXPECT_LT(rebuilt, tilesAtLoad / 2);

    EXPECT_TRUE(world.StepUntil(
        [&] {
            // The goal is set again at every check, so the agent must make progress even though
            // its destination is renewed all the time.
            agent->SetDestination(onChunk);
            return FlatDistance(agent->GetTransform().Position(), onChunk) < 0.3f;
        },
        15.0));

    // The agent walks back; the chunk vanishes and its ground with it.
    EXPECT_TRUE(world.StepUntil(
        [&] {
            agent->SetDestination({0, 0, 0});
            return FlatDistance(agent->GetTransform().Position(), {0, 0, 0}) < 0.3f;
        },
        15.0));
    world.GetScene().Destroy(chunk.GetGameObject());
    // The steps let the removal take effect and the tiles be rebuilt; the chunk reference must not
    // be used from here on.
    world.Step(2);
    EXPECT_FALSE(OnMesh(onChunk));
    EXPECT_TRUE(OnMesh({5, 0, 0}));
    EXPECT_EQ(nav.TileCount(), tilesAtLoad);
    // Asked to go there now, it stops at the arena's edge.
    world.StepUntil(
        [&] {
            agent->SetDestination(onChunk);
            // The agent starts at rest near x = 0, so low speed alone would be met before it sets
            // off. Asking for a path and x > 1 as well means it has walked and then stopped. The
            // result of the wait is not checked; the two bounds on x below decide the test.
            return agent->HasPath() && agent->Velocity().Magnitude() < 0.01f && agent->GetTransform().Position().x > 1;
        },
        15.0);
    EXPECT_LT(agent->GetTransform().Position().x, 10.0f);
    EXPECT_GT(agent->GetTransform().Position().x, 8.5f);
}

TEST(NavWorld, TriangleMeshSourcesGiveGroundAndObstacles) {
    // A quad of ground wound either way, a bad index that must be skipped, and a pyramid
    // obstacle on it, all placed by a moved and turned object.
    const std::vector<Vector3> quad{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    const std::vector<Vector3> pyramid{{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {0, 3, 0}};
    // Four sloping sides that meet at vertex 4, then two triangles closing the base.
    const std::vector<int> pyramidFaces{0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        test::TestWorld world;
        world.LoadScene(1, [&](Scene& s) {
            GameObject& ground = s.CreateObject("Ground");
            ground.GetTransform().SetPosition({100, 0, 0});
            ground.GetTransform().SetEulerAngles({0, 45, 0});
            auto& source = ground.AddComponent<NavMeshSource>();
            // The last triangle of each list is the bad one: index 99 is past the four vertices
            // and -1 is below zero. The two triangles before it cover the quad and must still give
            // ground.
            source.SetMesh(quad, clockwise ? std::vector<int>{0, 2, 1, 0, 3, 2, 0, 1, 99}
                                           : std::vector<int>{0, 1, 2, 0, 2, 3, -1, 0, 1});
            GameObject& rock = s.CreateObject("Rock");
            rock.GetTransform().SetPosition({100, 0, 0});
            auto& obstacle = rock.AddComponent<NavMeshSource>();
            obstacle.SetKind(NavMeshSourceKind::Obstacle);
            obstacle.SetMesh(pyramid, pyramidFaces);
        });
        EXPECT_TRUE(OnMesh({105, 0, 0}));
        // Turned by 45 degrees, the quad of half-width 10 reaches 10 * 1.414 = 14.1 along each
        // axis, so z = 12 is inside it. On the diagonal it reaches only 10 from the centre, while
        // the point at (110, 10) is 14.1 away.
        EXPECT_TRUE(OnMesh({100, 0, 12}));  // inside the turned quad only
        EXPECT_FALSE(OnMesh({110, 0, 10}));  // a corner of the unturned quad
        EXPECT_FALSE(OnMesh({100, 0, 0}));
        // The pyramid's base reaches x = 102, so this point is 0.5 inside it, beyond the 0.3 that
        // OnMesh allows.
        EXPECT_FALSE(OnMesh({101.5f, 0, 0}));
    }
}

// A whole build makes its tiles on several threads at once; ground added tile by tile at run
// time gives the same mesh: the same tiles, points and paths.
TEST(NavWorld, AWholeBuildGivesTheMeshOfATileByTileBuild) {
    // Results are copied out by value because each build's world is destroyed when the lambda
    // returns.
    struct Mesh {
        int tiles = 0;
        std::vector<Vector3> snapped;
        std::vector<std::vector<Vector3>> paths;
    };
    const Vector3 points[] = {{-28, 0, -28}, {27, 0, 26}, {0, 0, 0}, {-5, 0, 21}, {18, 0, -12}, {3.2f, 0, -7.7f}};
    // Builds the same geometry by either route and records what can be compared. With whole set,
    // everything is present during the scene load; otherwise only the island is, and the rest is
    // added afterwards. The island is in both, so the tile counts can be compared directly.
    auto build = [&](bool whole) {
        test::TestWorld world;
        auto place = [](Scene& s) {
            test::AddGround(s, -30, 30, -30, 30);
            test::AddWall(s, -12, 12, 4, 6);
            test::AddWall(s, 8, 10, -20, 2);
            test::AddWall(s, -20, -18, -25, 25);
        };
        world.LoadScene(1, [&](Scene& s) {
            test::AddGround(s, 200, 204, 200, 204, "Island");  // so that the mesh is there at load
            if (whole) place(s);
        });
        if (!whole) {
            place(world.GetScene());
            // Run-time rebuilds are spread over frames, so several steps are needed before the
            // mesh is complete.
            world.Step(20);
        }
        auto& nav = world.GetEngine().GetService<NavWorld>();
        Mesh m;
        m.tiles = nav.TileCount();
        for (Vector3 p : points) {
            NavMeshHit hit;
            EXPECT_TRUE(NavMesh::SamplePosition(p, 2.0f, NavMesh::AllAreas, hit));
            m.snapped.push_back(hit.position);
            for (Vector3 q : points) {
                // Six points, each paired with the five others, give 30 paths in the same order
                // for both builds, so they can be matched by index.
                if (q == p) continue;
                std::vector<Vector3> corners;
                nav.CalculatePath(p, q, NavMesh::AllAreas, corners);
                m.paths.push_back(corners);
            }
        }
        return m;
    };
    const Mesh whole = build(true), byTile = build(false);
    EXPECT_GT(whole.tiles, 20);
    EXPECT_EQ(whole.tiles, byTile.tiles);
    ASSERT_EQ(whole.snapped.size(), byTile.snapped.size());
    // Compared exactly, with no tolerance: both routes must give identical coordinates.
    for (size_t i = 0; i < whole.snapped.size(); ++i) EXPECT_EQ(whole.snapped[i], byTile.snapped[i]) << "point " << i;
    ASSERT_EQ(whole.paths.size(), byTile.paths.size());
    for (size_t i = 0; i < whole.paths.size(); ++i) {
        SCOPED_TRACE("path " + std::to_string(i));
        // Two empty paths would be equal too, so each must have at least a start and an end.
        EXPECT_GT(whole.paths[i].size(), 1u);
        EXPECT_EQ(whole.paths[i], byTile.paths[i]);
    }
}

TEST(NavWorld, RunTimeRebuildsAreSpreadOverFrames) {
    test::TestWorld world;
    NavMeshSettings settings;
    settings.MaxTileBuildsPerFrame = 1;
    auto& nav = world.GetEngine().GetService<NavWorld>();
    nav.SetSettings(settings);
    world.LoadScene(1, [](Scene& s) { test::AddGround(s, -10, 10, -10, 10); });
    // Taken after the load, so the tiles of the first ground do not count against the limit of one
    // build per frame.
    const int before = nav.TilesBuilt();
    test::AddGround(world.GetScene(), 10, 40, -5, 5, "LongChunk");
    world.Step();
    // With the limit at 1, one step builds exactly one tile although the long chunk needs more.
    // The later steps work off the rest, at least four in all.
    EXPECT_EQ(nav.TilesBuilt(), before + 1);
    world.Step(20);
    EXPECT_GT(nav.TilesBuilt(), before + 3);
    EXPECT_TRUE(OnMesh({35, 0, 0}));
    EXPECT_TRUE(OnMesh({15, 0, 0}));
}

TEST(NavWorld, ObstacleAddedAtRunTimeCutsAHole) {
    test::TestWorld world;
    world.LoadScene(1, [](Scene& s) { test::AddGround(s, -10, 10, -10, 10); });
    EXPECT_TRUE(OnMesh({0, 0, 0}));
    NavMeshSource& crate = test::AddWall(world.GetScene(), -1, 1, -1, 1);
    world.Step();
    EXPECT_FALSE(OnMesh({0, 0, 0}));
    // One unit past the wall's edge at z = 1, which shows that the hole stays local.
    EXPECT_TRUE(OnMesh({0, 0, 2}));
    // Disabling the source, without destroying it, is enough to give the ground back.
    crate.SetEnabled(false);
    world.Step();
    EXPECT_TRUE(OnMesh({0, 0, 0}));
}

TEST(NavWorld, AgentKeptAcrossSceneLoadJoinsTheNewMesh) {
    test::TestWorld world;
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        test::AddGround(s, -10, 10, -10, 10);
        agent = &test::AddAgent(s, {0, 0, 0});
        // Keeps the agent's object through the second load, so the pointer stays valid there.
        s.DontDestroyOnLoad(agent->GetGameObject());
    });
    agent->SetDestination({5, 0, 0});
    world.Step(30);
    // The second scene's ground lies elsewhere: the old one is gone, the agent joins the new one.
    world.LoadScene(2, [](Scene& s) { test::AddGround(s, 30, 50, -10, 10, "OtherGround"); });
    EXPECT_FALSE(OnMesh({0, 0, 0}));
    // The agent has to be moved by hand: its old place is some 30 units from the new ground.
    agent->GetTransform().SetPosition({40, 0, 0});
    world.Step();
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(world.StepUntil(
        [&] {
            agent->SetDestination({45, 0, 5});
            return FlatDistance(agent->GetTransform().Position(), {45, 0, 5}) < 0.3f;
        },
        10.0));
}

// With a tiny search budget every plan spans several frames; chunks coming and going meanwhile
// rebuild tiles under the search, which must then start again rather than be lost.
TEST(NavWorld, SearchesSpanningFramesSurviveTileRebuilds) {
    test::TestWorld world;
    NavMeshSettings settings;
    // The smallest budget, so that a search is still under way when the tiles beneath it change.
    settings.PathIterationsPerFrame = 1;
    world.GetEngine().GetService<NavWorld>().SetSettings(settings);
    NavMeshAgent* agent = nullptr;
    world.LoadScene(1, [&](Scene& s) {
        test::AddGround(s, -15, 15, -15, 15);
        // The wall leaves a gap only between x = 8 and x = 15, so the way from z = -5 to z = 5 is
        // a detour and the search is not trivial.
        test::AddWall(s, -15, 8, -0.5f, 0.5f);
        agent = &test::AddAgent(s, {0, 0, -5});
    });
    NavMeshSource& chunk = test::AddGround(world.GetScene(), 15, 25, -5, 5, "Chunk");
    int frame = 0;
    const Vector3 goal{0, 0, 5};
    EXPECT_TRUE(world.StepUntil(
        [&] {
            ++frame;
            // The chunk goes at frame 3 and returns at frame 6, each time causing rebuilds next to
            // the ground being searched.
            if (frame == 3 || frame == 6) chunk.SetEnabled(!chunk.Enabled());
            agent->SetDestination(goal);
            return FlatDistance(agent->GetTransform().Position(), goal) < 1.0f;
        },
        30.0));
}

TEST(NavWorld, CrowdGrowsPastItsCapacityAndKeepsEveryAgent) {
    test::TestWorld world;
    NavMeshSettings settings;
    // Six agents at load already exceed this, and six more follow, so the crowd must grow while it
    // holds agents.
    settings.MaxAgents = 4;
    auto& nav = world.GetEngine().GetService<NavWorld>();
    nav.SetSettings(settings);
    std::vector<NavMeshAgent*> agents;
    world.LoadScene(1, [&](Scene& s) {
        test::AddGround(s, -20, 20, -20, 20);
        for (int i = 0; i < 6; ++i) agents.push_back(&test::AddAgent(s, {-10.0f + 2.0f * i, 0, -10}));
    });
    // Sets the first row moving, so that the later additions meet agents with a destination under
    // way.
    for (NavMeshAgent* a : agents) a->SetDestination(a->GetTransform().Position() + Vector3{0, 0, 15});
    world.Step();
    // Agents added after the first growth, and one leaving and coming back.
    for (int i = 0; i < 6; ++i) agents.push_back(&test::AddAgent(world.GetScene(), {-10.0f + 2.0f * i, 0, 10}));
    agents[0]->SetEnabled(false);
    agents[0]->SetEnabled(true);
    // Six and six: the agent that was switched off and on is counted once, neither lost nor
    // doubled.
    EXPECT_EQ(nav.CrowdAgentCount(), 12);
    std::vector<Vector3> goals;
    // Goals are fixed once here; computed inside the wait they would move ahead with the agents.
    // The row still at negative z crosses by 15, and the row at z = 10 goes on by 5 to z = 15,
    // within the ground's edge at 20.
    for (NavMeshAgent* a : agents) goals.push_back(a->GetTransform().Position() + Vector3{0, 0, a->GetTransform().Position().z < 0 ? 15.0f : 5.0f});
    EXPECT_TRUE(world.StepUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < agents.size(); ++i) {
                // Kept apart from the && below, so every agent gets its goal even after an earlier
                // one has been found short of its own.
                agents[i]->SetDestination(goals[i]);
                all = all && FlatDistance(agents[i]->GetTransform().Position(), goals[i]) < 0.5f;
            }
            return all;
        },
        20.0));
}

TEST(NavWorld, PathsWalkAroundAWallAndReportWhenTheGoalCannotBeReached) {
    test::TestWorld world;
    world.LoadScene(1, [&](Scene& s) {
        test::AddGround(s, -10, 10, -10, 10);
        test::AddGround(s, 30, 40, -5, 5, "Island");
        test::AddWall(s, -10, 6, -0.5f, 0.5f);
    });
    const NavWorld& nav = world.GetEngine().GetService<NavWorld>();
    std::vector<Vector3> corners;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, corners));
    // A straight path has two corners; a third means that it bends.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(test::FlatDistance(corners.front(), {0, 0, -5}), 0.3f);
    EXPECT_LT(test::FlatDistance(corners.back(), {0, 0, 5}), 0.3f);
    // Round the open end of the wall, at x > 6.
    EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [](Vector3 c) { return c.x > 6.0f; }));
    // The island is not joined to the ground.
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {35, 0, 0}, NavMesh::AllAreas, corners));
}

}  // namespace
}  // namespace bc
