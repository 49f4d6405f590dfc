/*
 * Applies each permanent upgrade to a real hero and checks the numbers it changes. The upgrades
 * take no hero argument, so UpgradeWorld must have created one and stepped the world before they
 * are applied. ResetValues then has to bring all the upgraded values back.
 */
#include "content/HeroPrefab.h"
#include "content/Weapons.h"
#include "hero/PermanentUpgrade.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"
#include "platform/ui/ProgressBar.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

struct UpgradeWorld {
    UpgradeWorld() {
        bar = &world.Create("Bar").AddComponent<ProgressBar>();
        content::HeroSceneLinks links;
        links.healthBar = bar;
        hero = &Instantiate(content::HeroPrefab(links), Vector3{}, Quaternion::Identity());
        content::ArmHero(*hero, {}, 10.0f);
        world.Step();
        stats = hero->Stats();
    }
    TestWorld world;
    ProgressBar* bar = nullptr;
    Player* hero = nullptr;
    PlayerStats* stats = nullptr;
};

TEST(PermanentUpgrade, EachKindRaisesItsValueByStepTimesLevel) {
    UpgradeWorld w;
    // The base damage of 10 grows by 0.1 * 3 of itself, giving 13.
    Damage{0.1f, 3}.ImplementPermanentUpgrade();
    EXPECT_FLOAT_EQ(w.hero->AttackModule()->Damage(), 13.0f);

    const HealthRegeneration regeneration{0.01f, 1};
    // Applying the same upgrade twice adds up: 0.01 and 0.01 make 0.02.
    regeneration.ImplementPermanentUpgrade();
    regeneration.ImplementPermanentUpgrade();
    EXPECT_FLOAT_EQ(w.stats->HealthRegenerationPercent(), 0.02f);

    w.stats->SetHealthRegenerationPercent(0.0f);
    w.world.StepSeconds(1.1);  // the routine finds it off and ends
    w.stats->TakeDamage(100.0f);
    // The 250 maximum grows by 0.1 * 2 of itself to 300, while the damage taken before leaves 250
    // - 100 = 150 health.
    HealthPermanentUpgrade{0.1f, 2}.ImplementPermanentUpgrade();
    EXPECT_FLOAT_EQ(w.stats->MaxHealth(), 300.0f);
    // The maximum grows; the health he has and the bar showing it do not.
    EXPECT_FLOAT_EQ(w.stats->CurrentHealth(), 150.0f);
    EXPECT_FLOAT_EQ(w.bar->Value(), 150.0f);
    EXPECT_FLOAT_EQ(w.bar->Max(), 300.0f);

    w.hero->ResetValues();
    EXPECT_FLOAT_EQ(w.hero->AttackModule()->Damage(), 10.0f);
    EXPECT_FLOAT_EQ(w.stats->MaxHealth(), 250.0f);
    EXPECT_FLOAT_EQ(w.stats->HealthRegenerationPercent(), 0.0f);
}

}  // namespace
}  // namespace bc::test
