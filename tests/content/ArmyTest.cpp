#include "content/FightScene.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <deque>

namespace bc::test {
namespace {

// The whole loop on the real kinds, minions, nav mesh and physics: the hero's kills burst and
// stand up 2.1 s later as his minions, and the minions kill enemies in their turn.
TEST(Army, InTheFightSceneKillsRiseAsMinionsThatKill) {
    TestWorld world(1);
    world.LoadScene(12, content::BuildFightScene, "fight");
    EnemySpawner& spawner = EnemySpawner::Instance();
    PlayerSummonedManager& roster = *Player::Instance().PlayerSummonedManager();
    PlayerStats& hero = *Player::Instance().Stats();

    // Kills by frame, to know which of them have had their 2.1 s.
    std::deque<int> killsBack;
    const int framesToRise = int(2.1 * 60.0) + 2;
    int checked = 0;
    const bool done = world.StepUntil([&] {
        killsBack.push_back(spawner.KilledCount());
        if (int(killsBack.size()) > framesToRise) killsBack.pop_front();
        if (!hero.IsDead() && int(killsBack.size()) == framesToRise) {
            ++checked;
            EXPECT_GE(roster.RisenCount(), killsBack.front()) << "a kill older than 2.1 s has not risen";
            EXPECT_LE(roster.RisenCount(), spawner.KilledCount());
        }
        return roster.MinionKills() >= 1 && roster.RisenCount() >= 3;
    }, 90.0);
    ASSERT_TRUE(done) << "kills " << spawner.KilledCount() << ", risen " << roster.RisenCount() << ", minion kills "
                      << roster.MinionKills();
    EXPECT_GT(checked, 0);
    for (const Ref<SummonedBase>& ref : roster.SummonedList()) {
        if (SummonedBase* minion = ref.Get()) {
            EXPECT_TRUE(minion->GetGameObject().CompareTag("Summoned"));
        }
    }
}

}  // namespace
}  // namespace bc::test
