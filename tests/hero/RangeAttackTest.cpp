/*
 * Tries the bow with the content's real hero and grunts: picking a target at the edge of reach,
 * refusing to shoot while walking, the flight of an arrow, and changing between bow and melee.
 * BowWorld builds the scene and puts the hero in bow mode. The tests then place a grunt, step the
 * world so that the attack takes it as its target, and release an arrow by hand or read the
 * attack's state. Arrows are counted as the MissileBase objects in the scene, so zero can mean
 * that none was released or that the last one is gone.
 */
#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/Parts.h"
#include "content/Weapons.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAttack.h"
#include "support/game/EnemyFixture.h"
#include "hero/AttackRadius.h"
#include "hero/MissileBase.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerRangeAttack.h"
#include "hero/UnitAnimator.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// The content's hero in bow mode facing +Z on open ground, with grunts that stand still and do
/// not hit back.
struct BowWorld {
    // The order matters: the joystick must exist before the hero prefab is built with its link,
    // and the hero must be armed before his range attack is fetched and switched on.
    BowWorld() : spawning(world) {
        content::ApplyLayerMatrix();
        MakeGround(world);
        content::HeroSceneLinks links;
        links.joystick = &world.Create("Stick").AddComponent<Joystick>();
        hero = &Instantiate(content::HeroPrefab(links), Vector3{}, Quaternion::Identity());
        attack = &content::ArmHero(*hero, content::BowPrefab());
        range = attack->RangeAttack();
        attack->SetToRangeAttack();
        world.Step();
    }
    EnemyBase& Grunt(Vector3 at) {
        EnemyBase& enemy = spawning.Spawn(at, content::GruntPrefab());
        enemy.GetComponent<EnemyAttack>()->SetEnabled(false);
        enemy.GetComponent<EnemyAgentMover>()->SetEnabled(false);
        return enemy;
    }
    size_t Arrows() { return world.GetScene().FindObjectsOfType<MissileBase>().size(); }
    bool Shooting() const { return hero->UnitAnimator()->Animator()->GetBool("Shooting"); }

    // Declared before spawning, which is constructed from it: members are initialised in the order
    // of declaration.
    TestWorld world;
    Spawning spawning;
    Player* hero = nullptr;
    PlayerAttackModule* attack = nullptr;
    PlayerRangeAttack* range = nullptr;
};

TEST(RangeAttack, ShootsAtAnEnemyExactlyAtReachAndStopsBeyondIt) {
    BowWorld w;
    ASSERT_FLOAT_EQ(w.range->AttackRange(), content::BowAttackRange);
    // An enemy at exactly the reach counts as in range, so the comparison includes the limit.
    EnemyBase& enemy = w.Grunt({0, 0, content::BowAttackRange});
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), &enemy);
    EXPECT_TRUE(w.Shooting());
    // A tenth beyond the reach is enough to lose the target on the next step; an enemy already
    // aimed at gets no extra margin.
    Spawning::Place(enemy, {0, 0, content::BowAttackRange + 0.1f});
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), nullptr);
    EXPECT_FALSE(w.Shooting());
}

TEST(RangeAttack, WalkingRefusesEveryReleaseAndLeavesTheTargetAlone) {
    BowWorld w;
    EnemyBase& enemy = w.Grunt({0, 0, 6});
    w.world.Step();
    ASSERT_EQ(w.attack->TargetEnemy(), &enemy);
    w.hero->GetPlayerMover()->Joystick()->SetInput({1.0f, 0.0f});
    // Lets the walk take effect before the grunt is moved away, so the target is not looked for
    // again while he still counts as standing.
    w.world.Step();
    Spawning::Place(enemy, {0, 0, 30});
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), &enemy);
    // Called directly, as a release during the walk would be; no arrow may come of it even though
    // a target is set.
    w.range->Attack();
    EXPECT_EQ(w.Arrows(), 0u);
}

TEST(RangeAttack, TheReachDiscShowsTheBowsReach) {
    BowWorld w;
    AttackRadius* disc = w.hero->GetGameObject().GetComponentInChildren<AttackRadius>();
    ASSERT_NE(disc, nullptr);
    // The disc's scale is the reach itself, with no halving or doubling between radius and size.
    EXPECT_FLOAT_EQ(disc->GetTransform().LocalScale().x, content::BowAttackRange);
}

TEST(RangeAttack, AnArrowPassesMinionsAndHurtsTheEnemyOnce) {
    BowWorld w;
    // A minion with a body in the line of fire.
    SummonedBase& minion = MakeSummoned(w.world, {0, 0, 3});
    // Kinematic, so neither gravity nor a push from the arrow moves the minion out of the line.
    minion.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    minion.GetGameObject().AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
    EnemyBase& enemy = w.Grunt({0, 0, 7});
    const float full = enemy.CurrentHp();
    w.world.Step();
    w.range->Attack();
    ASSERT_EQ(w.Arrows(), 1u);
    // This reference is read again right after the hit, while the arrow is still in the scene; one
    // second later it is gone.
    MissileBase& arrow = *w.world.GetScene().FindObjectOfType<MissileBase>();
    EXPECT_TRUE(arrow.IsPlayerShoted());
    EXPECT_FLOAT_EQ(arrow.Damage(), w.attack->Damage());
    w.range->SetEnabled(false);  // no further shots from the clip
    ASSERT_TRUE(w.world.StepUntil([&] { return enemy.CurrentHp() < full; }, 1.0));
    EXPECT_TRUE(arrow.HasHit());
    // The enemy steps out of the stopped arrow and back in while it shrinks: still one hit.
    Spawning::Place(enemy, {0, 0, 12});
    // Steps between the two moves let physics see the enemy leave before it enters the arrow
    // again.
    w.world.Step(2);
    Spawning::Place(enemy, {0, 0, 7});
    w.world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(Taken(minion), 0.0f);
    EXPECT_FLOAT_EQ(enemy.CurrentHp(), full - w.attack->Damage());
    EXPECT_EQ(w.Arrows(), 0u);
}

TEST(RangeAttack, AnArrowStopsAtAWallWithAPuff) {
    BowWorld w;
    w.world.Build([](Scene& scene) {
        // The wall is at z 4, between the hero at 0 and the grunt at 7.
        content::Obstacle(scene, "Wall", nullptr, {0, 1, 4}, {4, 2, 0.5f}, Color::White());
    });
    EnemyBase& enemy = w.Grunt({0, 0, 7});
    const float full = enemy.CurrentHp();
    w.world.Step();
    w.range->Attack();
    // A second arrow from the clip could keep the count above zero and add another puff, which
    // would spoil both checks below.
    w.range->SetEnabled(false);
    ASSERT_TRUE(w.world.StepUntil([&] { return w.Arrows() == 0; }, 1.0));
    EXPECT_FLOAT_EQ(enemy.CurrentHp(), full);
    EXPECT_EQ(w.world.GetScene().FindObjectsOfType<ParticleSystem>().size(), 1u);
}

TEST(RangeAttack, TheBowStopsTheSwingsAndMeleeSwingsAtATargetLeftFromBowMode) {
    BowWorld w;
    PlayerMeleeAttack& melee = *w.attack->MeleeAttack();
    w.attack->SetToMeleeAttack();
    EnemyBase& enemy = w.Grunt({0, 0, 2});
    w.world.Step();
    ASSERT_TRUE(melee.IsAttacking());
    w.attack->SetToRangeAttack();
    // Checked without a step: the change of mode ends the swings within the call.
    EXPECT_FALSE(melee.IsAttacking());
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), &enemy);
    // The target found by the bow is still set here, and melee has to start swinging at it
    // although it did not pick it.
    w.attack->SetToMeleeAttack();
    w.world.Step();
    EXPECT_TRUE(melee.IsAttacking());
}

}  // namespace
}  // namespace bc::test
