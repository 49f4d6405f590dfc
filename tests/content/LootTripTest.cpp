// A fight that pays: in the first corridor the hero slays what comes at him, walks over the
// coins, and the money he took home is in the save after the reload.

#include "content/Levels.h"
#include "content/Scenes.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "resources/ResourceTally.h"
#include "support/platform/TestWorld.h"
#include "world/LevelBase.h"
#include "world/LevelSwitcherManager.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(LootTrip, ACorridorFightPaysAndTheMoneyReachesTheSaveOnTheWayHome) {
    test::TempFolder folder;
    SetPersistentDataPath(folder.Path());
    SaveStore::SetStorageLocation(folder.Path());
    {
        SaveRoot save = SaveStore::Open("Player");
        save.SetFloat("Money", 25.0f);
        ASSERT_TRUE(save.Commit());
    }
    test::TestWorld world(3);
    content::RegisterScenes(world.GetEngine());
    world.GetEngine().LoadNow(content::GameScene);
    world.StepSeconds(0.5);
    ASSERT_FLOAT_EQ(Player::Instance().MoneyCount(), 25.0f);

    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.StepSeconds(0.5);
    // Up the corridor spawn point by spawn point: at each he stands and lets them come to him,
    // until coins came in (a roll may fail or come up empty, so one death may pay nothing).
    const EnemySpawner& spawner = EnemySpawner::Instance();
    const ResourceTally& tally = ResourceTally::Instance();
    for (int point = 0; point < 4 && tally.pickupsCollected < 4; ++point) {
        world.HoldStick({0.0f, 1.0f});
        ASSERT_TRUE(world.StepUntil([&] { return !spawner.GetCreatedEnemiesList().empty(); }, 10.0)) << "point " << point;
        world.ReleaseStick();
        ASSERT_TRUE(world.StepUntil([&] { return spawner.GetCreatedEnemiesList().empty(); }, 40.0)) << "point " << point;
        world.StepSeconds(2.0);
        ASSERT_FALSE(Player::Instance().Stats()->IsDead());
    }
    EXPECT_GE(spawner.KilledCount(), 2);
    // The coins of the last death still fly in.
    world.StepSeconds(3.0);
    EXPECT_GT(tally.moneyPiecesDropped, 0);
    EXPECT_GT(tally.pickupsCollected, 0);
    const float earned = Player::Instance().MoneyCount();
    EXPECT_GT(earned, 25.0f);
    EXPECT_FLOAT_EQ(earned, 25.0f + static_cast<float>(tally.pickupsCollected)) << "one money per piece taken";

    const LevelSwitcherManager* before = &LevelSwitcherManager::Instance();
    LevelSwitcherManager::Instance().ChangeLevelToHome();
    ASSERT_TRUE(world.StepUntil([&] { return LevelSwitcherManager::InstanceIfAny() != before; }, 1.0));
    world.StepSeconds(0.5);
    EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);
    EXPECT_FLOAT_EQ(Player::Instance().MoneyCount(), earned);
    EXPECT_FLOAT_EQ(SaveStore::Open("Player").GetFloat("Money", 0.0f), earned);
    EXPECT_GE(ResourceTally::Instance().pickupsCollected, tally.pickupsCollected) << "the tally outlives the reload";

    SetPersistentDataPath("");
    SaveStore::SetStorageLocation("");
}

}  // namespace
}  // namespace bc
