// The trip into a fight level and back, in the real game scene: the save read at start, the
// arrival, the hero's death, and the way home (or the restart) reloading the scene.

#include "content/Levels.h"
#include "content/Scenes.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"
#include "world/CorridorLevel.h"
#include "world/HomeLand.h"
#include "world/LevelSwitcherManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bc {
namespace {

// Each test gets its own temp folder and world, so a save or scene changed by one test cannot
// reach the next. The helpers look objects up afresh on each call, because a trip home or a
// restart replaces the scene's objects while a test is still running.
class LevelTrip : public ::testing::Test {
protected:
    void SetUp() override {
        SetPersistentDataPath(folder.Path());
        SaveStore::SetStorageLocation(folder.Path());
        // The save has to be committed before LoadNow, because the tests expect the loaded scene
        // to show these amounts. Every later money check starts from this 25.
        SaveRoot save = SaveStore::Open("Player");
        save.SetFloat("Money", 25.0f);
        save.SetFloat("Gems", 3.0f);
        ASSERT_TRUE(save.Commit());

        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(content::GameScene);
        world.StepSeconds(0.5);  // he settles on the ground
    }
    void TearDown() override {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    // Throws instead of asserting, since a gtest ASSERT cannot be used in a function that returns
    // a value. A renamed object thus ends the test with its name in the message.
    GameObject& Find(const char* name) {
        GameObject* go = world.GetScene().Find(name);
        if (!go) throw std::runtime_error(std::string("no object ") + name);
        return *go;
    }
    std::string CounterText(const char* counter) {
        return Find(counter).GetTransform().Find("Label")->GetGameObject().GetComponent<Text>()->Value();
    }
    // Hidden windows must still be found by name here: a missing object throws and never passes
    // for an inactive one. An inactive parent counts as hidden too.
    bool Active(const char* name) { return Find(name).ActiveInHierarchy(); }
    Player& Hero() { return Player::Instance(); }
    PlayerStats& Stats() { return *Hero().Stats(); }
    Vector3 HomeSpawn() { return Find("HeroSpawnPlace").GetTransform().Position(); }
    float DistanceToHome() { return (Hero().GetTransform().Position() - HomeSpawn()).Magnitude(); }

    // The half health set first is undone by the refill on arrival, so the killing blow must beat
    // a full bar. The ASSERTs need a void function, and a failing one leaves only this helper, not
    // the calling test.
    void EnterTheCorridorWithHalfHealthAndDie() {
        Stats().SetCurrentHealth(Stats().MaxHealth() * 0.5f);
        ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
        world.StepSeconds(0.5);
        // 25 from the save plus 6 makes the 31 that the tests read from the counter after the
        // reload.
        Hero().SetMoneyCount(Hero().MoneyCount() + 6.0f);  // picked up in the fight
        // Twice the maximum kills even from full health, whatever the maximum is.
        Stats().TakeDamage(Stats().MaxHealth() * 2.0f);
        ASSERT_TRUE(Stats().IsDead());
    }
    /// Taps a button of the lose window on the screen and steps until a new scene stands.
    void TapAndReload(const char* button) {
        // Kept only as an address to compare with, not to be used once the reload has begun.
        // InstanceIfAny is polled because no manager may stand at that moment; a null differs from
        // the old address too, so the half second afterwards gives the new scene time to settle.
        const LevelSwitcherManager* before = &LevelSwitcherManager::Instance();
        world.Tap(Find(button));
        ASSERT_TRUE(world.StepUntil([&] { return LevelSwitcherManager::InstanceIfAny() != before; }, 1.0));
        world.StepSeconds(0.5);
    }

    // Members are destroyed in reverse order, so the world goes before the folder its save lives
    // in. Keep the folder declared first.
    test::TempFolder folder;
    test::TestWorld world;
};

TEST_F(LevelTrip, EnteringTheCorridorRefillsHealthShowsTheFightAndArmsItsPoints) {
    EXPECT_EQ(CounterText("MoneyCounter"), "Money: 25");
    EXPECT_EQ(CounterText("GemCounter"), "Gem: 3");
    EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);
    EXPECT_FALSE(Active("HealthBar"));
    EXPECT_FALSE(Active("Vignetta"));
    EXPECT_FALSE(Active("LooseWindow"));

    // An unknown name must be refused without side effects: false comes back and he is still in no
    // level.
    EXPECT_FALSE(content::EnterLevel("corridor-99"));
    EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);

    // Starting from half makes the refill visible; at full health the check below would pass
    // without one.
    Stats().SetCurrentHealth(Stats().MaxHealth() * 0.5f);
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    auto* corridor = dynamic_cast<CorridorLevel*>(LevelSwitcherManager::Instance().CurrentLevel());
    ASSERT_NE(corridor, nullptr);
    EXPECT_EQ(corridor->GetGameObject().Name(), "corridor-1");
    const Vector3 arrival = Hero().GetTransform().Position();
    // Nothing has been stepped since EnterLevel, so the move must happen inside that call, and the
    // match is exact.
    EXPECT_EQ(arrival, corridor->PlayerSpawnPlace()->Position());
    EXPECT_FLOAT_EQ(Stats().CurrentHealth(), Stats().MaxHealth());
    EXPECT_TRUE(Active("HealthBar"));
    EXPECT_FLOAT_EQ(Find("HealthBar").GetComponent<ProgressBar>()->Value(), Stats().MaxHealth());
    EXPECT_TRUE(Active("Vignetta"));
    ASSERT_GE(corridor->EnemySpawnPoints().size(), 3u);
    // Exactly one listener per point: with none the point would wake nobody, with two each trigger
    // would be handled twice.
    for (const Ref<EnemySpawnPoint>& point : corridor->EnemySpawnPoints()) EXPECT_EQ(point->TriggerAction.Count(), 1u);

    ParticleSystem* teleport = Find("TeleportParticles").GetComponent<ParticleSystem>();
    ASSERT_NE(teleport, nullptr);
    EXPECT_TRUE(teleport->IsEmitting());
    EXPECT_EQ(teleport->GetTransform().Position(), arrival + Vector3(0.0f, 3.0f, -3.0f));
    EXPECT_EQ(teleport->GetTransform().Up(), Vector3(0.0f, 0.0f, -1.0f));

    // Enemies can walk the corridor from end to end; between the lands there is nothing.
    const Vector3 middle = corridor->GetTransform().Position();
    // Five samples over 80 units of length, each allowed to miss by only half a unit, so a gap in
    // the mesh at one of them shows.
    for (float z : {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f}) {
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(middle + Vector3(1.0f, 0.0f, z), 0.5f, -1, hit)) << "z " << z;
    }
    NavMeshHit between;
    // Half the corridor's position is the point midway between it and the world's origin.
    EXPECT_FALSE(NavMesh::SamplePosition(middle * 0.5f, 2.0f, -1, between));

    // He stands on the corridor's floor, not in the void between the lands.
    world.StepSeconds(1.0);
    EXPECT_NEAR(Hero().GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_FALSE(Stats().IsDead());
}

TEST_F(LevelTrip, WalkingUpTheCorridorWakesTheFirstSpawnPoint) {
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.StepSeconds(0.5);
    const EnemySpawner& spawner = EnemySpawner::Instance();
    EXPECT_TRUE(spawner.GetCreatedEnemiesList().empty());
    world.HoldStick({0.0f, 1.0f});
    ASSERT_TRUE(world.StepUntil([&] { return !spawner.GetCreatedEnemiesList().empty(); }, 4.0));
    world.ReleaseStick();
    // One at a time while he leads fewer than two minions; it stands in the corridor.
    EXPECT_EQ(spawner.GetCreatedEnemiesList().size(), 1u);
    const Vector3 enemy = spawner.GetCreatedEnemiesList().front()->GetTransform().Position();
    // Allows x from 193 to 207 and z from -26 to -22, which ties the enemy to the corridor's first
    // stretch.
    EXPECT_NEAR(enemy.x, 200.0f, 7.0f);
    EXPECT_NEAR(enemy.z, -24.0f, 2.0f);
}

TEST_F(LevelTrip, DeathOpensTheLoseWindowAndHomeReloadsWithTheMoneyKept) {
    EnterTheCorridorWithHalfHealthAndDie();
    EXPECT_TRUE(PauseManager::IsPaused);
    EXPECT_TRUE(Active("LooseWindow"));
    EXPECT_FALSE(Active("HUD"));

    // Home resets him at once, before the reload.
    ASSERT_TRUE(Find("HomeButton").GetComponent<Button>()->Click());
    // The button was clicked directly and no frame has run since, so these checks see the reset
    // itself and not the reloaded scene.
    EXPECT_FALSE(PauseManager::IsPaused);
    EXPECT_FALSE(Active("LooseWindow"));
    EXPECT_TRUE(Active("HUD"));
    EXPECT_FALSE(Stats().IsDead());
    EXPECT_LT(DistanceToHome(), 0.01f);
    EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);

    const LevelSwitcherManager* before = &LevelSwitcherManager::Instance();
    ASSERT_TRUE(world.StepUntil([&] { return LevelSwitcherManager::InstanceIfAny() != before; }, 1.0));
    world.StepSeconds(0.5);
    EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);
    // The flag is static and does not go away with the old scene's objects, so it is checked
    // again.
    EXPECT_FALSE(PauseManager::IsPaused);
    EXPECT_FALSE(Stats().IsDead());
    // Looser than the 0.01 before the reload, as he has had half a second of simulation to settle.
    EXPECT_LT(DistanceToHome(), 0.5f);
    EXPECT_FALSE(Active("LooseWindow"));
    EXPECT_FALSE(Active("Vignetta"));
    EXPECT_FALSE(Active("HealthBar"));
    EXPECT_EQ(CounterText("MoneyCounter"), "Money: 31");
    EXPECT_EQ(CounterText("GemCounter"), "Gem: 3");
}

TEST_F(LevelTrip, RestartFromTheLoseWindowStartsAFreshUnpausedScene) {
    EnterTheCorridorWithHalfHealthAndDie();
    TapAndReload("RestartButton");
    EXPECT_FALSE(PauseManager::IsPaused);
    // Restart also leads home with the money kept, not back into the corridor.
    EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);
    EXPECT_FALSE(Stats().IsDead());
    EXPECT_LT(DistanceToHome(), 0.5f);
    EXPECT_TRUE(Active("HUD"));
    EXPECT_FALSE(Active("LooseWindow"));
    EXPECT_EQ(CounterText("MoneyCounter"), "Money: 31");
}

// The command line checks --level against SceneLevelNames before any scene is built; the list must
// name exactly the corridors each scene really has.
TEST(SceneLevels, TheListedLevelsAreTheCorridorsEachSceneBuilds) {
    for (const char* sceneName : {"game", "fight"}) {
        test::TestWorld world;
        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(world.GetEngine().SceneIndexByName(sceneName));
        std::vector<std::string> built;
        for (CorridorLevel* level : world.GetScene().FindObjectsOfType<CorridorLevel>(true))
            built.push_back(level->GetGameObject().Name());
        std::vector<std::string> listed = content::SceneLevelNames(sceneName);
        // Order does not matter, but sorting keeps duplicates, so a name listed twice and built
        // once still fails.
        std::sort(built.begin(), built.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(built, listed) << sceneName;
    }
}

}  // namespace
}  // namespace bc
