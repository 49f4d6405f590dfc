#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SynthSounds.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace bc {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, size_t samples, int rate = 1000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "dc";
    clip->sampleRate = rate;
    clip->samples.assign(samples, value);
    return clip;
}

struct ListenerVolumeGuard {
    ~ListenerVolumeGuard() { AudioListener::SetVolume(1.0f); }
};

TEST(AudioMixer, MixesVoicesWithVolumesAndListenerVolume) {
    ListenerVolumeGuard guard;
    AudioMixer mixer(1000);
    mixer.Play(Constant(0.5f, 100), 0.5f);
    mixer.Play(Constant(-0.1f, 100), 1.0f);
    std::vector<float> out(20);
    mixer.Mix(out.data(), 10);
    for (float s : out) EXPECT_NEAR(s, 0.15f, 1e-6f);

    AudioListener::SetVolume(0.5f);
    mixer.Mix(out.data(), 10);
    EXPECT_NEAR(out[0], 0.075f, 1e-6f);
    EXPECT_NEAR(out[1], 0.075f, 1e-6f);
    // Loud sums are kept within [-1, 1].
    AudioListener::SetVolume(1.0f);
    for (int i = 0; i < 4; ++i) mixer.Play(Constant(0.9f, 100));
    mixer.Mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(AudioMixer, OneShotsEndLoopsGoOnAndPitchShortens) {
    AudioMixer mixer(1000);
    const uint32_t once = mixer.Play(Constant(0.5f, 100));
    const uint32_t loop = mixer.Play(Constant(0.25f, 100), 1.0f, 1.0f, true);
    const uint32_t fast = mixer.Play(Constant(0.25f, 100), 1.0f, 2.0f);
    std::vector<float> out(2 * 60);
    mixer.Mix(out.data(), 60);
    EXPECT_FALSE(mixer.IsPlaying(fast));  // 100 samples at double speed: 50 frames
    EXPECT_TRUE(mixer.IsPlaying(once));
    mixer.Mix(out.data(), 60);
    EXPECT_FALSE(mixer.IsPlaying(once));
    // The one-shot stopped at frame 40 of this call; only the loop sounds after it.
    EXPECT_NEAR(out[2 * 39], 0.75f, 1e-6f);
    EXPECT_NEAR(out[2 * 45], 0.25f, 1e-6f);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    mixer.Discard(10000);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    mixer.Stop(loop);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    mixer.Mix(out.data(), 60);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(AudioMixer, RefusesEmptyClipsAndTooManyVoices) {
    AudioMixer mixer(1000);
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_EQ(mixer.Play(Constant(0.0f, 0)), 0u);
    for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i) EXPECT_NE(mixer.Play(Constant(0.1f, 10)), 0u);
    EXPECT_EQ(mixer.Play(Constant(0.1f, 10)), 0u);
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(SynthSounds, EverySoundIsThereAudibleAndInRange) {
    const auto clips = SynthSounds::Generate(44100);
    ASSERT_EQ(clips.size(), SynthSounds::Names().size());
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(clips[i]->name);
        EXPECT_EQ(clips[i]->name, SynthSounds::Names()[i]);
        EXPECT_GT(clips[i]->LengthSeconds(), 0.1f);
        EXPECT_LT(clips[i]->LengthSeconds(), 1.5f);
        float peak = 0.0f, energy = 0.0f;
        for (float s : clips[i]->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += s * s;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        EXPECT_GT(std::sqrt(energy / static_cast<float>(clips[i]->samples.size())), 0.05f);
        // Starts and ends without a click.
        EXPECT_LT(std::fabs(clips[i]->samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(clips[i]->samples.back()), 1e-3f);
    }
}

TEST(AudioSystem, WithoutADeviceSoundsPlayOutSilently) {
    test::TestWorld world;
    AudioSystem& audio = AudioSystem::Get();
    EXPECT_FALSE(audio.DeviceAttached());
    const uint32_t coin = audio.PlayOneShot("coin");
    ASSERT_NE(coin, 0u);
    EXPECT_EQ(audio.PlayOneShot("no such sound"), 0u);
    world.Step();
    EXPECT_TRUE(audio.Mixer().IsPlaying(coin));
    world.StepSeconds(audio.Clip("coin")->LengthSeconds() + 0.05);
    EXPECT_FALSE(audio.Mixer().IsPlaying(coin));
}

TEST(AudioSource, PlayLoopsStopsWhenDisabledAndOneShotsOutliveIt) {
    test::TestWorld world;
    AudioSystem& audio = AudioSystem::Get();
    GameObject& go = world.Create("Speaker");
    AudioSource& source = go.AddComponent<AudioSource>();
    source.SetClip("portal");
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    world.StepSeconds(3.0);  // far beyond the clip's length
    EXPECT_TRUE(source.IsPlaying());
    // Restarting keeps one voice for the source.
    source.Play();
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);

    source.PlayOneShot("hit");
    EXPECT_EQ(audio.Mixer().PlayingCount(), 2u);
    go.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);  // the hit plays on
    // A disabled source plays nothing.
    source.Play();
    source.PlayOneShot("hit");
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);

    // Play on awake starts with the object.
    GameObject& other = world.Create("Ambience");
    other.SetActive(false);
    AudioSource& ambience = other.AddComponent<AudioSource>();
    ambience.SetClip("rise");
    ambience.SetPlayOnAwake(true);
    EXPECT_FALSE(ambience.IsPlaying());
    other.SetActive(true);
    EXPECT_TRUE(ambience.IsPlaying());
}

}  // namespace
}  // namespace bc
