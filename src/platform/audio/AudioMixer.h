#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bc {

/// Mixes playing voices into interleaved float stereo. Every member may be called from any
/// thread: the game thread starts and stops voices, the audio device's thread calls `Mix`.
/// Clips are shared, so a clip outlives the voices that play it.
///
/// Many units striking in the same instant must not pile up into a roar: a sound with a voice
/// limit folds a play that comes within `kMergeSeconds` of its newest voice into that voice, and
/// at its limit takes over its oldest voice; voices of one sound share a gain that falls with
/// their number; the music bus ducks under loud effects; and a limiter keeps the sum below
/// `kCeiling`, so the output never clips.
class AudioMixer {
public:
    /// Voices above this count refuse new one-shots. [Limit: 64]
    static constexpr size_t kMaxVoices = 64;
    /// Plays of one limited sound closer together than this sound as one.
    static constexpr double kMergeSeconds = 0.03;
    /// The highest sample the mixer puts out (about -1 dBFS).
    static constexpr float kCeiling = 0.89f;
    /// How far the music sinks while effects are loud (a fraction of its volume).
    static constexpr float kDuckDepth = 0.6f;

    explicit AudioMixer(int sampleRate = 44100) : _sampleRate(sampleRate) {}

    int SampleRate() const { return _sampleRate; }

    /// Starts a voice; returns its id (never 0), or 0 when the clip is empty or all voices are busy.
    /// A limited sound may answer with a voice it already plays (merged or taken over).
    /// `pitch` scales the playback rate (2 = an octave up, faster); values <= 0 count as 1.
    uint32_t Play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false);
    void Stop(uint32_t voice);
    /// Fades a voice to silence over `seconds` and then stops it (at once for 0).
    void FadeOut(uint32_t voice, float seconds);
    /// Fades a voice in from silence over `seconds`.
    void FadeIn(uint32_t voice, float seconds);
    void StopAll();
    bool IsPlaying(uint32_t voice) const;
    void SetVolume(uint32_t voice, float volume);
    void SetPitch(uint32_t voice, float pitch);
    void SetLoop(uint32_t voice, bool loop);
    size_t PlayingCount() const;
    /// The pitch a voice plays at; 0 when it does not play.
    float VoicePitch(uint32_t voice) const;
    /// Voices playing the clip named `name`.
    size_t VoiceCount(const std::string& name) const;
    /// Every play asked for under `name` since the mixer was made (merged and refused ones too):
    /// what the game meant to be heard.
    int PlayRequests(const std::string& name) const;
    /// The play requests per clip name.
    std::map<std::string, int> PlayRequestCounts() const;

    /// Adds `frames` stereo frames of the playing voices into `out` (which is first cleared),
    /// scaled by the listener volume and kept within [-kCeiling, kCeiling]. Finished one-shots
    /// are dropped.
    void Mix(float* out, size_t frames);
    /// Plays `frames` frames into nothing: voices advance and one-shots end as if heard
    /// (used while no audio device is open).
    void Discard(size_t frames);

private:
    struct Voice {
        uint32_t id;
        std::shared_ptr<const AudioClip> clip;
        double position;  // in clip samples
        float volume;
        float pitch;
        bool loop;
        uint64_t startFrame;  // mixer time at which it began
        float fade = 1.0f;    // an envelope on top of the volume
        float fadeStep = 0.0f;  // per output frame; the voice ends when a fade-out reaches 0
        float shareGain = 1.0f;  // the gain for voices of one sound, eased between blocks
    };
    void Advance(float* out, size_t frames);
    static bool Finished(const Voice& v);

    int _sampleRate;
    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    uint32_t _nextId = 1;
    uint64_t _frame = 0;  // output frames mixed or discarded so far
    std::map<std::string, int> _requests;
    std::vector<float> _music;  // scratch: the music bus of one block
    float _limiterGain = 1.0f;
    float _effectsLevel = 0.0f;  // the effects' envelope that ducks the music
};

}  // namespace bc
