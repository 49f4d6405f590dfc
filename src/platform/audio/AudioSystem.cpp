#include "platform/audio/AudioSystem.h"

#include "platform/audio/SynthSounds.h"
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>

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

uint32_t AudioSystem::Cue(const std::string& name, float volume, float pitch) {
    if (!Engine::HasCurrent()) return 0;
    AudioSystem* system = Engine::Current().FindService<AudioSystem>();
    return system ? system->PlayOneShot(name, volume, pitch) : 0;
}

uint32_t AudioSystem::PlayInRun(const std::string& name, float volume, float runSeconds) {
    Run& run = _runs[name];
    const double since = _clock - run.lastSeconds;
    if (since > runSeconds)
        run.step = 0;
    else if (since >= AudioMixer::kMergeSeconds)
        run.step = std::min(run.step + 1, 12);
    run.lastSeconds = _clock;
    return PlayOneShot(name, volume, std::pow(2.0f, static_cast<float>(run.step) / 12.0f));
}

void AudioSystem::SetMusic(const std::string& name, float fadeSeconds) {
    if (name == _musicName && (name.empty() || _mixer.IsPlaying(_musicVoice))) return;
    _mixer.FadeOut(_musicVoice, fadeSeconds);
    _musicName = name;
    _musicVoice = name.empty() ? 0 : _mixer.Play(Clip(name), kMusicLevel, 1.0f, true);
    _mixer.FadeIn(_musicVoice, fadeSeconds);
}

void AudioSystem::StartRecording() {
    _recording = true;
    _recorded.clear();
}

bool AudioSystem::StopRecording(const std::string& wavPath) {
    _recording = false;
    return WavFile::Write(wavPath, _recorded, _mixer.SampleRate(), 2);
}

void AudioSystem::OnPostUpdate(float dt) {
    _clock += static_cast<double>(dt);
    if (_deviceAttached) return;
    // Nobody pulls samples: let the voices run out at the game's pace so that one-shots end and
    // `IsPlaying` reads the same as with a device.
    _discardCarry += static_cast<double>(dt) * _mixer.SampleRate();
    const auto frames = static_cast<size_t>(_discardCarry);
    _discardCarry -= static_cast<double>(frames);
    if (frames == 0) return;
    if (_recording) {
        const size_t at = _recorded.size();
        _recorded.resize(at + 2 * frames);
        _mixer.Mix(_recorded.data() + at, frames);
    } else {
        _mixer.Discard(frames);
    }
}

}  // namespace bc
