/*
 * Follows single minions through waking, fighting, walking, digging and dying, and then a spot
 * that summons one when the hero waits in it. A raised minion stays dormant for its first second,
 * so tests that need it active first step 1.1 s. Limits are tested in pairs, one value exactly on
 * the limit and one 0.01 to the side, each in a new world so nothing carries over. Reactions due
 * in the same frame are checked straight after the call that causes them, while timed ones are
 * checked shortly before and shortly after they fall due.
 */
#include "support/game/NecromancyFixture.h"
#include "content/Layers.h"
#include "content/MinionPrefabs.h"
#include "content/ResourcePrefabs.h"
#include "necromancy/EnemySummonModule.h"
#include "necromancy/SummonedHarvestModule.h"
#include "platform/core/Debug.h"
#include "platform/nav/NavWorld.h"
#include "resources/HarvestableUnitBase.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

TEST(SummonedBase, ExactlyNoHealthLeftKillsAndTwoLethalHitsInOneFrameGiveOneDeath) {
    struct Case {
        // The trailing underscore is there because short is a C++ keyword.
        float short_;  // how much less than its health the blow takes
        bool dies;
    } cases[] = {{0.0f, true}, {0.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.short_);
        ArmyWorld w(false);
        SummonedBase& minion = w.Raise({});
        const float health = minion.MaxHp();
        int deaths = 0;
        minion.IsDead.Add([&] { ++deaths; });
        minion.TakeDamage(health - c.short_);
        EXPECT_EQ(minion.HasDied(), c.dies);
        // Destruction waits for the end of the frame: more lethal blows in it change nothing.
        minion.TakeDamage(health);
        minion.TakeDamage(health);
        // With 0 short the first blow kills and the other two are surplus. With 0.01 short the
        // second blow kills and only the third is surplus. Both ways the death is announced and
        // counted once.
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(w.roster->SlainCount(), 1);
        EXPECT_TRUE(w.roster->SummonedList().empty());
    }
}

// Triggers reach disabled components: the weapon relay must not let a dormant minion hurt.
TEST(SummonedBase, ANewMinionNeitherMovesNorFightsForOneSecondEvenWithAnEnemyTouching) {
    for (bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "boss minion" : "minion");
        ArmyWorld w;
        w.hero.player->GetTransform().SetPosition({-30, 0, -30});
        // The health is set high so that the enemy outlives the blows and the damage can be read
        // off exactly.
        EnemyBase& enemy = w.spawning.Spawn({0, 0, 2}, TestEnemyKind{.maxHp = 1000.0f});
        SummonedBase& minion = w.Raise({0, 0, 0}, boss ? content::BossMinionPrefab() : content::GruntMinionPrefab());
        if (boss) {
            // Its axe's edge taken out of the swinging hand and held over the enemy.
            Transform& edge = minion.GetGameObject().GetComponentsInChildren<SummonedWeaponContact>().at(0)->GetTransform();
            edge.SetParent(&minion.GetTransform());
            edge.SetPosition({0, 1, 2});
            auto& melee = *minion.GetComponent<SummonedBossMelee>();
            w.world.StepSeconds(0.9);
            EXPECT_FLOAT_EQ(enemy.CurrentHp(), 1000.0f) << "the touch in the dormant second is ignored";
            w.world.StepSeconds(0.2);
            ASSERT_TRUE(melee.IsActiveAndEnabled());
            // Takes the edge 7 m clear of the enemy and brings it back, so the hit measured comes
            // from a new touch. Health is read while the edge is away, which keeps damage from the
            // earlier contact out of the sum.
            edge.SetPosition({0, 1, 9});
            w.world.Step(2);
            const float before = enemy.CurrentHp();
            edge.SetPosition({0, 1, 2});
            w.world.Step(2);
            EXPECT_FLOAT_EQ(enemy.CurrentHp(), before - melee.Damage()) << "a touch after it hurts";
            continue;
        }
        Animator& animator = *minion.GetGameObject().GetComponent<Animator>();
        w.world.StepSeconds(0.9);
        EXPECT_EQ(minion.AttackModule()->TargetToAttack(), nullptr);
        EXPECT_EQ(SwingOn(animator), 0);
        // The navigation agent itself is off while the minion is dormant, so nothing can walk it.
        EXPECT_FALSE(minion.AgentMover()->Agent()->Enabled());
        w.world.StepSeconds(0.2);
        EXPECT_EQ(minion.AttackModule()->TargetToAttack(), &enemy);
        EXPECT_NE(SwingOn(animator), 0);
    }
}

TEST(SummonedAnimator, AllFiveSwingsAndDeathsComeAboutOneInFive) {
    ArmyWorld w(false);
    SummonedBase& minion = w.Raise({});
    Animator& animator = *minion.GetGameObject().GetComponent<Animator>();
    SummonedAnimator& driver = *minion.EnemyAnimator();
    // Indexed by what SwingOn returns: 1 to 5 for a swing, 0 for none, so slot 0 stays empty here.
    int swings[6] = {};
    for (int i = 0; i < 2000; ++i) {
        driver.MeleeAttack(true);
        int on = 0;
        for (const char* swing : MinionAnimatorParameters::Attacks) on += animator.GetBool(swing) ? 1 : 0;
        ASSERT_EQ(on, 1) << "exactly one swing bool";
        ++swings[SwingOn(animator)];
    }
    driver.MeleeAttack(false);
    EXPECT_EQ(SwingOn(animator), 0);
    // 2000 draws over five swings give 400 each on average. For independent even draws the
    // standard deviation is about 18, so a margin of 80 leaves room for chance but still catches a
    // swing that is missing or clearly favoured.
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(swings[k], 400, 80) << k;
}

TEST(SummonedAttack, SwingsAtExactlyItsReachInTheSameFrameThenEveryTwoSeconds) {
    struct Case {
        float beyond;  // how far past its reach the enemy stands
        bool swings;
    } cases[] = {{0.0f, true}, {0.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beyond);
        ArmyWorld w(false);
        SummonedBase& minion = w.Raise({});
        Animator& animator = *minion.GetGameObject().GetComponent<Animator>();
        SummonedAttack& attack = *minion.AttackModule();
        w.world.StepSeconds(1.1);
        EnemyBase& enemy = w.spawning.Spawn({0, 0, attack.AttackRange() + c.beyond});
        // No step follows before the check, so the swing has to start inside this call. The reach
        // is inclusive: an enemy at exactly that distance is hit, one 0.01 farther is not.
        attack.SetTargetToAttack(&enemy);
        EXPECT_EQ(SwingOn(animator) != 0, c.swings);
        if (!c.swings) continue;
        minion.EnemyAnimator()->MeleeAttackShoted();
        // Health was full until now, so this also shows that starting the swing did no harm: the
        // one MeleeAttackShoted call took the whole damage.
        EXPECT_FLOAT_EQ(enemy.CurrentHp(), enemy.MaxHp() - attack.Damage());
        // Setting the same target every frame restarts nothing: the next swing is 2 s later.
        for (const char* swing : MinionAnimatorParameters::Attacks) animator.SetBool(swing, false);
        // 100 frames at 60 a second are about 1.67 s, short of the 2 s between swings; the 0.4 s
        // after them brings it to about 2.07 s. The bools were cleared by hand, so one that is on
        // again means a new swing.
        for (int f = 0; f < 100; ++f) {
            attack.SetTargetToAttack(&enemy);
            w.world.Step();
        }
        EXPECT_EQ(SwingOn(animator), 0);
        w.world.StepSeconds(0.4);
        EXPECT_NE(SwingOn(animator), 0);
    }
}

TEST(SummonedAttack, TheTargetsDeathStopsTheSwingAndTheChaseInTheSameFrame) {
    ArmyWorld w;
    w.hero.player->GetTransform().SetPosition({0, 0, -6});
    SummonedBase& minion = w.Raise({0, 0, 0});
    Animator& animator = *minion.GetGameObject().GetComponent<Animator>();
    w.world.StepSeconds(1.1);
    // Within its reach: it swings at once.
    const float inReach = minion.AttackModule()->AttackRange() * 0.9f;
    // Placed at nine tenths of the reach so that the minion can swing without walking first, with
    // enough health to survive until the lethal blow below.
    EnemyBase& enemy = w.spawning.Spawn({0, 0, inReach}, TestEnemyKind{.maxHp = 1000.0f});
    w.world.Step();
    SummonedAgentMover& mover = *minion.AgentMover();
    ASSERT_EQ(mover.AttackTarget(), &enemy.GetTransform());
    ASSERT_NE(SwingOn(animator), 0);
    enemy.TakeDamage(5000.0f);
    // Still the frame of the blow: the attack module, the animator and the mover must all have let
    // go of the enemy by the time TakeDamage returns.
    EXPECT_EQ(minion.AttackModule()->TargetToAttack(), nullptr);
    EXPECT_EQ(SwingOn(animator), 0);
    EXPECT_EQ(mover.Target(), nullptr);
    EXPECT_EQ(mover.AttackTarget(), nullptr);
}

TEST(SummonedAgentMover, WalksBackFromExactlyTheReturnRangeAndWandersCloser) {
    struct Case {
        float heroDistance;
        bool walksBack;
    } cases[] = {{content::minion::ReturnRange, true}, {content::minion::ReturnRange - 0.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroDistance);
        ArmyWorld w;
        Transform& point = w.world.Create("FollowPoint", {0, 0, -20}).GetTransform();
        w.roster->SetFollowPoints({&point});
        w.hero.player->GetTransform().SetPosition({0, 0, -20});
        SummonedBase& minion = w.Raise({0, 0, 0});
        w.world.StepSeconds(1.1);
        SummonedAgentMover& mover = *minion.AgentMover();
        const Vector3 at = minion.GetTransform().Position();
        // The hero is placed relative to where the minion stands now, since it may have moved
        // after waking; measuring from its raising point could miss the 0.01 that separates the
        // cases.
        w.hero.player->GetTransform().SetPosition(at + Vector3{c.heroDistance, 0, 0});
        w.world.Step();
        // A minion that walks back heads for its follow point, not for the hero; one that is
        // closer has no target and patrols instead.
        EXPECT_EQ(mover.Target(), c.walksBack ? &point : nullptr);
        EXPECT_EQ(mover.IsOnPatrol(), !c.walksBack);
    }
}

// The follow point moves every frame and the mover hands it on every frame: the agent plans
// again only once the point has moved far from where it planned for, not each frame.
TEST(SummonedAgentMover, FollowingAPointThatMovesEveryFramePlansAFewTimesNotEveryFrame) {
    ArmyWorld w;
    Transform& point = w.world.Create("FollowPoint", {30, 0, -20}).GetTransform();
    w.roster->SetFollowPoints({&point});
    // At least 60 m from the minion, so it keeps following its point rather than wandering.
    w.hero.player->GetTransform().SetPosition({-30, 0, 0});
    SummonedBase& minion = w.Raise({30, 0, -21});
    w.world.StepSeconds(1.1);
    const NavWorld& nav = w.world.GetEngine().GetService<NavWorld>();
    // Searches made while waking and setting off are left out by counting from here.
    const uint64_t before = nav.PathSearches();
    int frames = 0;
    for (; frames < 180; ++frames) {  // 3 s at 5 m/s, slower than the minion
        // Over 180 frames this carries the point 15 m, from z -20 to -5.
        point.SetPosition(point.Position() + Vector3{0, 0, 5.0f / 60.0f});
        w.world.Step();
    }
    EXPECT_EQ(minion.AgentMover()->Target(), &point);
    EXPECT_LT(Vector3::Distance(minion.GetTransform().Position(), point.Position()), 2.0f) << "it kept up";
    const uint64_t searches = nav.PathSearches() - before;
    EXPECT_GE(searches, 1u);
    // The ceiling is 180 / 4 = 45 searches, and the lower bound of 1 makes sure the agent did plan
    // while being measured.
    EXPECT_LE(searches, uint64_t(frames / 4)) << "a plan every frame would make " << frames;
}

}  // namespace
}  // namespace bc::test

namespace bc::test {
namespace {

// Asked every half second to walk to a spot it has no path to, the mover says so once; another
// target in between and the spot again says it again.
TEST(SummonedAgentMover, NoPathToADigSpotIsLoggedOncePerSpot) {
    ArmyWorld w(false);  // no ground: no nav mesh, no path anywhere
    SummonedBase& minion = Instantiate(content::GruntMinionPrefab(), Vector3{}, Quaternion::Identity());
    HarvestableUnitBase& deposit =
        content::PlaceDeposit(nullptr, content::DepositKind::GoldRock, content::DepositSize::Small, {0, 0, 5});
    std::vector<std::string> log;
    Debug::SetCapture(&log);
    Debug::SetQuiet(true);
    // Awake, its digging notices the deposit and sends it there every half second too.
    w.world.StepSeconds(1.1);
    auto* digging = minion.GetComponent<SummonedHarvestModule>();
    SummonedAgentMover& mover = *minion.AgentMover();
    // Reserves under the digging module, the same key the mover's requests rely on, so the spot
    // read back next is the one the log line should name.
    deposit.ReservePointForSummon(digging);
    Transform* spot = deposit.GetReservedPointForMove(digging);
    ASSERT_NE(spot, nullptr);
    for (int i = 0; i < 5; ++i) {
        mover.SetTargetToHarvestableUnit(&deposit);
        w.world.StepSeconds(0.5);
    }
    // Read after five requests spread over 2.5 s, which must have added no line beyond the first.
    const size_t once = log.size();
    Transform& elsewhere = w.world.Create("Elsewhere").GetTransform();
    // Going elsewhere makes the mover forget the spot it reported, so the next request for it logs
    // again. No step runs between the two calls, so the second line has to come from the call
    // itself.
    mover.SetTarget(&elsewhere);
    mover.SetTargetToHarvestableUnit(&deposit);
    // The capture points at a local vector, so it is switched off before the asserts below, which
    // can leave the test early.
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);

    // The spot's parent's parent names where it is, "?" when there is none.
    const Transform* holder = spot->Parent() ? spot->Parent()->Parent() : nullptr;
    const std::string line = "no path from " + minion.GetGameObject().Name() + " to " +
                             (holder ? holder->GetGameObject().Name() : "?") + " " + spot->GetGameObject().Name();
    ASSERT_EQ(once, 1u);
    EXPECT_EQ(log[0], line);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], line);
}

TEST(EnemySummonModule, TheHeroStandingInItForTheWholeDelaySummonsOnce) {
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed" : "never armed");
        ArmyWorld w(false);
        Transform& hero = w.hero.player->GetTransform();
        // The hero gets a kinematic body and a collider so that the trigger volume can notice it
        // while the test moves it by setting its position.
        hero.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
        hero.GetGameObject().AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        hero.SetPosition({20, 0, 0});
        GameObject& spot = w.world.Create("Spot");
        auto& volume = spot.AddComponent<BoxCollider>();
        volume.SetIsTrigger(true);
        // Reaches 1.5 m from the spot on each side, so the hero is inside at the origin and well
        // outside at x = 20.
        volume.SetSize({3, 3, 3});
        volume.SetEnabled(false);
        auto& summoning = spot.AddComponent<EnemySummonModule>();
        summoning.Configure({.summonedTemplate = content::GruntMinionPrefab(), .collider = &volume, .summonDelay = 3.0f});
        if (armed) summoning.SetCanSpawn(true);
        w.world.Step();

        hero.SetPosition({0, 0, 0});
        w.world.StepSeconds(2.8);
        hero.SetPosition({20, 0, 0});  // leaves just before the summon
        w.world.StepSeconds(1.0);
        EXPECT_EQ(w.roster->RisenCount(), 0);
        hero.SetPosition({0, 0, 0});
        // The two visits add up to 5.6 s, more than the 3 s delay, so a wait that carried over
        // would have summoned by now. The next 0.3 s brings this visit alone to 3.1 s.
        w.world.StepSeconds(2.8);
        EXPECT_EQ(w.roster->RisenCount(), 0) << "coming back starts the whole wait again";
        w.world.StepSeconds(0.3);
        EXPECT_EQ(w.roster->RisenCount(), armed ? 1 : 0);
        hero.SetPosition({20, 0, 0});
        w.world.StepSeconds(0.5);
        hero.SetPosition({0, 0, 0});
        // Longer than the full delay, so a spot that could be used again would raise a second
        // minion here.
        w.world.StepSeconds(4.0);
        EXPECT_EQ(w.roster->RisenCount(), armed ? 1 : 0) << "a spot summons once";
    }
}

}  // namespace
}  // namespace bc::test
