#include "content/FightScene.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyEquipment.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/anim/Animator.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

EnemyBase* FirstDead(Scene& scene) {
    for (EnemyBase* e : scene.FindObjectsOfType<EnemyBase>(true))
        if (e->HasDied()) return e;
    return nullptr;
}

// The whole fight on the real kinds, nav mesh, physics and animator: enemies notice the hero,
// close in and hurt him at their swings' hit frames; he cuts one down; its body sinks away and
// its helmet stays on the ground.
TEST(FightScene, EnemiesHurtTheHeroAndHisScytheKillsThem) {
    TestWorld world;
    world.LoadScene(12, content::BuildFightScene, "fight");
    PlayerStats& hero = *Player::Instance().Stats();

    ASSERT_TRUE(world.StepUntil([&] { return hero.CurrentHealth() < 250.0f; }, 20.0)) << "nobody hit him";
    ASSERT_TRUE(world.StepUntil([&] { return FirstDead(world.GetScene()) != nullptr; }, 40.0)) << "he killed nobody";
    EnemyBase& dead = *FirstDead(world.GetScene());
    Ref<GameObject> body(dead.GetGameObject());
    EXPECT_EQ(dead.AttackModule(), nullptr);
    for (const Ref<EnemyBase>& e : EnemySpawner::Instance().GetCreatedEnemiesList()) EXPECT_NE(e.Get(), &dead);

    GameObject* helmet = nullptr;
    for (GameObject* root : world.GetScene().Roots())
        if (root->Name() == "Helmet") helmet = root;
    ASSERT_NE(helmet, nullptr) << "the helmet left the body";
    Ref<GameObject> helmetRef(*helmet);
    world.StepSeconds(21.0);
    EXPECT_EQ(body.Get(), nullptr) << "sunk and gone";
    ASSERT_NE(helmetRef.Get(), nullptr);
    EXPECT_LT(helmetRef->GetTransform().Position().y, 0.6f) << "it fell to the ground";
}

TEST(FightScene, TheHerosDeathDisarmsEveryEnemyAndSetsThemDancing) {
    TestWorld world;
    world.LoadScene(12, content::BuildFightScene, "fight");
    world.StepSeconds(4.0);
    const std::vector<Ref<EnemyBase>> living = EnemySpawner::Instance().GetCreatedEnemiesList();
    ASSERT_FALSE(living.empty());
    Player::Instance().Stats()->TakeDamage(100000.0f);
    world.StepSeconds(1.5);
    for (const Ref<EnemyBase>& ref : living) {
        EnemyBase* enemy = ref.Get();
        if (!enemy || enemy->HasDied()) continue;
        SCOPED_TRACE(enemy->Name());
        EXPECT_EQ(enemy->AttackModule(), nullptr);
        EXPECT_EQ(enemy->enemyAgentMover(), nullptr);
        Transform* weapon = enemy->Equipment()->WeaponSocket();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->Parent(), nullptr);
        EXPECT_LT(weapon->Position().y, 0.6f) << "dropped to the ground";
        const std::string state = enemy->GetGameObject().GetComponent<Animator>()->CurrentStateName();
        EXPECT_EQ(state.rfind("Dance", 0), 0u) << state;
    }
}

}  // namespace
}  // namespace bc::test
