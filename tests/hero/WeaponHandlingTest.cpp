/*
 * Follows a weapon from the moment the hero gets it, through the grip changes for swings and
 * gestures, to its fall when he dies; the horns are checked as well. HeroWorld builds the hero
 * without a weapon, and the tests hand him one and then call the animator, the equipment manager
 * or the stats. The weapon's parent transform tells which grip holds it, and the rig weight goes
 * with it: 1 for a scythe held across in both hands, 0 for a weapon in one hand. Parents change
 * within the call, while slides and gestures take stepped time.
 */
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "content/Weapons.h"
#include "support/game/EnemyFixture.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerStats.h"
#include "hero/Scythe.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/anim/RigLayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// The hero exactly as the content builds him, armed but empty-handed, on open ground.
struct HeroWorld {
    HeroWorld() {
        content::ApplyLayerMatrix();
        world.Build([](Scene& scene) { content::WalkableGround(scene, nullptr, 30.0f, 30.0f, Color::White()); });
        hero = &Instantiate(content::HeroPrefab({}), Vector3{}, Quaternion::Identity());
        content::ArmHero(*hero, {});
        // Swing series are started by hand here; the melee attack would end them for want of a target.
        hero->AttackModule()->MeleeAttack()->SetEnabled(false);
        equipment = hero->EquipmentManager();
        world.Step();
    }
    Transform* Bone(const char* path) const { return hero->GetTransform().Find(path); }
    float RigWeight() const { return hero->GetGameObject().GetComponent<RigLayer>()->Weight(); }
    WeaponBase* Give(const Template<WeaponBase>& weapon) { return content::GiveWeapon(*hero, weapon); }

    // Declared first, so it exists before the hero is built and the pointers below are set.
    TestWorld world;
    Player* hero = nullptr;
    PlayerEquipmentManager* equipment = nullptr;
};

TEST(WeaponHandling, CheckForWeaponHandsAClubOnlyToAnEmptyHand) {
    {
        // Each block has its own world, which is gone before the next one is built.
        HeroWorld w;
        ASSERT_NE(w.equipment, nullptr);
        EXPECT_EQ(w.equipment->CurrentWeapon(), nullptr);
        w.equipment->CheckForWeapon();
        // The second call finds the club in his hand and must not add another, so the count below
        // stays at 1.
        w.equipment->CheckForWeapon();
        WeaponBase* club = w.equipment->CurrentWeapon();
        ASSERT_NE(club, nullptr);
        EXPECT_EQ(club->GetTransform().Parent(), w.Bone(content::hero_bones::WeaponPoint));
        EXPECT_EQ(w.hero->GetGameObject().GetComponentsInChildren<WeaponBase>().size(), 1u);
        // Clubs, swords and bows are held by the clips alone.
        EXPECT_FLOAT_EQ(w.RigWeight(), 0.0f);
    }
    {
        HeroWorld w;
        WeaponBase* scythe = w.Give(content::ScythePrefab());
        w.equipment->CheckForWeapon();
        EXPECT_EQ(w.equipment->CurrentWeapon(), scythe);
        EXPECT_EQ(w.hero->GetGameObject().GetComponentsInChildren<WeaponBase>().size(), 1u);
    }
}

TEST(WeaponHandling, WithoutGripPointsTheClubGoesToTheHeroInsteadOfCrashing) {
    TestWorld world;
    GameObject& hero = world.Create("Hero");
    auto& player = hero.AddComponent<Player>();
    auto& equipment = hero.AddComponent<PlayerEquipmentManager>();
    // Only the player and the club are given. Grip points, animator and horns stay unset, so the
    // calls below run through the paths for missing parts.
    equipment.Configure({.player = &player, .club = content::ClubPrefab()});
    equipment.CheckForWeapon();
    ASSERT_NE(equipment.CurrentWeapon(), nullptr);
    // With no grip point to hang from, the club is attached to the hero's own transform.
    EXPECT_EQ(equipment.CurrentWeapon()->GetTransform().Parent(), &hero.GetTransform());
    // Nor do the grips, the gesture or the horns need what is missing.
    equipment.SetScytheToOneHanded();
    equipment.HandsUp();
    equipment.SetHornsVisibility(false);
    // Long enough for any delayed work started by the three calls to run as well.
    world.StepSeconds(2.0);
}

TEST(WeaponHandling, AScytheChangesGripOncePerSwingSeriesAndASwordNever) {
    HeroWorld w;
    Transform* hand = w.Bone(content::hero_bones::WeaponPoint);
    Transform* across = w.Bone(content::hero_bones::ScytheTwoHandedPoint);
    WeaponBase* scythe = w.Give(content::ScythePrefab());
    EXPECT_EQ(scythe->GetTransform().Parent(), across);
    // The rig weight is read only after a wait here, as taking up the two-handed grip on a new
    // weapon may take a moment.
    w.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(w.RigWeight(), 1.0f);

    UnitAnimator& animator = *w.hero->UnitAnimator();
    // Only the animator is called: the start of a swing series itself makes the equipment change
    // the grip.
    animator.MeleeAttack(true);
    EXPECT_EQ(scythe->GetTransform().Parent(), hand);
    EXPECT_FLOAT_EQ(w.RigWeight(), 0.0f);
    w.world.StepSeconds(0.2);
    // The scythe gets its new parent at once but keeps an offset, which shrinks to zero as it
    // slides into the hand. At 0.2 s part of that offset is left.
    const Vector3 midway = scythe->GetTransform().LocalPosition();
    // The next swing of the series finds it in the hand already: the slide is not restarted.
    animator.MeleeAttack(true);
    w.world.Step();
    EXPECT_LT(scythe->GetTransform().LocalPosition().Magnitude(), midway.Magnitude());
    w.world.StepSeconds(0.2);
    EXPECT_EQ(scythe->GetTransform().LocalPosition(), Vector3::Zero());

    animator.MeleeAttack(false);
    EXPECT_EQ(scythe->GetTransform().Parent(), across);
    EXPECT_FLOAT_EQ(w.RigWeight(), 1.0f);
    // Back before the slide into the hand is over: the earlier slide must not drag it on.
    animator.MeleeAttack(true);
    // At 0.1 s the slide is unfinished, since it still has some way to go at 0.2 s. The 0.4 s
    // after the stop outlast it, so a slide left running would have shown itself by then.
    w.world.StepSeconds(0.1);
    animator.MeleeAttack(false);
    w.world.StepSeconds(0.4);
    EXPECT_EQ(scythe->GetTransform().Parent(), across);
    EXPECT_EQ(scythe->GetTransform().LocalPosition(), Vector3::Zero());

    // A second world with its own hero; the first one is not used from here on.
    HeroWorld s;
    WeaponBase* sword = s.Give(content::SwordOneHandedPrefab());
    Transform* swordHand = s.Bone(content::hero_bones::WeaponPoint);
    s.hero->UnitAnimator()->MeleeAttack(true);
    s.hero->UnitAnimator()->MeleeAttack(false);
    EXPECT_EQ(sword->GetTransform().Parent(), swordHand);
    // The one-handed sword keeps its place through a whole series, and the rig stays off before
    // and after.
    EXPECT_FLOAT_EQ(s.RigWeight(), 0.0f);
}

TEST(WeaponHandling, HandsUpPlaysOneGestureForManyCallsAndARestartBeginsAgain) {
    HeroWorld w;
    WeaponBase* scythe = w.Give(content::ScythePrefab());
    Transform* across = w.Bone(content::hero_bones::ScytheTwoHandedPoint);
    w.world.StepSeconds(0.5);
    w.equipment->HandsUp();
    EXPECT_NE(scythe->GetTransform().Parent(), across);
    w.world.StepSeconds(0.5);
    EXPECT_TRUE(w.hero->UnitAnimator()->Animator()->IsInState("HandsUp"));
    // More rising minions ask while his hands are up: the one gesture ends on time.
    for (int i = 0; i < 5; ++i) w.equipment->HandsUp();
    // This is 1.5 s after the first call. Had one of the five calls begun the gesture again at 0.5
    // s, it would be only 1.0 s old and still playing, as the restart below shows.
    w.world.StepSeconds(1.0);
    EXPECT_FALSE(w.equipment->IsHandsUpPlaying());
    EXPECT_EQ(scythe->GetTransform().Parent(), across);

    w.equipment->HandsUp();
    w.world.StepSeconds(1.0);
    w.equipment->RestartHandsUp();
    w.world.StepSeconds(1.0);
    // Two seconds after the call the first gesture would be over, as it ends within 1.5 s. The
    // restart at 1.0 s makes this one only 1.0 s old, so it still plays and ends by 2.5 s.
    EXPECT_TRUE(w.equipment->IsHandsUpPlaying());
    EXPECT_NE(scythe->GetTransform().Parent(), across);
    w.world.StepSeconds(0.5);
    EXPECT_EQ(scythe->GetTransform().Parent(), across);
}

TEST(WeaponHandling, HornsHideTwiceTheSameWayAndComeBack) {
    HeroWorld w;
    Transform& horns = *w.Bone(content::hero_bones::Horns);
    w.equipment->SetHornsVisibility(false);
    w.world.StepSeconds(0.6);
    EXPECT_FALSE(horns.GetGameObject().ActiveSelf());
    // Hiding horns that are already hidden must leave them inactive at a scale of 0.1, neither
    // shrunk further nor shown again.
    w.equipment->SetHornsVisibility(false);
    w.world.StepSeconds(0.6);
    EXPECT_FALSE(horns.GetGameObject().ActiveSelf());
    EXPECT_EQ(horns.LocalScale(), (Vector3{0.1f, 0.1f, 0.1f}));
    w.equipment->SetHornsVisibility(true);
    // The horns are switched on at once and then grow from 0.1 back to full size, so activity is
    // checked before the wait and scale after it.
    EXPECT_TRUE(horns.GetGameObject().ActiveSelf());
    w.world.StepSeconds(0.6);
    EXPECT_EQ(horns.LocalScale(), Vector3::One());
}

TEST(WeaponHandling, DeathDropsTheWeaponToTheGroundAndAnEmptyHandDropsNothing) {
    HeroWorld w;
    WeaponBase* scythe = w.Give(content::ScythePrefab());
    // Far above his health, so a single hit kills him. The weapon is let go within this call,
    // before the world is stepped.
    w.hero->Stats()->TakeDamage(1e6f);
    EXPECT_EQ(scythe->GetTransform().Parent(), nullptr);
    // The dropped scythe still counts as the current weapon, so a set weapon does not mean that it
    // is in his hand.
    EXPECT_EQ(w.equipment->CurrentWeapon(), scythe);
    Rigidbody& body = *scythe->GetGameObject().GetComponent<Rigidbody>();
    // To fall and come to rest, the body must be moved by physics and its colliders must be solid:
    // a trigger would pass through the ground.
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_TRUE(body.UseGravity());
    for (Collider* c : scythe->GetGameObject().GetComponents<Collider>()) EXPECT_FALSE(c->IsTrigger());
    const float heldAt = scythe->GetTransform().Position().y;
    w.world.StepSeconds(2.0);
    EXPECT_LT(scythe->GetTransform().Position().y, heldAt - 0.3f);
    EXPECT_GT(scythe->GetTransform().Position().y, -0.5f);  // on the ground, not through it

    HeroWorld empty;
    empty.hero->Stats()->TakeDamage(1e6f);
    EXPECT_EQ(empty.equipment->CurrentWeapon(), nullptr);
    // Runs a frame after a death with no weapon, so that work left for the next step also meets
    // the empty hand.
    empty.world.Step();
}

}  // namespace
}  // namespace bc::test
