// A fight heard: 15 s of the fight scene, recorded as the mixer would play it.
#include "content/FightScene.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "necromancy/PlayerSummonedManager.h"
#include "platform/audio/AudioSystem.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace bc::test {
namespace {

TEST(FightSound, EverySwingHitDeathAndRiseReachesTheMixerAndTheMixNeverClips) {
    TestWorld world(1);
    world.LoadScene(12, content::BuildFightScene, "fight");
    AudioSystem& audio = AudioSystem::Get();
    audio.StartRecording();
    PlayerStats& hero = *Player::Instance().Stats();
    int heroHurt = 0;
    float health = hero.CurrentHealth();
    for (int frame = 0; frame < 15 * 60; ++frame) {
        world.Step();
        // Counts frames in which his health fell, not hits: two hits in one frame count once, so
        // the sound check below is a lower bound.
        if (hero.CurrentHealth() < health) ++heroHurt;
        health = hero.CurrentHealth();
    }
    const AudioMixer& mixer = audio.Mixer();
    const int kills = EnemySpawner::Instance().KilledCount();
    const PlayerSummonedManager& roster = *Player::Instance().PlayerSummonedManager();
    // With no kills, several of the comparisons below would hold for a silent mixer too.
    ASSERT_GT(kills, 3) << "too quiet a fight to judge";

    EXPECT_GE(mixer.PlayRequests("swing"), kills);
    EXPECT_GE(mixer.PlayRequests("hit_enemy"), kills);
    // Exact, unlike its neighbours: five kills, two slain minions and a dead hero must make eight
    // requests. Swings and hits can outnumber kills, so those are lower bounds.
    EXPECT_EQ(mixer.PlayRequests("death"), kills + roster.SlainCount() + (hero.IsDead() ? 1 : 0));
    EXPECT_GE(mixer.PlayRequests("rise"), roster.RisenCount());
    EXPECT_GE(mixer.PlayRequests("hit_hero"), heroHurt);
    if (roster.SlainCount() > 0) {
        EXPECT_GT(mixer.PlayRequests("hit_minion"), 0);
    }
    EXPECT_EQ(audio.Music(), "music_fight");

    const std::vector<float>& mix = audio.Recorded();
    // Two channels at 44100 samples a second: 15 s would give 1323000 values, and more than
    // 1234800, or 14 s, is asked for.
    ASSERT_GT(mix.size(), 2u * 14 * 44100);
    float peak = 0.0f;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, AudioMixer::kCeiling);
    // A silent recording would pass the ceiling check, so the mix must also be audibly loud.
    EXPECT_GT(peak, 0.2f);
    // A developer keeps the recording to listen to or measure.
    if (const char* path = std::getenv("BONECALL_FIGHT_WAV")) {
        EXPECT_TRUE(audio.StopRecording(path));
    }
}

}  // namespace
}  // namespace bc::test
