#include "content/FightScene.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyEquipment.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Joystick.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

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
    // A weapon let go mid-swing flies a while before it lands.
    world.StepSeconds(3.0);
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

// The hero is an obstacle to the crowd and living enemies keep their radii apart, also while he
// walks into them; bodies are free to lie on each other.
TEST(FightScene, EnemiesNeverStandInsideTheHeroOrEachOther) {
    TestWorld world;
    world.LoadScene(12, content::BuildFightScene, "fight");
    Player& hero = Player::Instance();
    hero.Stats()->Configure({.player = &hero, .isImmuneToDamage = true});
    Joystick& stick = *world.GetScene().FindObjectOfType<Joystick>();
    const float heroRadius = hero.GetComponent<CharacterController>()->Radius();
    float worstToHero = INFINITY, worstPair = INFINITY;
    for (int f = 0; f < 60 * 20; ++f) {
        // Stand while they gather round him, then walk back and forth through them.
        const float t = float(f) / 60.0f;
        const int leg = int((t - 6.0f) / 1.5f);
        stick.SetInput(t < 6.0f ? Vector2{} : (leg % 2 == 0 ? Vector2{0.6f, 0.8f} : Vector2{-0.6f, -0.8f}));
        world.Step();
        const Vector3 at = hero.GetTransform().Position();
        std::vector<std::pair<Vector3, float>> living;
        for (const Ref<EnemyBase>& e : EnemySpawner::Instance().GetCreatedEnemiesList())
            if (e && !e->HasDied())
                living.emplace_back(e->GetTransform().Position(), e->enemyAgentMover()->Agent()->Radius());
        for (size_t i = 0; i < living.size(); ++i) {
            const auto [p, r] = living[i];
            worstToHero = std::min(worstToHero, std::hypot(p.x - at.x, p.z - at.z) / (r + heroRadius));
            for (size_t j = i + 1; j < living.size(); ++j) {
                const auto [q, s] = living[j];
                worstPair = std::min(worstPair, std::hypot(p.x - q.x, p.z - q.z) / (r + s));
            }
        }
    }
    EXPECT_GE(worstToHero, 0.98f) << "an enemy stood inside the hero";
    EXPECT_GE(worstPair, 0.9f) << "two living enemies stood inside each other";
}

}  // namespace
}  // namespace bc::test
