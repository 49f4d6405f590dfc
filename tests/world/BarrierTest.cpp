/*
 * Checks when a barrier opens, using enemies that spawn points hand out and the tests kill by
 * force. The barrier is configured with a list of points; it waits until those have run out and no
 * enemy is left alive, then opens after a delay, switching off its collider and navigation
 * obstacle before it sinks away. In the helper struct, points are made first, then the barrier is
 * raised over them, and a point is triggered before or after that depending on the case.
 */
#include "world/Barrier.h"

#include "support/game/NecromancyFixture.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

/// A barrier across the way at (0, 1, 30), watching the points it is given.
struct BarrierWorld {
    test::ArmyWorld army;
    Barrier* barrier = nullptr;
    BoxCollider* wall = nullptr;
    NavMeshSource* obstacle = nullptr;
    int opened = 0;

    // A count of 0 gives the point an empty stock, which is how a point with nothing to hand out
    // is made.
    EnemySpawnPoint& Point(int enemies) {
        GameObject& go = army.world.Create("Point", {0, 0, 20});
        EnemySpawnPoint& point = go.AddComponent<EnemySpawnPoint>();
        std::vector<EnemySpawnPrice> stock;
        if (enemies > 0) stock.emplace_back(test::TestEnemyTemplate(), enemies);
        point.Configure({.triggerDelay = 1.0f, .spawnPresetForPoint = std::move(stock)});
        return point;
    }
    void Raise(std::vector<EnemySpawnPoint*> points) {
        GameObject& go = army.world.Create("Barrier", {0, 1, 30});
        wall = &go.AddComponent<BoxCollider>();
        wall->SetSize({10, 2, 1});
        obstacle = &go.AddComponent<NavMeshSource>(NavMeshSourceKind::Obstacle, Vector3{}, Vector3{10, 2, 1});
        barrier = &go.AddComponent<Barrier>();
        barrier->Configure({.collider = wall, .navObstacle = obstacle, .spawnPointsToOpen = std::move(points)});
        // The handler holds this struct's address, so the struct must stay where it is once the
        // barrier is raised.
        barrier->Opened.Add([this](Barrier&) { ++opened; });
        army.world.Step();
    }
    /// The hero walks into the point: it hands out its whole stock.
    std::vector<EnemyBase*> Trigger(EnemySpawnPoint& point, int count) {
        EnemySpawner& spawner = EnemySpawner::Instance();
        // New enemies are appended to the spawner's list, so those from this index on belong to
        // this call.
        const size_t before = spawner.GetCreatedEnemiesList().size();
        // The spawner has to know the point before the event is raised, since it is the one that
        // answers it.
        spawner.SetNewSpawnSettings({&point});
        point.TriggerAction.Invoke(point, count);
        std::vector<EnemyBase*> out;
        for (size_t i = before; i < spawner.GetCreatedEnemiesList().size(); ++i)
            out.push_back(spawner.GetCreatedEnemiesList()[i].Get());
        return out;
    }
};

TEST(Barrier, OpensTwoSecondsAfterTheLastEnemyOfItsPointsDiesNotWhenThePointRunsOut) {
    BarrierWorld w;
    EnemySpawnPoint& point = w.Point(2);
    // Listed twice: still one opening check.
    w.Raise({&point, &point});
    const std::vector<EnemyBase*> enemies = w.Trigger(point, 2);
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(w.barrier->PointsLeft(), 0u);
    // The point has run out but its enemies live, so even twice the opening delay must not open
    // the barrier.
    w.army.world.StepSeconds(4.0);
    EXPECT_FALSE(w.barrier->IsOpened());
    for (EnemyBase* e : enemies) e->ForceKill();
    w.army.world.StepSeconds(2.0);
    EXPECT_FALSE(w.barrier->IsOpened());
    // The opening must fall between 2.0 and 2.55 s after the deaths.
    w.army.world.StepSeconds(0.55);
    EXPECT_TRUE(w.barrier->IsOpened());
    EXPECT_FALSE(w.wall->Enabled());
    EXPECT_FALSE(w.obstacle->Enabled());
    w.army.world.StepSeconds(2.1);
    // It sinks 10 units, from y = 1 to y = -9, and shrinks to nothing.
    EXPECT_NEAR(w.barrier->GetTransform().Position().y, -9.0f, 1e-3f);
    EXPECT_EQ(w.barrier->GetTransform().LocalScale(), Vector3{});
    // One report, although the point was listed twice.
    EXPECT_EQ(w.opened, 1);
}

TEST(Barrier, AStrayEnemyElsewhereKeepsItShut) {
    BarrierWorld w;
    EnemySpawnPoint& point = w.Point(1);
    w.Raise({&point});
    // Spawned apart from the barrier's point: any living enemy holds the barrier shut, not only
    // those of the listed points.
    EnemyBase& stray = w.army.spawning.Spawn({30, 0, 0});
    for (EnemyBase* e : w.Trigger(point, 1)) e->ForceKill();
    w.army.world.StepSeconds(6.0);
    EXPECT_FALSE(w.barrier->IsOpened());
    stray.ForceKill();
    w.army.world.StepSeconds(2.6);
    EXPECT_TRUE(w.barrier->IsOpened());
}

TEST(Barrier, PointsSpentOrEmptyBeforeItWatchesCountAsRunOutAndNoPointsNeverOpens) {
    struct Case {
        const char* label;
        std::function<std::vector<EnemySpawnPoint*>(BarrierWorld&)> points;
        bool opens;
    };
    const Case cases[] = {
        {"empty stock", [](BarrierWorld& w) { return std::vector<EnemySpawnPoint*>{&w.Point(0)}; }, true},
        {"spent before",
         [](BarrierWorld& w) {
             // The point is spent and its enemy dead before the barrier exists, so the barrier
             // must read the point's state and cannot rely on hearing an event.
             EnemySpawnPoint& p = w.Point(1);
             for (EnemyBase* e : w.Trigger(p, 1)) e->ForceKill();
             return std::vector<EnemySpawnPoint*>{&p};
         },
         true},
        {"no points listed", [](BarrierWorld&) { return std::vector<EnemySpawnPoint*>{}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BarrierWorld w;
        w.Raise(c.points(w));
        // Longer than the two-second delay, so a barrier that is going to open has done so.
        w.army.world.StepSeconds(3.0);
        EXPECT_EQ(w.barrier->IsOpened(), c.opens);
    }
}

}  // namespace
}  // namespace bc
