// A seeded headless run of the game scene played by the game's autopilot: from a new save it
// builds the first portal, walks into the fight, raises minions, digs behind the barrier, leaves
// through the exit portal and comes home with more money than it spent.

#include "content/PassPilot.h"
#include "content/Scenes.h"
#include "hero/Player.h"
#include "resources/HarvestableUnitBase.h"
#include "necromancy/PlayerSummonedManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "support/platform/TestWorld.h"
#include "world/ExitPortal.h"
#include "world/LevelBase.h"
#include "world/LevelSwitcherManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bc {
namespace {

double Stat(const char* name) {
    std::vector<StatValue> stats;
    content::AppendPassStats(stats);
    for (const StatValue& s : stats)
        if (s.name == name) return s.value;
    return -1.0;
}

TEST(AutopilotPass, ASeededRunBuildsFightsDigsAndComesHomeRicher) {
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        test::TempFolder folder;
        SetPersistentDataPath(folder.Path());
        test::TestWorld world(seed);
        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(content::GameScene);
        const double passesBefore = Stat("passesCompleted");
        const double sitesBefore = Stat("sitesBuilt");

        std::set<std::string> levels;
        bool raised = false, dug = false, exited = false;
        int partsAtArrival = -1;
        float moneyBeforeExit = -1.0f;
        bool home = false;
        while (world.Now() < 300.0 && !home) {
            content::DriveAutopilot(world.Now());
            world.Step();
            const LevelSwitcherManager* switcher = LevelSwitcherManager::InstanceIfAny();
            const LevelBase* level = switcher ? switcher->CurrentLevel() : nullptr;
            const Player* hero = Player::InstanceIfAny();
            if (!hero) continue;
            if (level) {
                levels.insert(level->GetGameObject().Name());
                if (hero->PlayerSummonedManager() && !hero->PlayerSummonedManager()->SummonedList().empty()) raised = true;
                // Parts knocked off the level's deposits: his digging, helped by his minions.
                int parts = 0;
                for (const HarvestableUnitBase* deposit : level->GetComponentsInChildren<HarvestableUnitBase>())
                    parts += deposit->PartsLeft();
                if (partsAtArrival < 0) partsAtArrival = parts;
                if (parts < partsAtArrival) dug = true;
                for (const ExitPortal* exit : level->GetComponentsInChildren<ExitPortal>())
                    if (exit->IsTeleporting() && !exited) {
                        exited = true;
                        moneyBeforeExit = hero->MoneyCount();
                    }
            }
            home = Stat("passesCompleted") > passesBefore;
        }
        ASSERT_TRUE(home) << "no pass completed in 300 s";
        EXPECT_EQ(Stat("sitesBuilt") - sitesBefore, 1.0);  // the free portal to the first corridor
        EXPECT_EQ(levels, (std::set<std::string>{"corridor-1"}));
        EXPECT_TRUE(raised);
        EXPECT_TRUE(dug);
        EXPECT_TRUE(exited);
        // Home in a fresh scene: the money earned came along (the first site cost nothing).
        world.Step(3);
        ASSERT_NE(Player::InstanceIfAny(), nullptr);
        EXPECT_GT(Player::Instance().MoneyCount(), 0.0f);
        EXPECT_EQ(Player::Instance().MoneyCount(), moneyBeforeExit);
        EXPECT_EQ(LevelSwitcherManager::Instance().CurrentLevel(), nullptr);
        // And every step of it was heard; the fight's music gave way to the home loop.
        const AudioMixer& mixer = AudioSystem::Get().Mixer();
        for (const char* sound : {"build", "fill", "portal", "swing", "hit_enemy", "death", "rise", "dig", "coin", "music_fight"})
            EXPECT_GT(mixer.PlayRequests(sound), 0) << sound;
        EXPECT_EQ(AudioSystem::Get().Music(), "music_home");
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }
}

}  // namespace
}  // namespace bc
