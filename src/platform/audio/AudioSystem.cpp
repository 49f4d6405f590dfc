#include "platform/audio/AudioSystem.h"

#include "platform/audio/SynthSounds.h"

namespace bc {

AudioSystem::AudioSystem() {
    // The clips never change once made: every engine of the process (tests make many) shares them.
    static const std::vector<std::shared_ptr<const AudioClip>> synthesised = SynthSounds::Generate(44100);
    if (_mixer.SampleRate() == 44100)
        for (const auto& clip : synthesised) AddClip(clip);
    else
        for (auto& clip : SynthSounds::Generate(_mixer.SampleRate())) AddClip(std::move(clip));
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    const std::string name = clip->name;
    _clips[name] = std::move(clip);
}

uint32_t AudioSystem::PlayOneShot(const std::string& name, float volume, float pitch) {
    return _mixer.Play(Clip(name), volume, pitch, false);
}

void AudioSystem::OnPostUpdate(float dt) {
    if (_deviceAttached) return;
    // Nobody pulls samples: let the voices run out at the game's pace so that one-shots end and
    // `IsPlaying` reads the same as with a device.
    _discardCarry += static_cast<double>(dt) * _mixer.SampleRate();
    const auto frames = static_cast<size_t>(_discardCarry);
    _discardCarry -= static_cast<double>(frames);
    if (frames > 0) _mixer.Discard(frames);
}

}  // namespace bc
