/*
 * Plays enemy attacks frame by frame and checks who is targeted, when a swing starts and when it
 * does harm. A step of the world lets the attack module find a target and start a swing. TakeSwing
 * then reads the pending swing and clears it, so a later non-zero result means a new one. Harm
 * comes separately: the tests call MeleeAttackShoted in place of the clip's hit frame, while a
 * boss hurts through OnWeaponContact, called directly or by trigger events.
 */
#include "support/game/EnemyFixture.h"
#include "enemies/BossWeaponContact.h"
#include "support/game/HeroFixture.h"
#include "hero/PauseManager.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// The hero at the origin and enemies that stand where they are put (no agents).
struct AttackWorld {
    AttackWorld() : spawning(world), hero(world) {}
    // The animator member follows the latest spawn, so after a second call TakeSwing(*animator)
    // speaks for the newer enemy.
    EnemyBase& SpawnAt(Vector3 at, TestEnemyKind kind = {}) {
        EnemyBase& e = spawning.Spawn(at, kind);
        animator = e.GetGameObject().GetComponent<Animator>();
        return e;
    }
    float HeroHealth() const { return hero.stats->CurrentHealth(); }

    // Members are built in this order and destroyed in reverse: the spawner and the hero's rig
    // both take the world in their constructors, so it has to come first.
    TestWorld world;
    Spawning spawning;
    HeroHealthRig hero;
    Animator* animator = nullptr;
};

TEST(EnemyAttack, StrikesTheHeroFromExactlyItsRange) {
    struct Case {
        float distance;
        bool attacks;
    } cases[] = {{4.0f, true}, {4.01f, false}};
    // The limit itself is in range: at 4 the enemy takes the target and swings in the same frame,
    // at 4.01 it has none. "BlendTree" is the opposite of attacking, so it stays on in the second
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AttackWorld w;
        EnemyBase& enemy = w.SpawnAt({0, 0, c.distance});
        w.world.Step();
        EXPECT_EQ(enemy.AttackModule()->TargetToAttack(), c.attacks ? w.hero.stats : nullptr);
        EXPECT_EQ(TakeSwing(*w.animator) != 0, c.attacks) << "the first swing comes in the frame of the find";
        EXPECT_EQ(w.animator->GetBool("BlendTree"), !c.attacks);
    }
}

TEST(EnemyAttack, SwingsEveryTwoSecondsAndHurtsAtTheHitFrame) {
    AttackWorld w;
    EnemyBase& enemy = w.SpawnAt({0, 0, 3});
    EnemyAnimatorBase& driver = *enemy.EnemyAnimator();
    w.world.Step();
    ASSERT_NE(TakeSwing(*w.animator), 0);

    // Starting the swing costs the hero nothing; the 7 points go at this call, from 250 to 243.
    driver.MeleeAttackShoted();
    EXPECT_FLOAT_EQ(w.HeroHealth(), 250.0f - 7.0f);

    // Brackets the interval of 2 s: nothing is pending after 1.9 s, and the next swing is there
    // after 1.9 + 0.15 = 2.05 s.
    w.world.StepSeconds(1.9);
    EXPECT_EQ(TakeSwing(*w.animator), 0);
    w.world.StepSeconds(0.15);
    EXPECT_NE(TakeSwing(*w.animator), 0) << "the next swing 2 s after the first";

    // Facing: turned about the vertical axis toward the hero.
    const Vector3 f = enemy.GetTransform().Forward();
    // The hero is at z = 0 and the enemy at z = 3, so facing him means looking along -z with no
    // tilt.
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
    EXPECT_NEAR(f.z, -1.0f, 1e-4f);
}

TEST(EnemyAttack, ATargetThatSteppedOutBeforeTheHitFrameIsNotHurt) {
    AttackWorld w;
    EnemyBase& enemy = w.SpawnAt({0, 0, 3});
    w.world.Step();
    ASSERT_NE(TakeSwing(*w.animator), 0);
    w.hero.player->GetTransform().SetPosition({0, 0, -2});  // 5 units away
    // This step lets the enemy notice that the hero is out of reach and drop him, before the hit
    // frame of the swing already under way arrives.
    w.world.Step();
    enemy.EnemyAnimator()->MeleeAttackShoted();
    EXPECT_FLOAT_EQ(w.HeroHealth(), 250.0f);
    EXPECT_EQ(enemy.AttackModule()->TargetToAttack(), nullptr);
    EXPECT_TRUE(w.animator->GetBool("BlendTree"));
}

TEST(EnemyAttack, PicksAMinionOnlyWhenStrictlyNearerThanTheHero) {
    struct Case {
        const char* name;
        Vector3 hero;
        Vector3 summoned;
        bool summonedAttacked;
    } cases[] = {
        {"same distance: the hero", {0, 0, -3}, {0, 0, 3}, false},
        {"hero out of reach: the minion", {0, 0, -9}, {0, 0, 3.5f}, true},
        {"minion farther: the hero", {0, 0, -2}, {0, 0, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w;
        // Everyone is in place before the first step, so the enemy's first search has both
        // candidates to choose from.
        w.hero.player->GetTransform().SetPosition(c.hero);
        SummonedBase& summoned = MakeSummoned(w.world, c.summoned);
        EnemyBase& enemy = w.SpawnAt({0, 0, 0});
        w.world.Step();
        // The hit goes to the chosen target, so whoever lost 7 points shows the choice. At 3
        // against 3 the hero pays and drops to 243; with him 9 away and the minion at 3.5, the
        // minion does.
        enemy.EnemyAnimator()->MeleeAttackShoted();
        EXPECT_FLOAT_EQ(Taken(summoned), c.summonedAttacked ? 7.0f : 0.0f);
        EXPECT_FLOAT_EQ(w.HeroHealth(), c.summonedAttacked ? 250.0f : 243.0f);
    }
}

TEST(EnemyAttack, DoesNothingWhilePaused) {
    AttackWorld w;
    EnemyBase& enemy = w.SpawnAt({0, 0, 3});
    // Set before the first step, so the enemy has had no running frame in which to find the hero,
    // who stands 3 away and well in range.
    PauseManager::IsPaused = true;
    w.world.Step();
    EXPECT_EQ(enemy.AttackModule()->TargetToAttack(), nullptr);
    EXPECT_EQ(TakeSwing(*w.animator), 0);
}

TEST(EnemyAttack, ASwingOfADroppedTargetEndsAndTheNextTargetGetsSwungAt) {
    AttackWorld w;
    SummonedBase& summoned = MakeSummoned(w.world, {0, 0, 2});
    // Far out of reach, which leaves the minion as the sole target for the first swing.
    w.hero.player->GetTransform().SetPosition({0, 0, -30});
    EnemyBase& enemy = w.SpawnAt({0, 0, 0});
    w.world.Step();
    ASSERT_NE(TakeSwing(*w.animator), 0);
    // The roster drops a dead minion's attackers directly, behind the swing routine's back.
    enemy.AttackModule()->SetTargetToAttack(nullptr);
    Destroy(&summoned.GetGameObject());
    // Longer than the 2 s between swings, so the old routine comes to its next swing with no
    // target and has to end. Were it still counted as running, the hero's arrival would start no
    // new one.
    w.world.StepSeconds(2.1);
    w.hero.player->GetTransform().SetPosition({0, 0, -3});
    w.world.Step();
    EXPECT_NE(TakeSwing(*w.animator), 0) << "a new routine starts for the hero";
}

TEST(BossMeleeAttack, HurtsOnlyTheHeroAndMinionsByTag) {
    AttackWorld w;
    TestEnemyKind bossKind;
    bossKind.boss = true;
    bossKind.damage = 30.0f;
    EnemyBase& boss = w.SpawnAt({0, 0, 3}, bossKind);
    // The cast holds because the kind was marked as a boss before the spawn; an ordinary enemy's
    // module must not be cast this way.
    auto& attack = static_cast<BossMeleeAttack&>(*boss.AttackModule());
    w.world.Step();
    boss.EnemyAnimator()->MeleeAttackShoted();
    EXPECT_FLOAT_EQ(w.HeroHealth(), 250.0f) << "a boss's swing deals nothing by itself";

    GameObject& heroBody = w.hero.player->GetGameObject();
    heroBody.SetTag("Player");
    auto& heroCollider = heroBody.AddComponent<SphereCollider>();
    // The other bodies stand far from the boss. Contacts are reported by hand below, so the
    // outcome rests on what is touched and not on distance.
    SummonedBase& summoned = MakeSummoned(w.world, {9, 0, 9});
    auto& summonedCollider = summoned.GetGameObject().AddComponent<SphereCollider>();
    EnemyBase& other = w.SpawnAt({9, 0, -9});
    SummonedBase& untaggedMinion = MakeSummoned(w.world, {-9, 0, 9}, false);
    GameObject& untagged = untaggedMinion.GetGameObject();
    auto& untaggedCollider = untagged.AddComponent<SphereCollider>();

    // Each call stands for one entry into the weapon's volume at 30 damage: the hero goes from 250
    // to 220, and the minion, touched twice, takes 60.
    attack.OnWeaponContact(heroCollider);
    attack.OnWeaponContact(summonedCollider);
    attack.OnWeaponContact(summonedCollider);
    attack.OnWeaponContact(*other.GetGameObject().GetComponent<Collider>());
    attack.OnWeaponContact(untaggedCollider);
    EXPECT_FLOAT_EQ(w.HeroHealth(), 220.0f);
    EXPECT_FLOAT_EQ(Taken(summoned), 60.0f) << "once per entry";
    EXPECT_FLOAT_EQ(other.CurrentHp(), 30.0f) << "an enemy takes nothing";
    EXPECT_FLOAT_EQ(Taken(untaggedMinion), 0.0f);
}

// The weapon's own volume reports through the relay on the weapon, with real trigger events.
TEST(BossMeleeAttack, TheWeaponVolumeHurtsAMinionOncePerEntry) {
    AttackWorld w;
    TestEnemyKind bossKind;
    bossKind.boss = true;
    bossKind.damage = 30.0f;
    EnemyBase& boss = w.SpawnAt({20, 0, 20}, bossKind);
    w.world.StepSeconds(0.35);  // past the pop-in
    GameObject& edge = w.world.Create("Edge", {20, 1, 21.5f}, &boss.GetTransform());
    // Both bodies are kinematic, so nothing but the test's own SetPosition calls moves the minion
    // in and out of the volume.
    edge.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& volume = edge.AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetSize({1, 1, 1});
    edge.AddComponent<BossWeaponContact>().Configure(static_cast<BossMeleeAttack*>(boss.AttackModule()));

    SummonedBase& summoned = MakeSummoned(w.world, {24, 0, 21.5f});
    summoned.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    // Raised by 1 so that the capsule is centred at the height of the weapon's volume, while the
    // minion itself stands at y = 0.
    summoned.GetGameObject().AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
    w.world.Step(2);
    // Two visits of five frames each must cost 2 x 30 = 60. Damage counted per frame inside would
    // come to far more.
    for (int entry = 0; entry < 2; ++entry) {
        summoned.GetTransform().SetPosition({20, 0, 21.5f});
        w.world.Step(5);
        summoned.GetTransform().SetPosition({24, 0, 21.5f});
        w.world.Step(5);
    }
    EXPECT_FLOAT_EQ(Taken(summoned), 60.0f);

    // Once the boss is gone (dead, or disarmed by the hero's defeat) the dropped weapon is harmless.
    Destroy(boss.AttackModule());
    // Destruction takes effect at the end of the frame, so the module is really gone before the
    // third visit. The edge and its relay remain.
    w.world.Step();
    summoned.GetTransform().SetPosition({20, 0, 21.5f});
    w.world.Step(5);
    EXPECT_FLOAT_EQ(Taken(summoned), 60.0f);
}

// The attack is switched off at once but destroyed only at the end of the frame, and its swing
// routine would still run in between: a swing falling due in the very frame of the enemy's death
// or of the hero's must not start.
TEST(EnemyAttack, NoSwingStartsFromTheDeathOrTheDanceOn) {
    struct Case {
        const char* name;
        void (*end)(AttackWorld&, EnemyBase&);
    } cases[] = {
        {"the enemy dies", [](AttackWorld&, EnemyBase& e) { e.TakeDamage(1000); }},
        {"the hero dies", [](AttackWorld& w, EnemyBase&) { w.hero.stats->TakeDamage(100000); }},
    };
    // Frames from the first swing to the second, counted on an undisturbed run.
    int framesToNextSwing = 0;
    {
        AttackWorld w;
        w.SpawnAt({0, 0, 3});
        w.world.Step();
        ASSERT_NE(TakeSwing(*w.animator), 0);
        // The limit of 1000 ends the loop if no second swing ever comes; the assertion after it
        // then fails instead of the test hanging.
        while (TakeSwing(*w.animator) == 0 && framesToNextSwing < 1000) {
            w.world.Step();
            ++framesToNextSwing;
        }
        ASSERT_LT(framesToNextSwing, 1000);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w;
        EnemyBase& enemy = w.SpawnAt({0, 0, 3});
        w.world.Step();
        ASSERT_NE(TakeSwing(*w.animator), 0);
        // Stops one frame short: if the undisturbed run took 120 frames, this runs 119, the end
        // comes between frames, and the next step is the one in which the swing was due.
        w.world.Step(framesToNextSwing - 1);
        ASSERT_EQ(TakeSwing(*w.animator), 0);
        c.end(w, enemy);
        w.world.Step();  // the frame in which the swing fell due
        EXPECT_EQ(TakeSwing(*w.animator), 0);
        // Covers two more intervals of 2 s, so a swing that was merely delayed would show up too.
        w.world.StepSeconds(4.5);
        EXPECT_EQ(TakeSwing(*w.animator), 0);
    }
}

TEST(EnemyAttack, ASwingUnderWayAtTheDeathHurtsNobody) {
    AttackWorld w;
    EnemyBase& enemy = w.SpawnAt({0, 0, 3});
    w.world.Step();
    ASSERT_NE(TakeSwing(*w.animator), 0);
    EnemyAnimatorBase& driver = *enemy.EnemyAnimator();
    enemy.TakeDamage(1000);
    driver.MeleeAttackShoted();  // the clip's hit frame, later in the frame of the death
    EXPECT_FLOAT_EQ(w.HeroHealth(), 250.0f);

    // Nor does a boss's weapon touching the hero in that frame.
    TestEnemyKind bossKind;
    bossKind.boss = true;
    EnemyBase& boss = w.SpawnAt({0, 0, -3}, bossKind);
    w.world.Step();
    auto& attack = static_cast<BossMeleeAttack&>(*boss.AttackModule());
    GameObject& heroBody = w.hero.player->GetGameObject();
    heroBody.SetTag("Player");
    auto& heroCollider = heroBody.AddComponent<SphereCollider>();
    // No step follows the death, so the module still exists when the weapon touches the hero;
    // after a step the reference would dangle.
    boss.TakeDamage(1000);
    attack.OnWeaponContact(heroCollider);
    EXPECT_FLOAT_EQ(w.HeroHealth(), 250.0f);
}

TEST(EnemyAnimatorBase, DeathLeavesNoSwingPending) {
    AttackWorld w;
    // At 30 units the enemy finds no target by itself, so the driver calls below are the sole
    // source of its animator flags.
    EnemyBase& enemy = w.SpawnAt({0, 0, 30});
    enemy.EnemyAnimator()->MeleeAttack(true);
    enemy.EnemyAnimator()->Dead();
    EXPECT_EQ(TakeSwing(*w.animator), 0);
    int deaths = 0;
    for (const char* name : {"Dead1", "Dead2", "Dead3", "Dead4"}) deaths += w.animator->GetBool(name) ? 1 : 0;
    EXPECT_EQ(deaths, 1);
}

TEST(EnemyAnimatorBase, DanceLeavesNoSwingOrDeathPending) {
    AttackWorld w;
    EnemyBase& enemy = w.SpawnAt({0, 0, 30});
    EnemyAnimatorBase& driver = *enemy.EnemyAnimator();
    // Swing and death are both requested without a frame between them, and the dance then has to
    // clear both requests and leave exactly one dance flag set.
    driver.MeleeAttack(true);
    driver.Dead();
    driver.Dance();
    for (const char* name : {"Attack1", "Attack2", "Attack3", "Attack4", "Attack5", "Dead1", "Dead2", "Dead3", "Dead4"})
        EXPECT_FALSE(w.animator->GetBool(name)) << name;
    int dances = 0;
    for (const char* name : {"Dance1", "Dance2", "Dance3"}) dances += w.animator->GetBool(name) ? 1 : 0;
    EXPECT_EQ(dances, 1);
}

}  // namespace
}  // namespace bc::test
