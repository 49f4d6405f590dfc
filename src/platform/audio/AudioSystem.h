#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

#include <map>
#include <memory>
#include <string>

namespace bc {

/// The sound service: owns the mixer and the named clips (the synthesised set is there from
/// the start). Without an open audio device (tests, headless, --mute) it still takes plays and
/// lets them run out silently, frame by frame. Reach it with `AudioSystem::Get()`.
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

    /// Set by the audio device while it pulls from the mixer; while false the service drains
    /// the mixer itself at the game's pace.
    void SetDeviceAttached(bool attached) { _deviceAttached = attached; }
    bool DeviceAttached() const { return _deviceAttached; }

    void OnPostUpdate(float dt) override;

private:
    AudioMixer _mixer;
    std::map<std::string, std::shared_ptr<const AudioClip>> _clips;
    bool _deviceAttached = false;
    double _discardCarry = 0.0;
};

}  // namespace bc
