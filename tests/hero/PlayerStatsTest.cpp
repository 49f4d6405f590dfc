/*
 * Checks the hero's health numbers against the health bar, the pause flag and the body colour. The
 * tests build a fresh world and a HeroHealthRig in it, write through the stats or the player, let
 * time pass where an effect needs it, and read both stats and bar. The bar is read on its own
 * because it can differ from the stored health, as it does after a write to the maximum. Nothing
 * moves by itself between calls: delayed effects run only while the world is stepped.
 */
#include "hero/PauseManager.h"
#include "support/game/HeroFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bc;
using bc::test::HeroHealthRig;

TEST(PlayerStats, StartsFullAndShowsItOnTheBar) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    EXPECT_FLOAT_EQ(hero.stats->MaxHealth(), 250.0f);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 250.0f);
    EXPECT_FLOAT_EQ(hero.bar->Max(), 250.0f);
    EXPECT_FLOAT_EQ(hero.bar->Value(), 250.0f);
    EXPECT_FALSE(hero.stats->IsDead());
}

TEST(PlayerStats, HitsTable) {
    struct Case {
        std::string name;
        bool immune;
        std::vector<float> hits;
        float health;
        bool dead;
        bool flashed;  // the body is off its colour shortly after the last hit
    };
    // Rows start from 250 health, so a hit of 300 leaves -50: health is not clamped at zero, and
    // the bar is expected to carry the same negative number.
    const std::vector<Case> cases = {
        {"wound", false, {50}, 200, false, true},
        {"immune", true, {100, 400}, 250, false, false},
        {"exactly lethal", false, {250}, 0, true, false},
        {"overkill", false, {300}, -50, true, false},
        // Nothing guards a dead hero: a late hit lowers health and runs the death again.
        {"after death", false, {250, 10}, -10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        HeroHealthRig hero(world, c.immune);
        for (float hit : c.hits) hero.stats->TakeDamage(hit);
        // Short enough that a wound's flash is still visible, which the last column relies on.
        world.StepSeconds(0.1);
        EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), c.health);
        EXPECT_FLOAT_EQ(hero.bar->Value(), c.health);
        EXPECT_EQ(hero.stats->IsDead(), c.dead);
        EXPECT_EQ(PauseManager::IsPaused, c.dead);
        EXPECT_EQ(hero.body->MaterialColor() != HeroHealthRig::BodyColor, c.flashed);
    }
}

TEST(PlayerStats, DeathShrinksTheBarAndResetBringsHimBack) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    // Turned on first, so that the inactive bar at the end has to come from a later call.
    hero.player->SetInGameUIState(true);
    hero.stats->TakeDamage(300);
    world.StepSeconds(0.35);
    EXPECT_EQ(hero.bar->GetTransform().LocalScale(), Vector3::Zero());

    hero.stats->SetMaxHealth(400);  // a wardrobe bonus, dropped by the reset
    // Called on the player, not on the stats: this one call has to revive him, put the maximum
    // back from 400 to 250, refill the health and hide the bar.
    hero.player->ResetValues();
    EXPECT_FALSE(hero.stats->IsDead());
    EXPECT_FLOAT_EQ(hero.stats->MaxHealth(), 250.0f);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 250.0f);
    EXPECT_FALSE(hero.bar->GetGameObject().ActiveSelf());
}

TEST(PlayerStats, InGameUiStateShowsAndHidesTheBar) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.player->SetInGameUIState(false);
    EXPECT_FALSE(hero.bar->GetGameObject().ActiveSelf());
    hero.player->SetInGameUIState(true);
    EXPECT_TRUE(hero.bar->GetGameObject().ActiveSelf());
}

TEST(PlayerStats, RegenerationHealsAtOnceThenEachSecondCapped) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.stats->SetCurrentHealth(100);
    // The write itself heals once: 2% of the maximum 250 is 5, so 100 becomes 105 before the world
    // is stepped.
    hero.stats->SetHealthRegenerationPercent(0.02f);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 105.0f);
    world.StepSeconds(0.9);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 105.0f);
    // Time is now 1.1 s after the write, just past the first one-second pass, which adds another
    // 5.
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 110.0f);

    // 248 plus 5 would be 253, so the next pass has to stop at 250, and the pass after it must add
    // nothing.
    hero.stats->SetCurrentHealth(248);
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 250.0f);
    EXPECT_FLOAT_EQ(hero.bar->Value(), 250.0f);
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 250.0f);
}

TEST(PlayerStats, SecondPositiveWriteStartsNoSecondRoutine) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.stats->SetCurrentHealth(100);
    hero.stats->SetHealthRegenerationPercent(0.02f);
    hero.stats->SetHealthRegenerationPercent(0.04f);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 105.0f);  // a second routine would heal now
    world.StepSeconds(1.05);
    // 4% of 250 is 10, so 105 becomes 115: the running routine reads the percentage again at each
    // pass.
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 115.0f);  // one pass, at the new rate
}

TEST(PlayerStats, ResetEndsRegenerationAndALaterWriteStartsItAgain) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.stats->SetHealthRegenerationPercent(0.02f);
    hero.stats->ResetValues();
    EXPECT_FLOAT_EQ(hero.stats->HealthRegenerationPercent(), 0.0f);
    // Leaves room below the maximum, as a heal at full health would not show.
    hero.stats->SetCurrentHealth(100);
    world.StepSeconds(1.05);  // the routine's next pass finds 0 and ends
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 100.0f);
    // The heal at once shows that a new routine began; a write while one is running does not heal,
    // as the test above shows.
    hero.stats->SetHealthRegenerationPercent(0.02f);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 105.0f);
}

TEST(PlayerStats, MaxHealthWriteDrawsTheBarFullUntilHealthIsWritten) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.stats->SetCurrentHealth(100);
    hero.stats->SetMaxHealth(300);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 100.0f);
    // The bar is filled to the new maximum while the stored health is still 100; the health write
    // below brings them together again.
    EXPECT_FLOAT_EQ(hero.bar->Value(), 300.0f);
    EXPECT_FLOAT_EQ(hero.bar->Max(), 300.0f);
    hero.stats->SetCurrentHealth(120);
    EXPECT_FLOAT_EQ(hero.bar->Value(), 120.0f);
    EXPECT_FLOAT_EQ(hero.bar->Max(), 300.0f);
}

TEST(PlayerStats, HealCapsAtTheMaximum) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.stats->SetCurrentHealth(200);
    hero.stats->HealPlayer(30);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 230.0f);
    // 230 plus 30 would be 260, so only 20 of the heal is used.
    hero.stats->HealPlayer(30);
    EXPECT_FLOAT_EQ(hero.stats->CurrentHealth(), 250.0f);
}
