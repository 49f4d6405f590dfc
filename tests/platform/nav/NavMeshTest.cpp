/*
 * Checks point sampling on a built navigation mesh through the static NavMesh calls. One scene
 * with a ground, a wall on it and a separate ground of another area serves a table of queries,
 * each varying the point, the reach or the area mask. A second test asks the same of a world that
 * has loaded no scene. NavMesh takes no world argument, so the TestWorld must be alive while the
 * queries run.
 */
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"
#include "support/platform/TestWorld.h"
#include "support/platform/NavTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bc {
namespace {

TEST(NavMesh, SamplePositionFindsNearestPointWithinDistanceAndMask) {
    test::TestWorld world;
    world.LoadScene(1, [](Scene& s) {
        test::AddGround(s, -10, 10, -10, 10);
        test::AddWall(s, -2, 2, -2, 2);
        NavMeshSource& mud = test::AddGround(s, 20, 30, -5, 5, "Mud");
        // Masks hold one bit per area, so area 3 is selected by 1 << 3, which is 8. The plain
        // ground answers to mask 1, the bit of area 0.
        mud.SetArea(3);
    });
    ASSERT_TRUE(NavMesh::IsBuilt());
    struct Case {
        const char* name;
        Vector3 point;
        float maxDistance;
        int mask;
        bool found;
        Vector3 expected;
    };
    // Expected points lie 0.75 inside the drawn edges, since the mesh stops short of them. From x
    // = 12 the nearest point is about 9.25, 2.75 away: a reach of 3.5 finds it and 2.0 does not.
    const Case cases[] = {
        {"just above the ground", {5, 0.5f, 5}, 1.0f, NavMesh::AllAreas, true, {5, 0, 5}},
        {"walkable mask on ground", {5, 0.1f, 5}, 1.0f, 1, true, {5, 0, 5}},
        {"beyond the edge, within reach", {12, 0, 0}, 3.5f, NavMesh::AllAreas, true, {9.25f, 0, 0}},
        {"beyond the edge, out of reach", {12, 0, 0}, 2.0f, NavMesh::AllAreas, false, {}},
        {"inside an obstacle: nearest point outside it", {0, 0, 1.5f}, 2.0f, NavMesh::AllAreas, true, {0, 0, 2.75f}},
        {"far away", {100, 0, 100}, 5.0f, NavMesh::AllAreas, false, {}},
        {"huge distance", {60, 0, 0}, 1e9f, NavMesh::AllAreas, true, {29.25f, 0, 0}},
        {"infinite distance", {50, 0, 0}, INFINITY, NavMesh::AllAreas, true, {29.25f, 0, 0}},
        {"no area in the mask", {5, 0, 5}, 1.0f, 0, false, {}},
        {"other area only", {5, 0, 5}, 1.0f, 1 << 3, false, {}},
        {"other area on its ground", {25, 0, 0}, 1.0f, 1 << 3, true, {25, 0, 0}},
        {"negative distance", {5, 0, 5}, -1.0f, NavMesh::AllAreas, false, {}},
        {"not a number", {NAN, 0, 5}, 1.0f, NavMesh::AllAreas, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, c.maxDistance, c.mask, hit), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // After a miss only the two flags are checked; position and distance are compared for hits
        // alone.
        if (!c.found) continue;
        EXPECT_LT(Vector3::Distance(hit.position, c.expected), 0.35f);
        EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.point), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
    }
    NavMeshHit mud;
    ASSERT_TRUE(NavMesh::SamplePosition({25, 0, 0}, 1.0f, NavMesh::AllAreas, mud));
    EXPECT_EQ(mud.mask, 1 << 3);
}

TEST(NavMesh, SamplePositionWithoutMeshFails) {
    test::TestWorld world;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100.0f, NavMesh::AllAreas, hit));
    EXPECT_FALSE(hit.hit);
}

}  // namespace
}  // namespace bc
