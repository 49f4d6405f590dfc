#include "platform/storage/TempFolder.h"
#include "support/platform/TestWorld.h"

#include "hero/Player.h"
#include "persistence/SaveManager.h"
#include "platform/core/Debug.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace bc {
namespace {

using test::Exists;
using test::TempFolder;
using test::WriteFile;

// A hero with his two counters and a save manager, built the way the game scene is: the hero
// first, the manager after, all waking when the build ends. The data folder is a fresh temp folder.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SetPersistentDataPath(folder.Path()); }
    void TearDown() override {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    // `sharedText`: both counters write one label, so its last text tells which was set last.
    void Build(float money, float gems, bool sharedText = false) {
        world.Build([&](Scene& scene) {
            GameObject& hud = scene.CreateObject("Hud");
            moneyText = &hud.AddComponent<Text>();
            gemText = sharedText ? moneyText : &hud.AddComponent<Text>();
            player = &scene.CreateObject("Hero").AddComponent<Player>();
            player->Configure({.moneyCountText = moneyText, .gemCountText = gemText, .money = money, .gems = gems});
            manager = &scene.CreateObject("SaveManager").AddComponent<SaveManager>();
            manager->AllSavesAreLoaded.Add([this] { ++loadedCalls; });
        });
    }
    SaveRoot Saved() const { return SaveStore::Open("Player"); }
    std::string SavePath() const { return folder / "Player.json"; }

    TempFolder folder;
    test::TestWorld world;
    Player* player = nullptr;
    SaveManager* manager = nullptr;
    Text* moneyText = nullptr;
    Text* gemText = nullptr;
    int loadedCalls = 0;
};

TEST_F(SaveManagerTest, FirstLaunchKeepsStartValuesAndQuitWritesBoth) {
    Build(7.0f, 2.0f);
    world.Step();
    EXPECT_TRUE(manager->IsSavesLoaded());
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_EQ(moneyText->Value(), "Money: 7");
    EXPECT_EQ(gemText->Value(), "Gem: 2");
    EXPECT_FALSE(Exists(SavePath()));

    world.GetEngine().Quit();
    const SaveRoot saved = Saved();
    ASSERT_TRUE(saved.Exists());
    EXPECT_EQ(saved.GetInt("Money", -1), 7);
    EXPECT_EQ(saved.GetInt("Gems", -1), 2);

    // The way home saves explicitly before reloading the scene.
    player->SetMoneyCount(8.0f);
    manager->SaveAll();
    EXPECT_EQ(Saved().GetInt("Money"), 8);
}

TEST_F(SaveManagerTest, LoadSetsGemsBeforeMoney) {
    WriteFile(SavePath(), R"({"Money": 25.0, "Gems": 3.0})");
    Build(0.0f, 0.0f, /*sharedText=*/true);
    EXPECT_EQ(player->MoneyCount(), 25.0f);
    EXPECT_EQ(player->GemCount(), 3.0f);
    EXPECT_EQ(moneyText->Value(), "Money: 25");
}

TEST_F(SaveManagerTest, StoredValuesReadAsIntegers) {
    struct Case {
        const char* file;
        float money;
        float gems;
    };
    const Case cases[] = {
        {R"({"Money": 25, "Gems": 3})", 25.0f, 3.0f},
        {R"({"Money": 4})", 4.0f, 0.0f},  // a key missing from an existing root reads as 0
        {R"({"Money": 2.6, "Gems": "lots"})", 3.0f, 0.0f},
        {R"({"Money": 1e12, "Gems": null})", 2147483647.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(SavePath(), c.file);
        Build(11.0f, 9.0f);
        world.Step();
        EXPECT_EQ(player->MoneyCount(), c.money);
        EXPECT_EQ(player->GemCount(), c.gems);
        EXPECT_EQ(gemText->Value(), "Gem: " + std::to_string(static_cast<int>(c.gems)));
    }
}

TEST_F(SaveManagerTest, PauseAndFocusLossSaveOnlyOnceLoaded) {
    struct Moment {
        const char* name;
        std::function<void(Engine&)> send;
        bool saves;
    };
    const Moment moments[] = {
        {"pause", [](Engine& e) { e.SendApplicationPause(true); }, true},
        {"resume", [](Engine& e) { e.SendApplicationPause(false); }, true},
        {"focus lost", [](Engine& e) { e.SendApplicationFocus(false); }, true},
        {"focus gained", [](Engine& e) { e.SendApplicationFocus(true); }, false},
        {"quit", [](Engine& e) { e.Quit(); }, true},
    };

    // The data folder appears only after the manager woke: nothing was loaded, so only quitting saves.
    SetPersistentDataPath(folder / "later");
    Build(5.0f, 1.0f);
    EXPECT_FALSE(manager->IsSavesLoaded());
    EXPECT_EQ(loadedCalls, 0);
    std::filesystem::create_directory(folder / "later");
    for (const Moment& m : moments) {
        m.send(world.GetEngine());
        EXPECT_EQ(Exists(folder / "later/Player.json"), m.name == std::string("quit")) << m.name;
        std::filesystem::remove(folder / "later/Player.json");
    }

    SetPersistentDataPath(folder.Path());
    Build(5.0f, 1.0f);
    ASSERT_TRUE(manager->IsSavesLoaded());
    for (const Moment& m : moments) {
        std::filesystem::remove(SavePath());
        m.send(world.GetEngine());
        EXPECT_EQ(Exists(SavePath()), m.saves) << m.name;
    }
}

// Stands in for a disk that fails: flushing a file fails with an I/O error.
class FailingFlush : public SaveFileCalls {
public:
    int Fsync(int) override {
        errno = EIO;
        return -1;
    }
};

TEST_F(SaveManagerTest, AFailedSaveIsLoggedOnceAndPlayGoesOn) {
    Build(5.0f, 1.0f);
    manager->SaveAll();
    FailingFlush failing;
    SaveFile::SetCalls(&failing);
    std::vector<std::string> log;
    Debug::SetQuiet(true);
    Debug::SetCapture(&log);
    player->SetMoneyCount(6.0f);
    manager->SaveAll();
    world.Step();
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
    SaveFile::SetCalls(nullptr);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(player->MoneyCount(), 6.0f);
    EXPECT_EQ(Saved().GetInt("Money"), 5);
}

// Out of file descriptors when the game starts: the save cannot be opened. Play starts from the
// hero's start values, but neither a later save nor quitting may write them over the real save.
class NoDescriptorFor : public SaveFileCalls {
public:
    explicit NoDescriptorFor(std::string path) : _path(std::move(path)) {}
    int Open(const std::string& path, int flags, mode_t mode) override {
        if (path != _path) return SaveFileCalls::Open(path, flags, mode);
        errno = EMFILE;
        return -1;
    }

private:
    std::string _path;
};

TEST_F(SaveManagerTest, ASaveThatCouldNotBeOpenedIsNeverWrittenOver) {
    WriteFile(SavePath(), R"({"Money": 25, "Gems": 3})");
    NoDescriptorFor failing(SavePath());
    SaveFile::SetCalls(&failing);
    std::vector<std::string> log;
    Debug::SetQuiet(true);
    Debug::SetCapture(&log);
    Build(0.0f, 0.0f);
    SaveFile::SetCalls(nullptr);
    world.Step();
    EXPECT_EQ(player->MoneyCount(), 0.0f);
    player->SetMoneyCount(1.0f);
    manager->SaveAll();
    world.GetEngine().Quit();
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);

    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("too many open files"), std::string::npos) << log[0];
    EXPECT_EQ(test::ReadFile(SavePath()), R"({"Money": 25, "Gems": 3})");
    EXPECT_FALSE(Exists(SavePath() + ".corrupt"));
}

}  // namespace
}  // namespace bc
