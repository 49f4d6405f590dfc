#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace bc {

/// Plays sounds of the AudioSystem for its object. `Play` runs the source's own clip (one voice,
/// restarted by the next `Play`, stopped when the source is disabled or destroyed); one-shots
/// are fire-and-forget and play to their end even if the source goes away.
class AudioSource : public Component {
public:
    const std::string& ClipName() const { return _clip; }
    void SetClip(std::string name) { _clip = std::move(name); }
    float Volume() const { return _volume; }
    void SetVolume(float v);
    float Pitch() const { return _pitch; }
    void SetPitch(float p);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    /// Plays the clip when the source becomes enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }

    /// Starts (or restarts) the source's clip; does nothing for an unknown clip or while disabled.
    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Plays another clip once at `volumeScale` times the source's volume, over whatever plays.
    void PlayOneShot(const std::string& name, float volumeScale = 1.0f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playOnAwake = false;
    uint32_t _voice = 0;
};

}  // namespace bc
