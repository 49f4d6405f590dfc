/*
 * Checks whom an enemy targets, how fast it walks and where it halts, by running frames in a small
 * world and then reading the mover and its agent. Each test, and each row of a case table, builds
 * a fresh MovementWorld, so no target or position carries over. The usual order is to place the
 * units, run a Step so the mover decides, and only then read the result.
 */
#include "support/game/EnemyFixture.h"
#include "support/game/HeroFixture.h"
#include "hero/PauseManager.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// A ground, the hero standing at the origin, and walking enemies.
struct MovementWorld {
    MovementWorld() : spawning(world) {
        MakeGround(world);
        hero = std::make_unique<HeroHealthRig>(world);
        kind.withAgent = true;
    }
    // The frame run here already lets the enemy act, so whatever should shape its first choice,
    // such as the hero's place, has to be set before the call.
    EnemyBase& SpawnAt(Vector3 at) {
        EnemyBase& e = spawning.Spawn(at, kind);
        world.Step();  // Start: speed and stopping distance
        return e;
    }
    Transform& Hero() { return hero->player->GetTransform(); }

    // Declared first because the members below are built on it: it is constructed before them and
    // destroyed after them.
    TestWorld world;
    Spawning spawning;
    std::unique_ptr<HeroHealthRig> hero;
    TestEnemyKind kind;
};

TEST(EnemyAgentMover, NoticesTheHeroAtExactlyTheTriggerRange) {
    struct Case {
        float heroDistance;
        bool chases;
    } cases[] = {{10.0f, true}, {10.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroDistance);
        MovementWorld w;
        EnemyBase& enemy = w.SpawnAt({c.heroDistance, 0, 0});
        w.world.Step();
        EnemyAgentMover& mover = *enemy.enemyAgentMover();
        EXPECT_EQ(mover.Target(), c.chases ? &w.Hero() : nullptr);
    }
}

TEST(EnemyAgentMover, ChasesTheHeroAndStopsWithinReach) {
    MovementWorld w;
    EnemyBase& enemy = w.SpawnAt({9, 0, 0});
    // Coming under 4.5 only shows that it approached; the two further seconds give it time to run
    // on past 4.0 if it did not halt.
    ASSERT_TRUE(w.world.StepUntil([&] { return Vector3::Distance(enemy.GetTransform().Position(), w.Hero().Position()) < 4.5f; }, 5.0));
    w.world.StepSeconds(2.0);
    const float d = Vector3::Distance(enemy.GetTransform().Position(), w.Hero().Position());
    EXPECT_GT(d, 3.0f) << "the agent halts at its stopping distance, the attack range";
    EXPECT_LE(d, 4.5f);
    EXPECT_FLOAT_EQ(enemy.enemyAgentMover()->Agent()->StoppingDistance(), 4.0f);
}

TEST(EnemyAgentMover, MinionStealsTheTargetOnlyWhenStrictlyNearer) {
    struct Case {
        const char* name;
        Vector3 summoned;
        bool chasesSummoned;
    } cases[] = {
        {"equal distance: the hero", {12, 0, 4}, false},
        {"nearer than the hero: the minion", {12, 0, 3.9f}, true},
        {"in range but farther: the hero", {12, 0, 4.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovementWorld w;
        // Puts the hero exactly 4 from the enemy's spot at z 0, so a minion at z 4 ties and loses,
        // one at 3.9 wins, and one at 4.5 loses although it is in range.
        w.Hero().SetPosition({12, 0, -4});
        SummonedBase& summoned = MakeSummoned(w.world, c.summoned);
        EnemyBase& enemy = w.SpawnAt({12, 0, 0});
        w.world.Step();
        EXPECT_EQ(enemy.enemyAgentMover()->Target(), c.chasesSummoned ? &summoned.GetTransform() : &w.Hero());
    }
}

TEST(EnemyAgentMover, AMinionBeyondTheNoticeRangeHandsTheEnemyBackToTheHero) {
    MovementWorld w;
    w.Hero().SetPosition({-30, 0, -30});
    SummonedBase& summoned = MakeSummoned(w.world, {5, 0, 0});
    // Spawned directly because SpawnAt would run a frame before walking can be switched off.
    EnemyBase& enemy = w.spawning.Spawn({0, 0, 0}, w.kind);
    EnemyAgentMover& mover = *enemy.enemyAgentMover();
    mover.SetIsMoving(false);  // before its first frame: it stays where it is, distances stay exact
    w.world.Step();
    ASSERT_EQ(mover.Target(), &summoned.GetTransform());
    // Measured from where the agent stands on the mesh (its height is the mesh's).
    const Vector3 at = enemy.GetTransform().Position();
    summoned.GetTransform().SetPosition(at + Vector3{10.0f, 0, 0});
    w.world.Step();
    EXPECT_EQ(mover.Target(), &summoned.GetTransform()) << "exactly at the notice range it is kept";
    summoned.GetTransform().SetPosition(at + Vector3{10.01f, 0, 0});
    w.world.Step();
    EXPECT_EQ(mover.Target(), &w.Hero()) << "the hero, although he is 42 units away";
}

TEST(EnemyAgentMover, DoublesItsSpeedFromTwentyUnits) {
    struct Case {
        float heroDistance;
        float speed;
    } cases[] = {{20.0f, 8.0f}, {19.99f, 4.0f}, {35.0f, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroDistance);
        MovementWorld w;
        EnemyBase& enemy = w.SpawnAt({c.heroDistance, 0, 0});
        enemy.enemyAgentMover()->SetIsMoving(false);
        // SpawnAt's frame may have moved the enemy, and the slightest step closer would push the
        // 20.0 case under the limit, so it is put back once walking is off.
        Spawning::Place(enemy, {c.heroDistance, 0, 0});
        w.world.Step();
        EXPECT_FLOAT_EQ(enemy.enemyAgentMover()->Agent()->Speed(), c.speed);
    }
}

TEST(EnemyAgentMover, StandsStillWhilePaused) {
    MovementWorld w;
    EnemyBase& enemy = w.SpawnAt({25, 0, 0});
    w.world.Step();
    NavMeshAgent& agent = *enemy.enemyAgentMover()->Agent();
    ASSERT_FLOAT_EQ(agent.Speed(), 8.0f);
    PauseManager::IsPaused = true;
    w.Hero().SetPosition({-5, 0, 0});
    w.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(agent.Speed(), 8.0f) << "the speed it had";
    // -2.5 lies midway between the hero's old x of 0 and his new -5, so a destination above it
    // still belongs to the old place.
    EXPECT_GT(agent.Destination().x, -2.5f) << "the destination it had, not the hero's new place";
}

}  // namespace
}  // namespace bc::test
