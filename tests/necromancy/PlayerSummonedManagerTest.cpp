/*
 * Checks the roster of raised minions through an army world built afresh for each test. The
 * nearest-minion search is compared with a plain list walk, first on hand-placed cases and then on
 * a seeded random crowd. The other tests raise minions, kill them or the hero, and read what the
 * roster and the enemies hold afterwards. Several checks follow a blow with no world step between,
 * so they also require the bookkeeping to happen inside the damage call.
 */
#include "support/game/NecromancyFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace bc::test {
namespace {

// Readers of the roster (run figures, spawn points, the exit portal) hold a writable roster:
// the list they get must still be the read-only one, which keeps the nearest-minion grid built.
static_assert(std::is_same_v<decltype(std::declval<PlayerSummonedManager&>().SummonedList()),
                             const std::vector<Ref<SummonedBase>>&>);

// The grid must give exactly the list walk's answer: ties to the earlier entry, the range edge
// included, destroyed entries skipped.
TEST(PlayerSummonedManager, FindNearestSummonAnswersAsTheListWalk) {
    ArmyWorld w(false);
    PlayerSummonedManager& roster = *w.roster;
    EXPECT_EQ(roster.FindNearestSummon({}, 100.0f), nullptr) << "empty roster";

    // From the origin this one and the next are both 3 away, so only their order in the list
    // decides between them. The doomed one is 1 away and would win if its entry still counted.
    SummonedBase& first = MakeSummoned(w.world, {3, 0, 0});
    SummonedBase& tie = MakeSummoned(w.world, {-3, 0, 0});
    SummonedBase& far = MakeSummoned(w.world, {0, 0, 20});
    SummonedBase& doomed = MakeSummoned(w.world, {0, 0, -1});
    struct Case {
        const char* name;
        Vector3 at;
        float range;
        SummonedBase* expected;
    } cases[] = {
        {"a destroyed entry is skipped: equal distances go to the earlier", {0, 0, 0}, 5.0f, &first},
        {"exactly at the range", {0, 0, 10}, 10.0f, &far},
        {"0.01 beyond the range", {0, 0, 9.99f}, 10.0f, nullptr},
        {"nearest of all", {-2.5f, 0, 0}, 50.0f, &tie},
    };
    Destroy(&doomed.GetGameObject());
    w.world.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roster.FindNearestSummonLinear(c.at, c.range), c.expected);
        EXPECT_EQ(roster.FindNearestSummon(c.at, c.range), c.expected);
    }

    // A crowd on a half-unit lattice (many equal distances) against random askers.
    std::mt19937 rng(7);
    // Halved, the cells give coordinates from -20 to 20 in steps of 0.5.
    std::uniform_int_distribution<int> cell(-40, 40);
    for (int i = 0; i < 300; ++i) MakeSummoned(w.world, {0.5f * float(cell(rng)), 0, 0.5f * float(cell(rng))});
    std::uniform_real_distribution<float> range(0.0f, 12.0f);
    for (int q = 0; q < 2000; ++q) {
        const Vector3 at{0.5f * float(cell(rng)), 0, 0.25f * float(cell(rng))};
        // Every third query takes a multiple of 0.5 from 0 to 8, so lattice distances can fall
        // exactly on the range edge; query 0 has range 0.
        const float r = q % 3 == 0 ? 0.5f * float(q % 17) : range(rng);
        ASSERT_EQ(roster.FindNearestSummon(at, r), roster.FindNearestSummonLinear(at, r)) << q;
    }
}

TEST(PlayerSummonedManager, FollowPointsGoByRosterSizeAndWrapPastTheLast) {
    ArmyWorld w(false);
    std::vector<Transform*> points;
    for (int i = 0; i < 3; ++i) points.push_back(&w.world.Create("Point" + std::to_string(i)).GetTransform());
    w.roster->SetFollowPoints(points);
    auto pointOf = [](SummonedBase& m) { return m.AgentMover()->PlayerFollowingPoint(); };

    SummonedBase& a = w.Raise({0, 0, 0});
    SummonedBase& b = w.Raise({1, 0, 0});
    SummonedBase& c = w.Raise({2, 0, 0});
    EXPECT_EQ(pointOf(a), points[0]);
    EXPECT_EQ(pointOf(b), points[1]);
    EXPECT_EQ(pointOf(c), points[2]);
    EXPECT_TRUE(a.GetGameObject().Name().ends_with("\u2116" "1"));
    // The roster shrinks to a and c, so the next minion gets index 2 although c already holds that
    // point and b's is unused. With d listed the size is 3, which wraps to point 0 for e.
    b.TakeDamage(1000.0f);
    SummonedBase& d = w.Raise({3, 0, 0});
    EXPECT_EQ(pointOf(d), points[2]) << "shares the point of the minion that took index 2";
    SummonedBase& e = w.Raise({4, 0, 0});
    EXPECT_EQ(pointOf(e), points[0]) << "past the last point the first is handed out again";

    w.roster->SetFollowPoints({});
    EXPECT_EQ(w.roster->ReturnFreePoint(), nullptr);
}

TEST(PlayerSummonedManager, TheHerosDeathKillsEveryMinionWhoStayListedWhileEnemiesDance) {
    ArmyWorld w;
    SummonedBase* minions[3] = {&w.Raise({5, 0, 5}), &w.Raise({-5, 0, 5}), &w.Raise({5, 0, -5})};
    int deaths = 0;
    for (SummonedBase* m : minions) m->IsDead.Add([&] { ++deaths; });
    EnemyBase& enemy = w.spawning.Spawn({20, 0, 20});
    w.world.Step();
    w.hero.stats->TakeDamage(10000.0f);
    EXPECT_EQ(deaths, 3);
    // Minions that fall with the hero are not counted as slain, and their entries outlast their
    // deaths.
    EXPECT_EQ(w.roster->SummonedList().size(), 3u);
    EXPECT_EQ(w.roster->SlainCount(), 0);
    w.world.StepSeconds(0.5);
    EXPECT_EQ(enemy.AttackModule(), nullptr) << "the enemy stopped fighting to dance";
    EXPECT_EQ(w.roster->LivingCount(), 0);
}

TEST(PlayerSummonedManager, AMinionsDeathClearsTheEnemiesAimingAtIt) {
    ArmyWorld w(false);
    // Puts the hero about 57 away, leaving the minion at 2 as the enemy's nearer target.
    w.hero.player->GetTransform().SetPosition({-40, 0, -40});
    SummonedBase& minion = MakeSummoned(w.world, {0, 0, 2});
    EnemyBase& enemy = w.spawning.Spawn({0, 0, 0});
    w.world.Step();
    ASSERT_EQ(enemy.AttackModule()->TargetToAttack(), &minion);
    minion.TakeDamage(5000.0f);
    // No step since the blow: the enemy must lose both the target and its transform during
    // TakeDamage.
    EXPECT_EQ(enemy.AttackModule()->TargetToAttack(), nullptr);
    EXPECT_EQ(enemy.AttackModule()->TargetToAttackTransform(), nullptr);
    EXPECT_TRUE(w.roster->SummonedList().empty());
}

}  // namespace
}  // namespace bc::test
