#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/Weapons.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAttack.h"
#include "support/game/EnemyFixture.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

// Every swing of every weapon the hero holds must land on an enemy standing in front of him,
// anywhere from close by out to his reach and the enemies' stopping distances, and land once:
// a blade that is already inside the enemy when the damaging window opens counts.
TEST(Swing, EverySwingOfEveryWeaponHurtsAnEnemyInFrontOnce) {
    const struct {
        const char* name;
        Template<WeaponBase> (*prefab)();
    } weapons[] = {{"club", content::ClubPrefab}, {"scythe", content::ScythePrefab},
                   {"sword", content::SwordOneHandedPrefab}};
    const char* const swings[] = {"Attack1", "Attack2", "Attack3", "Attack4"};
    // Close by, the stopping distances of the enemy kinds (2.0, 2.4, 2.6, 2.8) and the hero's reach.
    const float distances[] = {1.0f, 1.5f, 2.0f, 2.4f, 2.6f, 2.8f, 3.0f};
    constexpr float Damage = 10.0f;

    for (const auto& weapon : weapons)
        for (const char* swing : swings)
            for (float distance : distances) {
                SCOPED_TRACE(std::string(weapon.name) + " " + swing + " at " + std::to_string(distance));
                TestWorld world;
                Spawning spawning(world);
                MakeGround(world);
    MakeGround(world);
                Player& hero = Instantiate(content::HeroPrefab({}), Vector3{}, Quaternion::Identity());
                content::ArmHero(hero, weapon.prefab(), Damage);
                // The swing is picked here, not drawn at random by the attack's cadence.
                hero.AttackModule()->MeleeAttack()->SetEnabled(false);
                // The grunt is the slimmest kind; this one stands still and does not hit back.
                EnemyBase& enemy = spawning.Spawn({0, 0, distance}, content::GruntPrefab());
                enemy.GetComponent<EnemyAttack>()->SetEnabled(false);
                enemy.GetComponent<EnemyAgentMover>()->SetEnabled(false);
                const float full = enemy.CurrentHp();
                world.Step(10);

                Animator& animator = *hero.UnitAnimator()->Animator();
                // As a swing series begins: a scythe slides from both hands into the right one.
                hero.EquipmentManager()->SetScytheToOneHanded();
                animator.SetBool(swing, true);
                world.Step(6);
                ASSERT_TRUE(animator.IsInState(swing));
                animator.SetBool(swing, false);
                world.StepSeconds(2.0);
                EXPECT_FLOAT_EQ(enemy.CurrentHp(), full - Damage);
            }
}

}  // namespace
}  // namespace bc::test
