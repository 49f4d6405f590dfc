#include "world/SceneLoader.h"

#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "persistence/SaveManager.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <utility>

namespace bc {
namespace {

// Scene 1 as a tiny game scene: a hero, a save manager and the loader; each build is counted.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPersistentDataPath(folder.Path());
        world.LoadScene(1, [this](Scene& scene) {
            ++builds;
            scene.CreateObject("Hero").AddComponent<Player>();
            scene.CreateObject("SaveManager").AddComponent<SaveManager>();
            scene.CreateObject("SceneLoader").AddComponent<SceneLoader>();
        });
    }
    void TearDown() override {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    test::TempFolder folder;
    test::TestWorld world;
    int builds = 0;
};

TEST_F(SceneLoaderTest, ReloadsTheGameSceneAfterTheDelay) {
    world.Step();
    SceneLoader::Instance().ReloadGameScene(2.0f);
    world.StepSeconds(1.9);
    EXPECT_EQ(builds, 1);
    world.StepSeconds(0.2);
    EXPECT_EQ(builds, 2);
    world.StepSeconds(3.0);  // the new scene's loader has no routine running
    EXPECT_EQ(builds, 2);
}

TEST_F(SceneLoaderTest, AZeroSecondReloadReplacesTheSceneAtTheEndOfTheNextFrame) {
    // The way home asks for the reload from inside a frame; that frame still ends in the old scene.
    struct Caller : Component {
        void Update() override {
            if (std::exchange(armed, false)) SceneLoader::Instance().ReloadGameScene(0.0f);
        }
        bool armed = true;
    };
    world.Create("Caller").AddComponent<Caller>();
    world.Step();
    EXPECT_EQ(builds, 1);
    world.Step();
    EXPECT_EQ(builds, 2);
}

TEST_F(SceneLoaderTest, TheReloadSavesTheCountersAndLiftsThePause) {
    // The restart from the lose window reloads without passing through the way home: what was
    // picked up must survive, and the new scene must not start frozen.
    world.Step();
    Player::Instance().SetMoneyCount(40.0f);
    PauseManager::IsPaused = true;
    SceneLoader::Instance().ReloadGameScene(0.0f);
    world.Step(3);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(PauseManager::IsPaused);
    EXPECT_FLOAT_EQ(Player::Instance().MoneyCount(), 40.0f);
}

}  // namespace
}  // namespace bc
