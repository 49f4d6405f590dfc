#include "enemies/UnitGrid.h"
#include "support/game/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace bc::test {
namespace {

struct NearestCase {
    const char* name;
    std::vector<Vector3> units;
    Vector3 query;
    float range;
    int expected;  // list index, -1 for none
};

// Hand-made cases where a grid most easily goes wrong: ties across cells, the range boundary,
// nothing to find, stacked units, queries and units far outside the occupied box, bad numbers.
std::vector<NearestCase> HandCases() {
    const float nan = std::nanf("");
    return {
        {"empty list", {}, {0, 0, 0}, 10, -1},
        {"tie goes to the earlier entry", {{3, 0, 0}, {-3, 0, 0}, {0, 0, 3}}, {0, 0, 0}, 5, 0},
        {"tie in reverse cell order", {{-3, 0, 0}, {3, 0, 0}}, {0, 0, 0}, 5, 0},
        {"exactly at range is kept", {{4, 0, 0}}, {0, 0, 0}, 4, 0},
        {"a hair beyond is dropped", {{4.001f, 0, 0}}, {0, 0, 0}, 4, -1},
        {"height counts", {{0, 3, 0.5f}, {1, 0, 0}}, {0, 0, 0}, 5, 1},
        {"coincident points: the first", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}, {1, 0, 1}, 2, 0},
        {"zero range finds only a unit on the spot", {{0.1f, 0, 0}, {2, 0, 2}}, {2, 0, 2}, 0, 1},
        {"negative range finds nothing", {{0, 0, 0}}, {0, 0, 0}, -1, -1},
        {"query far outside the grid", {{0, 0, 0}, {1, 0, 0}}, {500, 0, 500}, 1000, 1},
        {"query outside, nothing in range", {{0, 0, 0}}, {500, 0, 0}, 10, -1},
        {"a straggler far away", {{0, 0, 0}, {1e6f, 0, 1e6f}, {2, 0, 0}}, {1e6f, 0, 1e6f - 1}, 5, 1},
        {"unbounded range", {{9, 0, 0}, {-8, 0, 0}}, {0, 0, 0}, FLT_MAX, 1},
        {"infinite range", {{9, 0, 0}, {-8, 0, 0}}, {0, 0, 0}, INFINITY, 1},
        {"a unit with a bad coordinate never wins", {{nan, 0, 0}, {5, 0, 0}}, {0, 0, 0}, 10, 1},
        {"a bad query finds nothing", {{0, 0, 0}}, {nan, 0, 0}, 10, -1},
        {"a bad range finds nothing", {{0, 0, 0}}, {0, 0, 0}, nan, -1},
    };
}

TEST(UnitGrid, AgreesWithTheListWalkOnHandCases) {
    for (const NearestCase& c : HandCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnitGrid::NearestLinear(c.units, c.query, c.range), c.expected);
        UnitGrid grid;
        grid.Build(c.units);
        EXPECT_EQ(grid.Nearest(c.query, c.range), c.expected);
    }
}

// Units on a coarse lattice make many exact ties; random clouds of different densities vary the
// cell size. Every query must match the walk, index for index.
TEST(UnitGrid, AgreesWithTheListWalkOnRandomCrowds) {
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + round * 13 % 400;
        const float spread = 2.0f + float(round % 7) * 15.0f;
        const bool lattice = round % 3 == 0;
        std::uniform_real_distribution<float> coord(-spread, spread);
        std::vector<Vector3> units;
        for (int i = 0; i < n; ++i) {
            Vector3 p{coord(rng), 0.0f, coord(rng)};
            if (lattice) p = {std::round(p.x / 2) * 2, 0.0f, std::round(p.z / 2) * 2};
            if (round % 5 == 0) p.y = coord(rng) * 0.1f;
            units.push_back(p);
        }
        UnitGrid grid;
        grid.Build(units);
        for (int q = 0; q < 50; ++q) {
            Vector3 at{coord(rng) * 1.3f, 0.0f, coord(rng) * 1.3f};
            if (lattice && q % 2 == 0) at = {std::round(at.x), 0.0f, std::round(at.z)};
            const float range = q % 4 == 0 ? 2.0f : (q % 4 == 1 ? 6.0f : (q % 4 == 2 ? 20.0f : 0.5f));
            ASSERT_EQ(grid.Nearest(at, range), UnitGrid::NearestLinear(units, at, range))
                << "round " << round << " query " << q;
        }
    }
}

TEST(EnemySpawner, FindNearestEnemyKeepsTheListRule) {
    TestWorld world;
    Spawning spawning(world);
    EnemySpawner& spawner = EnemySpawner::Instance();
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 0}, 100), nullptr);

    EnemyBase& older = spawning.Spawn({3, 0, 0});
    EnemyBase& younger = spawning.Spawn({0, 0, 3});
    EnemyBase& far = spawning.Spawn({-10, 0, 0});
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 0}, 3), &older) << "tie at exactly the range: the older";
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 0}, 2.999f), nullptr);
    EXPECT_EQ(spawner.FindNearestEnemy({-7, 0, 0}, 3), &far);

    // A dead enemy leaves the list, and the grid forgets it in the same frame.
    older.TakeDamage(1000);
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 0}, 3), &younger);

    // Walking enemies are seen at their new places once the frame's agents have moved.
    younger.GetTransform().SetPosition({0, 0, 50});
    world.Step();
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 0}, 3), nullptr);
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 48}, 3), &younger);
    EXPECT_EQ(spawner.FindNearestEnemy({0, 0, 48}, 3), spawner.FindNearestEnemyLinear({0, 0, 48}, 3));
}

// The grid is a snapshot of the list: whatever changes the list in the middle of a frame, the very
// next query must answer as the walk does. Each case warms the grid in the frame of the change.
TEST(EnemySpawner, TheGridAnswersAsTheListWalkAfterEveryKindOfChange) {
    struct Row {
        TestWorld& world;
        Spawning& spawning;
        std::vector<EnemyBase*> enemies;
        EnemySpawnPoint* emptyPoint;
        /// Sends a spawn request from a point that holds one more enemy.
        void Request() {
            GameObject& go = world.Create("Point", {20, 0, 20});
            auto& point = go.AddComponent<EnemySpawnPoint>();
            point.Configure({.triggerDelay = 1.0f, .spawnPresetForPoint = {EnemySpawnPrice(TestEnemyTemplate(), 1)}});
            EnemySpawner::Instance().SetNewSpawnSettings({&point});
            point.TriggerAction.Invoke(point, 1);
        }
    };
    struct Case {
        const char* name;
        void (*before)(Row&);  // in an earlier frame: leaves the list holding destroyed entries
        void (*change)(Row&);  // in the frame of the queries
    };
    const auto destroyFirstTwo = [](Row& r) {
        Destroy(r.enemies[0]->GetGameObject());
        Destroy(r.enemies[1]->GetGameObject());
    };
    const auto nothing = [](Row&) {};
    const Case cases[] = {
        {"a spawn", nothing, [](Row& r) { r.Request(); }},
        {"a death", nothing, [](Row& r) { r.enemies[2]->TakeDamage(1000); }},
        {"a forced kill", nothing, [](Row& r) { r.enemies[0]->ForceKill(); }},
        {"the dance", nothing, [](Row&) { EnemySpawner::Instance().StartDancing(); }},
        {"a move by hand", nothing, [](Row& r) { Spawning::Place(*r.enemies[4], {1, 0, 1}); }},
        {"destroyed entries", destroyFirstTwo, nothing},
        {"destroyed entries swept, then a spawn", destroyFirstTwo, [](Row& r) { r.Request(); }},
        {"destroyed entries swept, then the cap refuses", destroyFirstTwo,
         [](Row& r) {
             EnemySpawner::Instance().SetMaxEnemyCount(3);
             r.Request();
         }},
        {"destroyed entries swept, then the stock is empty", destroyFirstTwo,
         [](Row& r) { r.emptyPoint->TriggerAction.Invoke(*r.emptyPoint, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Spawning spawning(world);
        EnemySpawner& spawner = EnemySpawner::Instance();
        GameObject& emptyGo = world.Create("EmptyPoint", {30, 0, 30});
        auto& emptyPoint = emptyGo.AddComponent<EnemySpawnPoint>();
        spawner.SetNewSpawnSettings({&emptyPoint});
        Row row{world, spawning, {}, &emptyPoint};
        for (int i = 0; i < 5; ++i) row.enemies.push_back(&spawning.Spawn({3.0f * float(i), 0, 0}));
        world.Step();
        c.before(row);
        world.Step();

        std::vector<Vector3> queries;
        for (int i = 0; i < 6; ++i) queries.push_back({3.0f * float(i) + 0.4f, 0, 0.3f});
        queries.push_back({1, 0, 1});
        for (const Vector3& q : queries) spawner.FindNearestEnemy(q, 100);  // the grid of this frame
        c.change(row);
        for (const Vector3& q : queries)
            for (float range : {1.0f, 100.0f})
                EXPECT_EQ(spawner.FindNearestEnemy(q, range), spawner.FindNearestEnemyLinear(q, range))
                    << q.x << " range " << range;
    }
}

TEST(EnemySpawner, ReturnEnemiesNearPointKeepsListOrderAndTheBoundary) {
    TestWorld world;
    Spawning spawning(world);
    EnemyBase& a = spawning.Spawn({2, 0, 0});
    spawning.Spawn({2.01f, 0, 0});
    EnemyBase& c = spawning.Spawn({0, 0, -1});
    const std::vector<EnemyBase*> near = EnemySpawner::Instance().ReturnEnemiesNearPoint({0, 0, 0}, 2);
    EXPECT_EQ(near, (std::vector<EnemyBase*>{&a, &c}));
}

}  // namespace
}  // namespace bc::test
