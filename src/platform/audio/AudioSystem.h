#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bc {

/// The sound service: owns the mixer and the named clips (the synthesised set is there from
/// the start, though it may still be in the making: asking for one of its clips waits for it).
/// Without an open audio device (tests, headless, --mute) it still takes plays and lets them run
/// out silently, frame by frame. Reach it with `AudioSystem::Get()`.
class AudioSystem : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Audio;
    AudioSystem();

    static AudioSystem& Get() { return Engine::Current().GetService<AudioSystem>(); }

    AudioMixer& Mixer() { return _mixer; }
    /// The clip with this name, or null.
    std::shared_ptr<const AudioClip> Clip(const std::string& name) const;
    /// Adds or replaces a clip.
    void AddClip(std::shared_ptr<const AudioClip> clip);

    /// Plays a named clip once; returns the voice (0 when the name is unknown or nothing plays).
    uint32_t PlayOneShot(const std::string& name, float volume = 1.0f, float pitch = 1.0f);
    /// Plays a named clip once through the current engine's sound service, if it has one: safe
    /// from any game event (it never adds the service in the middle of a step). Returns the voice.
    static uint32_t Cue(const std::string& name, float volume = 1.0f, float pitch = 1.0f);

    /// Plays a named clip once, a semitone above the one before when it follows it within
    /// `runSeconds` (up to an octave), so a quick run of pickups climbs; a pause starts again
    /// at the clip's own pitch. Plays folded into the same instant do not climb.
    uint32_t PlayInRun(const std::string& name, float volume = 1.0f, float runSeconds = 0.6f);

    /// The level the music loops play at, under the music volume: quiet beneath the effects.
    static constexpr float kMusicLevel = 0.3f;

    /// Loops the named clip as the music (at `kMusicLevel`), crossfading from the one before over `fadeSeconds`;
    /// the same name again changes nothing, an empty or unknown name fades the music out.
    void SetMusic(const std::string& name, float fadeSeconds = 1.5f);
    const std::string& Music() const { return _musicName; }

    /// While recording (and no device pulls), every frame's samples are mixed into a buffer of
    /// interleaved stereo rather than let run out unheard.
    void StartRecording();
    bool Recording() const { return _recording; }
    const std::vector<float>& Recorded() const { return _recorded; }
    /// Stops recording and writes what was recorded to a WAV file; false when it cannot be written.
    bool StopRecording(const std::string& wavPath);

    /// Set by the audio device while it pulls from the mixer; while false the service drains
    /// the mixer itself at the game's pace.
    void SetDeviceAttached(bool attached) { _deviceAttached = attached; }
    bool DeviceAttached() const { return _deviceAttached; }

    void OnPostUpdate(float dt) override;

private:
    AudioMixer _mixer;
    std::map<std::string, std::shared_future<std::shared_ptr<const AudioClip>>> _clips;
    bool _deviceAttached = false;
    double _discardCarry = 0.0;
    struct Run {
        double lastSeconds = -1e9;
        int step = 0;
    };
    std::map<std::string, Run> _runs;
    double _clock = 0.0;  // game seconds seen by OnPostUpdate
    std::string _musicName;
    uint32_t _musicVoice = 0;
    bool _recording = false;
    std::vector<float> _recorded;
};

}  // namespace bc
