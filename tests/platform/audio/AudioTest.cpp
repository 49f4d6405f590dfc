/*
 * Checks sound at three levels: AudioMixer driven directly through Mix, the generated SynthSounds
 * clips, and AudioSystem and AudioSource inside a TestWorld whose steps carry playback forward
 * without a device. Many mixer tests use constant clips at 1000 Hz, so one frame is one
 * millisecond and the output can be worked out by hand. Output is interleaved stereo, so a buffer
 * holds two floats per frame and frame n starts at index 2n. The AudioListener volumes are static
 * state that outlives a mixer, so tests that change them restore them through guard objects.
 */
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SynthSounds.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

namespace bc {
namespace {

// At the default rate, which matches the tests' 1000 Hz mixers, pitch 1 uses one sample per frame:
// 100 samples last 100 frames.
std::shared_ptr<const AudioClip> Constant(float value, size_t samples, int rate = 1000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "dc";
    clip->sampleRate = rate;
    clip->samples.assign(samples, value);
    return clip;
}

// A destructor restores the volume even when a failed ASSERT leaves the test early; otherwise the
// changed volume would carry over into later tests.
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
    // 0.5 * 0.5 - 0.1 * 1.0 = 0.15 on both channels; the listener volume of 0.5 below halves that
    // to 0.075.
    for (float s : out) EXPECT_NEAR(s, 0.15f, 1e-6f);

    AudioListener::SetVolume(0.5f);
    mixer.Mix(out.data(), 10);
    EXPECT_NEAR(out[0], 0.075f, 1e-6f);
    EXPECT_NEAR(out[1], 0.075f, 1e-6f);
    // Loud sums are held at the ceiling, below full scale.
    AudioListener::SetVolume(1.0f);
    // Four more voices at 0.9 bring the sum to 3.6 + 0.15 = 3.75, far over the ceiling. Only 30 of
    // each first clip's 100 frames are used by the end, so no voice drops out meanwhile.
    for (int i = 0; i < 4; ++i) mixer.Play(Constant(0.9f, 100));
    mixer.Mix(out.data(), 10);
    for (float s : out) EXPECT_FLOAT_EQ(s, AudioMixer::kCeiling);
}

TEST(AudioMixer, OneShotsEndLoopsGoOnAndPitchShortens) {
    AudioMixer mixer(1000);
    const uint32_t once = mixer.Play(Constant(0.4f, 100));
    const uint32_t loop = mixer.Play(Constant(0.2f, 100), 1.0f, 1.0f, true);
    const uint32_t fast = mixer.Play(Constant(0.2f, 100), 1.0f, 2.0f);
    std::vector<float> out(2 * 60);
    mixer.Mix(out.data(), 60);
    EXPECT_FALSE(mixer.IsPlaying(fast));  // 100 samples at double speed: 50 frames
    EXPECT_TRUE(mixer.IsPlaying(once));
    // The one-shot has 40 of its 100 samples left, so it fills frames 0 to 39 of this block. Frame
    // 39 carries 0.4 + 0.2, frame 45 the loop's 0.2 alone.
    mixer.Mix(out.data(), 60);
    EXPECT_FALSE(mixer.IsPlaying(once));
    // The one-shot stopped at frame 40 of this call; only the loop sounds after it.
    EXPECT_NEAR(out[2 * 39], 0.6f, 1e-6f);
    EXPECT_NEAR(out[2 * 45], 0.2f, 1e-6f);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    // 10000 is a hundred times the loop's length, and the loop still counts as playing.
    mixer.Discard(10000);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    // Stop takes effect at once: the count is zero before the next Mix.
    mixer.Stop(loop);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    mixer.Mix(out.data(), 60);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(AudioMixer, RefusesEmptyClipsAndTooManyVoices) {
    AudioMixer mixer(1000);
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_EQ(mixer.Play(Constant(0.0f, 0)), 0u);
    // Zero is the id of a refused sound, so each accepted voice must have another id. With
    // kMaxVoices taken, the next Play is refused rather than replacing a voice.
    for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i) EXPECT_NE(mixer.Play(Constant(0.1f, 10)), 0u);
    EXPECT_EQ(mixer.Play(Constant(0.1f, 10)), 0u);
    // The refused id can be queried like any other and reads as not playing.
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(SynthSounds, EverySoundIsThereAudibleAndInRange) {
    const auto clips = SynthSounds::Generate(44100);
    ASSERT_EQ(clips.size(), SynthSounds::Names().size());
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(clips[i]->name);
        // Clips come in the order of Names(), so an index into one fits the other.
        EXPECT_EQ(clips[i]->name, SynthSounds::Names()[i]);
        EXPECT_GT(clips[i]->LengthSeconds(), 0.1f);
        // Effects are short; the music loops run for bars.
        EXPECT_LT(clips[i]->LengthSeconds(), clips[i]->bus == AudioBus::Music ? 12.0f : 1.5f);
        float peak = 0.0f, energy = 0.0f;
        for (float s : clips[i]->samples) {
            // This has to come before the peak: std::max(peak, NaN) keeps the old peak, so a NaN
            // would slip past the peak limits.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += s * s;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        // The root mean square guards against a clip that has one loud spike but is otherwise
        // nearly silent.
        EXPECT_GT(std::sqrt(energy / static_cast<float>(clips[i]->samples.size())), 0.05f);
        // Starts and ends without a click.
        EXPECT_LT(std::fabs(clips[i]->samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(clips[i]->samples.back()), 1e-3f);
    }
}

// The service's set is made on threads of its own while the game starts: asked for at once, each
// clip is there and the same, sample for sample, as the one made in line.
TEST(AudioSystem, HasEverySynthesisedSoundAsMadeInLine) {
    test::TestWorld world;
    AudioSystem& audio = AudioSystem::Get();
    for (const auto& made : SynthSounds::Generate(44100)) {
        SCOPED_TRACE(made->name);
        const auto clip = audio.Clip(made->name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, made->name);
        EXPECT_EQ(clip->sampleRate, made->sampleRate);
        EXPECT_EQ(clip->maxVoices, made->maxVoices);
        EXPECT_EQ(clip->bus, made->bus);
        // Compares length and samples with no tolerance, so the threaded and the in-line results
        // must agree to the last bit.
        EXPECT_TRUE(clip->samples == made->samples);
    }
    EXPECT_FALSE(audio.Clip("no such sound"));
    // The count itself is one past the last valid index and gives no clip.
    EXPECT_FALSE(SynthSounds::GenerateOne(SynthSounds::Names().size()));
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
    // The added 0.05 s is three world frames at 1/60 s, so the end of the clip falls safely inside
    // the stepped time.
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
    // A second Play replaces the source's own voice, whereas PlayOneShot below adds a separate
    // one, which makes two.
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);

    source.PlayOneShot("hit");
    EXPECT_EQ(audio.Mixer().PlayingCount(), 2u);
    // Deactivating the object ends the source's loop at once, without a world step. The one-shot
    // is not tied to the source and stays.
    go.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);  // the hit plays on
    // A disabled source plays nothing.
    source.Play();
    source.PlayOneShot("hit");
    // No time has passed since the hit began, so it is still the single voice counted here.
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);

    // Play on awake starts with the object.
    GameObject& other = world.Create("Ambience");
    // The object is inactive while the component is added, so the clip and the play-on-awake flag
    // are in place before activation reads them.
    other.SetActive(false);
    AudioSource& ambience = other.AddComponent<AudioSource>();
    ambience.SetClip("rise");
    ambience.SetPlayOnAwake(true);
    EXPECT_FALSE(ambience.IsPlaying());
    other.SetActive(true);
    EXPECT_TRUE(ambience.IsPlaying());
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Squares are summed in double because a float total loses small terms over tens of thousands of
// samples. An empty buffer gives 0 instead of dividing by zero. For {0.3, -0.4} the result is
// sqrt(0.25 / 2), about 0.354.
float Rms(const std::vector<float>& samples) {
    double energy = 0.0;
    for (float s : samples) energy += static_cast<double>(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
}

// A battle's worth of blows: 200 hits in one instant, then 200 more of four kinds landing over
// two seconds, each kind 40 ms apart. The mix never clips, no sound goes over its own voice
// limit, and the crowd is not much louder than one blow.
TEST(AudioMixer, TwoHundredHitsStayWithinVoiceLimitsAndNeverClip) {
    const auto clips = SynthSounds::Generate(44100);
    auto clip = [&](const std::string& name) {
        for (const auto& c : clips)
            if (c->name == name) return c;
        // Written out as a full type because both returns of the lambda must deduce the same one.
        // An unknown name gives null, which the ASSERT on hit catches.
        return std::shared_ptr<const AudioClip>();
    };
    const auto hit = clip("hit_enemy");
    ASSERT_TRUE(hit);
    ASSERT_GT(hit->maxVoices, 0);

    // A single blow over 4410 frames, 0.1 s, is the loudness that the crowd is measured against at
    // the end.
    AudioMixer solo(44100);
    solo.Play(hit);
    std::vector<float> one(2 * 4410);
    solo.Mix(one.data(), 4410);

    AudioMixer mixer(44100);
    // No Mix runs between these calls, so they fall at one instant: they merge into one voice
    // while each request is still counted.
    for (int i = 0; i < 200; ++i) mixer.Play(hit, 1.0f);
    EXPECT_EQ(mixer.VoiceCount("hit_enemy"), 1u);  // struck together, heard as one
    EXPECT_EQ(mixer.PlayRequests("hit_enemy"), 200);
    // 441 frames are 10 ms at 44100 Hz, the time between two blows in the loop below.
    std::vector<float> block(2 * 441);
    std::vector<float> all;
    mixer.Mix(block.data(), 441);
    all.insert(all.end(), block.begin(), block.end());

    const char* kinds[] = {"hit_enemy", "hit_minion", "hit_hero", "swing"};
    for (int step = 0; step < 200; ++step) {
        // Every 10 ms one kind strikes, so each kind comes again after 40 ms.
        const auto c = clip(kinds[step % 4]);
        // Pitches run from 0.9 to 1.1 in five steps. As 4 and 5 share no factor, each kind meets
        // all five pitches: hit_enemy at steps 0, 4, 8, 12 and 16 takes pitch steps 0, 4, 3, 2 and
        // 1.
        mixer.Play(c, 1.0f, 0.9f + 0.05f * static_cast<float>(step % 5));
        for (const char* kind : kinds) ASSERT_LE(mixer.VoiceCount(kind), static_cast<size_t>(clip(kind)->maxVoices)) << kind;
        mixer.Mix(block.data(), 441);
        all.insert(all.end(), block.begin(), block.end());
    }
    for (float s : all) ASSERT_TRUE(std::isfinite(s));
    EXPECT_LE(Peak(all), AudioMixer::kCeiling);
    // Clipping flattens the tops of the wave; the limiter meets the ceiling only for a few
    // samples while a wavefront rises.
    int pinned = 0, longestPinned = 0;
    // Looks at the left channel alone, one sample per frame, and counts how many frames in a row
    // sit at the ceiling; a frame below it resets the run.
    for (size_t i = 0; i < all.size(); i += 2) {
        pinned = std::fabs(all[i]) >= AudioMixer::kCeiling - 1e-6f ? pinned + 1 : 0;
        longestPinned = std::max(longestPinned, pinned);
    }
    EXPECT_LE(longestPinned, 4);
    EXPECT_GT(Rms(all), 0.05f);
    // Four voices each of four sounds, but shared gains and the limiter keep it near one blow.
    EXPECT_LT(Rms(all), 3.0f * Rms(one));
    // 200 from the opening burst plus every fourth of the 200 steps, 50, make 250.
    EXPECT_EQ(mixer.PlayRequests("hit_enemy"), 250);
}

TEST(AudioMixer, AtItsLimitASoundTakesOverItsOldestVoice) {
    auto limited = std::make_shared<AudioClip>();
    limited->name = "knock";
    limited->sampleRate = 1000;
    // The clip lasts 1000 frames and only 100 are mixed, so a voice that is gone was taken over
    // and did not simply run out.
    limited->samples.assign(1000, 0.1f);
    limited->maxVoices = 2;
    AudioMixer mixer(1000);
    std::vector<float> out(2 * 50);
    const uint32_t first = mixer.Play(limited);
    EXPECT_EQ(mixer.Play(limited), first);  // within the merge window
    mixer.Mix(out.data(), 50);
    // 50 frames, 50 ms, after the first, this is past the merge window and gets a voice of its
    // own. The next Play would be a third voice against a limit of 2, so the oldest, first, gives
    // way.
    const uint32_t second = mixer.Play(limited);
    mixer.Mix(out.data(), 50);
    const uint32_t third = mixer.Play(limited);
    EXPECT_NE(third, 0u);
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_TRUE(mixer.IsPlaying(third));
    EXPECT_EQ(mixer.VoiceCount("knock"), 2u);
    // Counts the merged Play too: four calls, three distinct voices.
    EXPECT_EQ(mixer.PlayRequests("knock"), 4);
}

TEST(AudioMixer, MusicHasItsOwnVolumeAndDucksUnderLoudEffects) {
    struct MusicVolumeGuard {
        ~MusicVolumeGuard() { AudioListener::SetMusicVolume(1.0f); }
    } guard;
    auto music = std::make_shared<AudioClip>();
    music->name = "tune";
    music->sampleRate = 1000;
    music->samples.assign(100, 0.2f);
    music->bus = AudioBus::Music;
    AudioMixer mixer(1000);
    mixer.Play(music, 1.0f, 1.0f, true);
    std::vector<float> out(2 * 100);
    mixer.Mix(out.data(), 100);
    // Index 198 is the left sample of frame 99, the last of the block, read once gradual gain
    // changes have had the whole block to settle.
    EXPECT_NEAR(out[198], 0.2f, 1e-5f);
    AudioListener::SetMusicVolume(0.5f);
    mixer.Mix(out.data(), 100);
    EXPECT_NEAR(out[198], 0.1f, 1e-5f);

    AudioListener::SetMusicVolume(1.0f);
    mixer.Play(Constant(0.5f, 200));
    mixer.Mix(out.data(), 100);
    // The effect keeps its full 0.5 while the music's 0.2 is scaled by 1 - kDuckDepth.
    EXPECT_NEAR(out[198], 0.5f + 0.2f * (1.0f - AudioMixer::kDuckDepth), 0.01f);
    // The effect over, the music comes back within a couple of seconds.
    for (int i = 0; i < 30; ++i) mixer.Mix(out.data(), 100);
    EXPECT_NEAR(out[198], 0.2f, 0.01f);

    // A fade-out ends the voice.
    mixer.StopAll();
    const uint32_t voice = mixer.Play(music, 1.0f, 1.0f, true);
    // A fade of 0.05 s is 50 frames, so it completes inside the next block of 100, even though the
    // voice loops.
    mixer.FadeOut(voice, 0.05f);
    mixer.Mix(out.data(), 100);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioSystem, AQuickRunOfCoinsClimbsAndAPauseStartsAgain) {
    test::TestWorld world;
    AudioSystem& audio = AudioSystem::Get();
    std::vector<float> pitches;
    for (int i = 0; i < 15; ++i) {
        pitches.push_back(audio.Mixer().VoicePitch(audio.PlayInRun("coin")));
        world.StepSeconds(0.1);
    }
    // Each coin within a run is one semitone higher, a factor of 2^(1/12), about 1.0595. The
    // comparison ends at index 12, where twelve semitones reach 2.0; later coins stay there
    // instead of reaching 2^(14/12), about 2.24.
    for (int i = 1; i < 13; ++i) EXPECT_NEAR(pitches[i] / pitches[i - 1], std::pow(2.0f, 1.0f / 12.0f), 1e-4f) << i;
    EXPECT_NEAR(pitches[0], 1.0f, 1e-6f);
    EXPECT_NEAR(pitches[14], 2.0f, 1e-4f);  // an octave at most
    // Two in the same frame sound as one step.
    world.StepSeconds(1.0);
    const uint32_t a = audio.PlayInRun("coin");
    const uint32_t b = audio.PlayInRun("coin");
    EXPECT_EQ(a, b);
    EXPECT_NEAR(audio.Mixer().VoicePitch(a), 1.0f, 1e-6f);
}

TEST(AudioSystem, RecordsWhatIsPlayedIntoAWavFile) {
    test::TestWorld world;
    AudioSystem& audio = AudioSystem::Get();
    audio.StartRecording();
    audio.PlayOneShot("hit_hero");
    world.StepSeconds(0.5);
    // Copied before StopRecording, so the samples can be compared with the file's size afterwards.
    const std::vector<float> recorded = audio.Recorded();
    // 0.5 s of stereo is 44100 floats. The tolerance of 800 frames covers one world step, 735
    // frames at 1/60 s.
    EXPECT_NEAR(static_cast<double>(recorded.size()), 2 * 0.5 * 44100, 2 * 800);
    EXPECT_GT(Peak(recorded), 0.3f);
    EXPECT_LE(Peak(recorded), AudioMixer::kCeiling);
    const std::string path = ::testing::TempDir() + "bonecall-record.wav";
    ASSERT_TRUE(audio.StopRecording(path));
    EXPECT_FALSE(audio.Recording());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[44];
    ASSERT_EQ(std::fread(header, 1, 44, f), 44u);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 8, 4), "WAVE");
    EXPECT_EQ(header[22], 2);  // stereo
    // After the 44-byte header each sample takes two bytes: 44100 samples would give 44 + 88200 =
    // 88244 bytes.
    EXPECT_EQ(static_cast<size_t>(size), 44 + recorded.size() * 2);
    EXPECT_FALSE(audio.StopRecording("/no/such/folder/x.wav"));
}

TEST(AudioSystem, MusicCrossfadesBetweenLoopsAndStaysOnTheSameOne) {
    test::TestWorld world;
    AudioSystem& audio = AudioSystem::Get();
    audio.SetMusic("music_home", 0.5f);
    world.StepSeconds(1.0);
    // Asking for the tune that is already on adds no second voice.
    audio.SetMusic("music_home", 0.5f);
    EXPECT_EQ(audio.Mixer().VoiceCount("music_home"), 1u);
    audio.SetMusic("music_fight", 0.5f);
    EXPECT_EQ(audio.Mixer().VoiceCount("music_home"), 1u);  // fading out
    // Twice the fade time, so the old tune's voice has ended and not merely become silent.
    world.StepSeconds(1.0);
    EXPECT_EQ(audio.Mixer().VoiceCount("music_home"), 0u);
    EXPECT_EQ(audio.Mixer().VoiceCount("music_fight"), 1u);
    audio.SetMusic("");
    world.StepSeconds(2.0);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);
}

}  // namespace
}  // namespace bc
