#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace bc {

/// Mixes playing voices into interleaved float stereo. Every member may be called from any
/// thread: the game thread starts and stops voices, the audio device's thread calls `Mix`.
/// Clips are shared, so a clip outlives the voices that play it.
class AudioMixer {
public:
    /// Voices above this count refuse new one-shots. [Limit: 64]
    static constexpr size_t kMaxVoices = 64;

    explicit AudioMixer(int sampleRate = 44100) : _sampleRate(sampleRate) {}

    int SampleRate() const { return _sampleRate; }

    /// Starts a voice; returns its id (never 0), or 0 when the clip is empty or all voices are busy.
    /// `pitch` scales the playback rate (2 = an octave up, faster); values <= 0 count as 1.
    uint32_t Play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false);
    void Stop(uint32_t voice);
    void StopAll();
    bool IsPlaying(uint32_t voice) const;
    void SetVolume(uint32_t voice, float volume);
    void SetPitch(uint32_t voice, float pitch);
    void SetLoop(uint32_t voice, bool loop);
    size_t PlayingCount() const;

    /// Adds `frames` stereo frames of the playing voices into `out` (which is first cleared),
    /// scaled by the listener volume and kept within [-1, 1]. Finished one-shots are dropped.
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
    };
    void Advance(float* out, size_t frames);

    int _sampleRate;
    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    uint32_t _nextId = 1;
};

}  // namespace bc
