/*
 * Follows an enemy from its first hit to the removal of its body and checks the order of events on
 * the way. The list, the hero's target, the loot, the notice and the helmet are all settled inside
 * the TakeDamage call, so they are checked without a step. Component removal and the sinking body
 * need the world to run on. ForceKill skips this sequence, and StartDancing disarms the enemies
 * but leaves them in the spawner's list.
 */
#include "support/game/EnemyFixture.h"
#include "support/game/HeroFixture.h"
#include "hero/PlayerAttackModule.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// The hero with an attack module (so there is a target to clear) and one enemy in reach.
struct DeathWorld {
    DeathWorld() : spawning(world), hero(world) {
        attack = &hero.player->GetGameObject().AddComponent<PlayerAttackModule>();
        PlayerAttackModule::Config config;
        config.player = hero.player;
        attack->Configure(config);
        hero.player->SetAttackModule(attack);
        enemy = &spawning.Spawn({0, 0, 2});
        world.StepSeconds(0.35);  // past the pop-in, at full size
        attack->SetTargetEnemy(enemy);
        // The handler captures this, so a DeathWorld has to stay where it was built; a copy or
        // move would leave the count going to the old object.
        enemy->IsDead.Add(*enemy, [this] { ++deathNotices; });
    }
    // Compares addresses and does not touch the enemy, so it can be asked about one that is being
    // removed. A reference whose object is gone yields null and matches no living enemy.
    bool InList(const EnemyBase* e) const {
        for (const Ref<EnemyBase>& r : EnemySpawner::Instance().GetCreatedEnemiesList())
            if (r.Get() == e) return true;
        return false;
    }

    TestWorld world;
    Spawning spawning;
    HeroHealthRig hero;
    PlayerAttackModule* attack = nullptr;
    EnemyBase* enemy = nullptr;
    int deathNotices = 0;
};

TEST(EnemyBase, HitsFlashUntilTheKillingBlowWhichIsExact) {
    DeathWorld w;
    Renderer& body = *w.enemy->GetGameObject().GetTransform().Find("Body")->GetGameObject().GetComponent<Renderer>();
    const Color own = body.MaterialColor();
    w.world.Step();
    w.enemy->TakeDamage(10);
    EXPECT_FLOAT_EQ(w.enemy->CurrentHp(), 20.0f);
    w.world.StepSeconds(0.2);
    EXPECT_NE(body.MaterialColor(), own) << "flashing";
    // 0.2 + 0.5 = 0.7 s after the hit, just past the flash's 0.6 s.
    w.world.StepSeconds(0.5);
    EXPECT_EQ(body.MaterialColor(), own) << "back after 0.6 s";

    // Health started at 30 and the first hit left 20, so this one lands on exactly 0, which
    // already counts as dead.
    w.enemy->TakeDamage(20);  // exactly the rest
    EXPECT_TRUE(w.enemy->HasDied());
    EXPECT_FLOAT_EQ(w.enemy->CurrentHp(), 0.0f);
    w.world.StepSeconds(0.2);
    EXPECT_EQ(body.MaterialColor(), own) << "no flash for the killing blow";
}

TEST(EnemyBase, DeathSequenceRunsInOrder) {
    DeathWorld w;
    bool lootSawItOffTheList = false, lootSawTargetCleared = false, lootBeforeNotice = false, helmetStillWorn = false;
    Vector3 lootAt;
    Transform* helmet = w.enemy->GetTransform().Find("Helmet");
    // The loot roll serves as a probe: it runs in the middle of the death and records what has
    // happened by then and what has not.
    w.enemy->SetLootRoll([&](Vector3 at) {
        lootAt = at;
        lootSawItOffTheList = !w.InList(w.enemy);
        lootSawTargetCleared = w.attack->TargetEnemy() == nullptr;
        lootBeforeNotice = w.deathNotices == 0;
        helmetStillWorn = helmet->Parent() == &w.enemy->GetTransform();
    });
    GameObject& body = w.enemy->GetGameObject();
    // Weak references, because the body is destroyed during the test and a plain pointer could not
    // tell that it is gone.
    Ref<GameObject> bodyRef(body);
    Ref<Transform> helmetRef(helmet);
    w.world.Step();

    w.enemy->TakeDamage(50);
    // 30 - 50 = -20. The later hit of 5 has to leave this figure alone as well.
    EXPECT_FLOAT_EQ(w.enemy->CurrentHp(), -20.0f) << "no clamping";
    EXPECT_TRUE(lootSawItOffTheList);
    EXPECT_TRUE(lootSawTargetCleared);
    EXPECT_TRUE(lootBeforeNotice);
    EXPECT_TRUE(helmetStillWorn) << "the helmet comes off last";
    EXPECT_EQ(lootAt, Vector3(0, 0, 2));
    EXPECT_EQ(w.deathNotices, 1);
    EXPECT_EQ(helmet->Parent(), nullptr);
    Animator& animator = *body.GetComponent<Animator>();
    int deaths = 0;
    for (const char* name : {"Dead1", "Dead2", "Dead3", "Dead4"}) deaths += animator.GetBool(name) ? 1 : 0;
    EXPECT_EQ(deaths, 1);

    // A second hit on the body changes nothing: no second sequence, no notice, no loot.
    lootSawItOffTheList = false;
    w.enemy->TakeDamage(5);
    EXPECT_EQ(w.deathNotices, 1);
    EXPECT_FALSE(lootSawItOffTheList);
    EXPECT_FLOAT_EQ(w.enemy->CurrentHp(), -20.0f);

    // The attack and the flash component go at the end of the frame; the animator has to stay,
    // since it plays the death.
    w.world.Step();
    EXPECT_EQ(body.GetComponent<EnemyAttack>(), nullptr);
    EXPECT_EQ(body.GetComponent<EnemyDamageIndication>(), nullptr);
    EXPECT_NE(body.GetComponent<Animator>(), nullptr);

    // The body lies for 10 s, sinks 5 units over the next 10 s and is gone; the helmet stays.
    w.world.StepSeconds(9.9);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.0f, 1e-4f);
    // About 15 s after the death, halfway through the sinking. The check asks for more than 1 unit
    // of the 5, so it does not depend on how evenly the body sinks.
    w.world.StepSeconds(5.1);
    EXPECT_LT(body.GetTransform().Position().y, -1.0f);
    w.world.StepSeconds(5.2);
    EXPECT_EQ(bodyRef.Get(), nullptr);
    ASSERT_NE(helmetRef.Get(), nullptr);
    // Off the body since the death, the helmet keeps the place where it was worn and does not sink
    // with it.
    EXPECT_EQ(helmetRef->Position(), Vector3(0, 1.9f, 2));
}

TEST(EnemyBase, DeathEffectsKeepTheirTemplatesRotationNotTheEnemys) {
    TestWorld world;
    Spawning spawning(world);
    const Quaternion floorTilt = Quaternion::Euler(90, 0, 0);
    const Quaternion burstTilt = Quaternion::Euler(0, 0, 30);
    const auto effect = [](const char* name, Quaternion own) {
        return Template<ParticleSystem>(Prefab(name, [](GameObject& root) { root.AddComponent<ParticleSystem>(); }, own));
    };
    TestEnemyKind kind;
    kind.deadFloorParticles = effect("Floor", floorTilt);
    kind.deadParticles = effect("Burst", burstTilt);
    EnemyBase& enemy = spawning.Spawn({3, 0, 1}, kind);
    // A turn that matches neither template, so an effect that took over the enemy's rotation would
    // fail the comparison.
    enemy.GetTransform().SetRotation(Quaternion::Euler(0, 60, 0));
    enemy.TakeDamage(1000);
    std::vector<std::string> seen;
    for (ParticleSystem* p : world.GetScene().FindObjectsOfType<ParticleSystem>()) {
        const std::string name = p->GetGameObject().Name();
        seen.push_back(name);
        EXPECT_EQ(p->GetTransform().Rotation(), name == "Floor" ? floorTilt : burstTilt) << name;
        EXPECT_EQ(p->GetTransform().Position(), (Vector3{3, 0, 1})) << name;
    }
    // Without the count, a death that made no effects would pass, since the loop would have
    // nothing to check.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(EnemyBase, ForceKillRemovesWithoutDeathSequence) {
    DeathWorld w;
    bool looted = false;
    w.enemy->SetLootRoll([&](Vector3) { looted = true; });
    Ref<GameObject> body(w.enemy->GetGameObject());
    Ref<Transform> helmet(w.enemy->GetTransform().Find("Helmet"));
    // The list and the hero's target are cleared within the call. The objects go with the next
    // step, helmet included, because it is still attached.
    w.enemy->ForceKill();
    EXPECT_FALSE(w.InList(w.enemy));
    EXPECT_EQ(w.attack->TargetEnemy(), nullptr);
    w.world.Step();
    EXPECT_EQ(body.Get(), nullptr);
    EXPECT_EQ(helmet.Get(), nullptr) << "nothing outlives a forced kill";
    EXPECT_FALSE(looted);
    EXPECT_EQ(w.deathNotices, 0);
}

TEST(EnemySpawner, StartDancingDisarmsEveryEnemyAndDropsItsWeapon) {
    DeathWorld w;
    // Stands about 7 units from the hero, so the dance is also checked on an enemy other than his
    // target.
    EnemyBase& second = w.spawning.Spawn({5, 0, 5});
    w.world.Step();
    EnemySpawner::Instance().StartDancing();
    w.world.Step();
    for (EnemyBase* e : {w.enemy, &second}) {
        EXPECT_EQ(e->AttackModule(), nullptr);
        EXPECT_FALSE(e->Enabled());
        Transform* weapon = e->Equipment()->WeaponSocket();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->Parent(), nullptr);
        EXPECT_FALSE(weapon->GetGameObject().GetComponent<Rigidbody>()->IsKinematic());
    }
    EXPECT_EQ(EnemySpawner::Instance().GetCreatedEnemiesList().size(), 2u) << "they stay in the list";
    // Measured after the weapon was let go, so the comparison shows that physics now moves it.
    const float y = w.enemy->Equipment()->WeaponSocket()->Position().y;
    w.world.StepSeconds(0.3);
    EXPECT_LT(w.enemy->Equipment()->WeaponSocket()->Position().y, y) << "the weapon falls";
}

}  // namespace
}  // namespace bc::test
