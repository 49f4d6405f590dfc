#include "NecromancyFixture.h"
#include "necromancy/EnemySummonModule.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

TEST(SummonedBase, ExactlyNoHealthLeftKillsAndTwoLethalHitsInOneFrameGiveOneDeath) {
    struct Case {
        float damage;
        bool dies;
    } cases[] = {{40.0f, true}, {39.99f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        ArmyWorld w(false);
        SummonedBase& minion = w.Raise({});
        int deaths = 0;
        minion.IsDead.Add([&] { ++deaths; });
        minion.TakeDamage(c.damage);
        EXPECT_EQ(minion.HasDied(), c.dies);
        // Destruction waits for the end of the frame: more lethal blows in it change nothing.
        minion.TakeDamage(40.0f);
        minion.TakeDamage(40.0f);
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
        EnemyBase& enemy = w.spawning.Spawn({0, 0, 2}, TestEnemyKind{.maxHp = 1000.0f});
        SummonedBase& minion = w.Raise({0, 0, 0});
        if (boss) {
            // Swap the plain attack for the boss melee with its weapon trigger over the enemy.
            auto& melee = minion.GetGameObject().AddComponent<SummonedBossMelee>();
            melee.Configure(&minion, 5.0f);
            melee.SetEnabled(false);
            GameObject& weapon = w.world.Create("Weapon", {0, 1, 2}, &minion.GetTransform());
            weapon.AddComponent<Rigidbody>().SetIsKinematic(true);
            auto& box = weapon.AddComponent<BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize({1, 1, 1});
            weapon.AddComponent<SummonedWeaponContact>().Configure(&melee);
            w.world.StepSeconds(0.9);
            EXPECT_FLOAT_EQ(enemy.CurrentHp(), 1000.0f) << "the touch in the dormant second is ignored";
            melee.SetEnabled(true);
            weapon.GetTransform().SetLocalPosition({0, 1, 9});
            w.world.Step(2);
            weapon.GetTransform().SetLocalPosition({0, 1, 2});
            w.world.Step(2);
            EXPECT_FLOAT_EQ(enemy.CurrentHp(), 995.0f);
            continue;
        }
        Animator& animator = *minion.GetGameObject().GetComponent<Animator>();
        w.world.StepSeconds(0.9);
        EXPECT_EQ(minion.AttackModule()->TargetToAttack(), nullptr);
        EXPECT_EQ(SwingOn(animator), 0);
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
    int swings[6] = {};
    for (int i = 0; i < 2000; ++i) {
        driver.MeleeAttack(true);
        int on = 0;
        for (int k = 1; k <= 5; ++k) on += animator.GetBool("Attack" + std::to_string(k)) ? 1 : 0;
        ASSERT_EQ(on, 1) << "exactly one swing bool";
        ++swings[SwingOn(animator)];
    }
    driver.MeleeAttack(false);
    EXPECT_EQ(SwingOn(animator), 0);
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(swings[k], 400, 80) << k;
}

TEST(SummonedAttack, SwingsAtExactlyItsReachInTheSameFrameThenEveryTwoSeconds) {
    struct Case {
        float distance;
        bool swings;
    } cases[] = {{4.0f, true}, {4.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ArmyWorld w(false);
        SummonedBase& minion = w.Raise({});
        Animator& animator = *minion.GetGameObject().GetComponent<Animator>();
        w.world.StepSeconds(1.1);
        EnemyBase& enemy = w.spawning.Spawn({0, 0, c.distance});
        SummonedAttack& attack = *minion.AttackModule();
        attack.SetTargetToAttack(&enemy);
        EXPECT_EQ(SwingOn(animator) != 0, c.swings);
        if (!c.swings) continue;
        minion.EnemyAnimator()->MeleeAttackShoted();
        EXPECT_FLOAT_EQ(enemy.CurrentHp(), 25.0f);
        // Setting the same target every frame restarts nothing: the next swing is 2 s later.
        animator.SetBool("Attack1", false), animator.SetBool("Attack2", false), animator.SetBool("Attack3", false);
        animator.SetBool("Attack4", false), animator.SetBool("Attack5", false);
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
    EnemyBase& enemy = w.spawning.Spawn({0, 0, 3}, TestEnemyKind{.maxHp = 1000.0f});
    w.world.Step();
    SummonedAgentMover& mover = *minion.AgentMover();
    ASSERT_EQ(mover.AttackTarget(), &enemy.GetTransform());
    ASSERT_NE(SwingOn(animator), 0);
    enemy.TakeDamage(5000.0f);
    EXPECT_EQ(minion.AttackModule()->TargetToAttack(), nullptr);
    EXPECT_EQ(SwingOn(animator), 0);
    EXPECT_EQ(mover.Target(), nullptr);
    EXPECT_EQ(mover.AttackTarget(), nullptr);
}

TEST(SummonedAgentMover, WalksBackFromExactlyTheReturnRangeAndWandersCloser) {
    struct Case {
        float heroDistance;
        bool walksBack;
    } cases[] = {{10.0f, true}, {9.99f, false}};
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
        w.hero.player->GetTransform().SetPosition(at + Vector3{c.heroDistance, 0, 0});
        w.world.Step();
        EXPECT_EQ(mover.Target(), c.walksBack ? &point : nullptr);
        EXPECT_EQ(mover.IsOnPatrol(), !c.walksBack);
    }
}

}  // namespace
}  // namespace bc::test

namespace bc::test {
namespace {

TEST(EnemySummonModule, TheHeroStandingInItForTheWholeDelaySummonsOnce) {
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed" : "never armed");
        ArmyWorld w(false);
        Transform& hero = w.hero.player->GetTransform();
        hero.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
        hero.GetGameObject().AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        hero.SetPosition({20, 0, 0});
        GameObject& spot = w.world.Create("Spot");
        auto& volume = spot.AddComponent<BoxCollider>();
        volume.SetIsTrigger(true);
        volume.SetSize({3, 3, 3});
        volume.SetEnabled(false);
        auto& summoning = spot.AddComponent<EnemySummonModule>();
        summoning.Configure(TestMinionTemplate(), &volume, 3.0f, {});
        if (armed) summoning.SetCanSpawn(true);
        w.world.Step();

        hero.SetPosition({0, 0, 0});
        w.world.StepSeconds(2.8);
        hero.SetPosition({20, 0, 0});  // leaves just before the summon
        w.world.StepSeconds(1.0);
        EXPECT_EQ(w.roster->RisenCount(), 0);
        hero.SetPosition({0, 0, 0});
        w.world.StepSeconds(2.8);
        EXPECT_EQ(w.roster->RisenCount(), 0) << "coming back starts the whole wait again";
        w.world.StepSeconds(0.3);
        EXPECT_EQ(w.roster->RisenCount(), armed ? 1 : 0);
        hero.SetPosition({20, 0, 0});
        w.world.StepSeconds(0.5);
        hero.SetPosition({0, 0, 0});
        w.world.StepSeconds(4.0);
        EXPECT_EQ(w.roster->RisenCount(), armed ? 1 : 0) << "a spot summons once";
    }
}

}  // namespace
}  // namespace bc::test
