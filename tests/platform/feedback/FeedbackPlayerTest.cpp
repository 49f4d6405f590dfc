/*
 * Checks that playing a feedback bundle reaches the camera, the mixer and the haptics device, and
 * that switches, delays and deactivation hold back just the intended parts. Each test builds its
 * own world, plays its feedbacks, steps time and reads the outcome from the shared camera brain,
 * the audio mixer or a recording haptics backend. The haptics backend and the haptics and flash
 * switches are process-wide, so a test that changes them has to restore them for the next one.
 */
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/feedback/Haptics.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace bc {
namespace {

struct RumbleCall {
    float strength;
    float seconds;
};

/// Records rumbles in place of a device; restores the process-wide haptics state afterwards.
struct RecordingHaptics : HapticsBackend {
    std::vector<RumbleCall> rumbles;
    // The backend is registered by address, so the recorder must stay in place until its
    // destructor unregisters it.
    RecordingHaptics() { Haptics::SetBackend(this); }
    ~RecordingHaptics() override {
        Haptics::SetBackend(nullptr);
        Haptics::SetEnabled(true);
    }
    void Rumble(float strength, float seconds) override { rumbles.push_back({strength, seconds}); }
};

// One entry for each kind of output, none delayed. Initialization is left to the caller, and the
// reference points at a component that belongs to the given world.
FeedbackPlayer& MakeHitBundle(test::TestWorld& world) {
    FeedbackPlayer& player = world.Create("HitFeedback").AddComponent<FeedbackPlayer>();
    player.SetBundleName("Hit");
    player.Add(FeedbackEntry::Shake(0.4f, 0.2f))
        .Add(FeedbackEntry::Flash(Color(1, 1, 1, 0.6f), 0.15f))
        .Add(FeedbackEntry::Sound("hit", 0.8f))
        .Add(FeedbackEntry::Haptic(0.7f, 0.1f));
    return player;
}

TEST(FeedbackPlayer, PlaysEveryEntryOfItsBundle) {
    test::TestWorld world;
    RecordingHaptics haptics;
    world.Create("Cam").AddComponent<VirtualCamera>();
    FeedbackPlayer& player = MakeHitBundle(world);
    player.Initialization();
    world.Step();

    player.PlayFeedbacks();
    CameraBrain& brain = CameraBrain::Get();
    // No step comes between playing and these checks: entries without a delay must start inside
    // PlayFeedbacks itself.
    EXPECT_TRUE(brain.IsShaking());
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.6f);
    EXPECT_EQ(AudioSystem::Get().Mixer().PlayingCount(), 1u);
    ASSERT_EQ(haptics.rumbles.size(), 1u);
    EXPECT_FLOAT_EQ(haptics.rumbles[0].strength, 0.7f);
    EXPECT_FLOAT_EQ(haptics.rumbles[0].seconds, 0.1f);

    world.StepSeconds(0.5);
    EXPECT_FALSE(brain.IsShaking());
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.0f);
    EXPECT_EQ(AudioSystem::Get().Mixer().PlayingCount(), 0u);
    EXPECT_EQ(player.PlayCount(), 1);
}

TEST(FeedbackPlayer, HapticsSwitchSilencesOnlyTheRumble) {
    test::TestWorld world;
    RecordingHaptics haptics;
    FeedbackPlayer& player = MakeHitBundle(world);
    Haptics::SetEnabled(false);
    player.PlayFeedbacks();
    EXPECT_TRUE(haptics.rumbles.empty());
    EXPECT_TRUE(CameraBrain::Get().IsShaking());
    EXPECT_EQ(AudioSystem::Get().Mixer().PlayingCount(), 1u);
    Haptics::SetEnabled(true);
    player.PlayFeedbacks();
    // Exactly one rumble: the one suppressed earlier was dropped, not saved up for when the switch
    // came back on.
    EXPECT_EQ(haptics.rumbles.size(), 1u);
    // Without a device nothing breaks.
    Haptics::SetBackend(nullptr);
    // The switch is on again by now, so the false result comes from the missing device alone.
    EXPECT_FALSE(Haptics::Play(1.0f, 0.1f));
}

// With flashes off a hit's flash is gone but its shake stays, and a fade between places still
// covers the screen.
TEST(FeedbackPlayer, FlashesSwitchSilencesOnlyTheFlash) {
    test::TestWorld world;
    RecordingHaptics haptics;
    FeedbackPlayer& hit = MakeHitBundle(world);
    FeedbackPlayer& fader = world.Create("Fader").AddComponent<FeedbackPlayer>();
    fader.Add(FeedbackEntry::Fade(Color::Black(), 0.2f, 0.3f));
    // Nothing restores this switch automatically. The checks below are EXPECTs, which carry on
    // after a failure, so the line that turns it back on is still reached; a failing ASSERT would
    // return before it.
    FeedbackPlayer::SetFlashesEnabled(false);
    hit.PlayFeedbacks();
    CameraBrain& brain = CameraBrain::Get();
    EXPECT_TRUE(brain.IsShaking());
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.0f);
    fader.PlayFeedbacks();
    // The fade takes 0.2 s to close and holds for 0.3 s, so 0.3 s falls inside the hold, at full
    // cover.
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 1.0f);
    FeedbackPlayer::SetFlashesEnabled(true);
}

TEST(FeedbackPlayer, DelayedEntriesWaitAndAnInactivePlayerIsSilent) {
    test::TestWorld world;
    RecordingHaptics haptics;
    FeedbackPlayer& player = world.Create("Rise").AddComponent<FeedbackPlayer>();
    player.Add(FeedbackEntry::Haptic(0.5f, 0.2f).Delay(0.3f));
    // Playing before initialisation initialises first.
    player.PlayFeedbacks();
    EXPECT_TRUE(player.Initialized());
    world.StepSeconds(0.2);
    EXPECT_TRUE(haptics.rumbles.empty());
    // 0.35 s in total, just past the 0.3 s delay.
    world.StepSeconds(0.15);
    EXPECT_EQ(haptics.rumbles.size(), 1u);

    player.PlayFeedbacks();
    player.GetGameObject().SetActive(false);  // the pending entry goes with the object
    world.StepSeconds(0.5);
    EXPECT_EQ(haptics.rumbles.size(), 1u);
    player.PlayFeedbacks();
    world.StepSeconds(0.5);
    EXPECT_EQ(haptics.rumbles.size(), 1u);
    // The second play counts although its entry was cancelled; the third, made while the object
    // was inactive, does not.
    EXPECT_EQ(player.PlayCount(), 2);
}

TEST(FeedbackPlayer, FadeClosesHoldsAndOpensRounded) {
    test::TestWorld world;
    FeedbackPlayer& fader = world.Create("Fader").AddComponent<FeedbackPlayer>();
    fader.Add(FeedbackEntry::Fade(Color::Black(), 0.2f, 0.3f));
    fader.PlayFeedbacks();
    CameraBrain& brain = CameraBrain::Get();
    EXPECT_TRUE(brain.FlashRounded());
    world.StepSeconds(0.1);
    // Halfway through the 0.2 s closing; the wide tolerance leaves room for whole-frame steps.
    EXPECT_NEAR(brain.ScreenFlash().a, 0.5f, 0.1f);
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 1.0f);
    // Now 0.75 s in: the hold ended at 0.5 s, so the opening must be over within the 0.25 s since.
    world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(brain.ScreenFlash().a, 0.0f);
}

}  // namespace
}  // namespace bc
