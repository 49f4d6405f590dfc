#include "platform/audio/AudioSystem.h"

#include "platform/audio/SynthSounds.h"
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

namespace bc {

namespace {

/// The synthesised set at the mixer's usual rate, made once per process (tests make many engines)
/// on a few threads of its own, started by the first sound service: the game's start need not wait
/// the tenth of a second it takes. A clip is waited for only when it is first asked for; the music
/// loops, the longest and one of them heard from the first frame, are made first.
class SynthesisedSet {
public:
    static constexpr int kRate = 44100;

    SynthesisedSet() {
        const std::vector<std::string>& names = SynthSounds::Names();
        _made.resize(names.size());
        for (auto& promise : _made) _clips.push_back(promise.get_future().share());
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].starts_with("music_")) _order.push_back(i);
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].starts_with("music_")) _order.push_back(i);
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
        for (unsigned t = 0; t < threads; ++t) {
            try {
                _workers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (_workers.empty()) Work();  // no thread to be had: made here and now
    }
    ~SynthesisedSet() {
        for (std::thread& worker : _workers) worker.join();
    }
    SynthesisedSet(const SynthesisedSet&) = delete;
    SynthesisedSet& operator=(const SynthesisedSet&) = delete;

    /// In the order of SynthSounds::Names().
    const std::vector<std::shared_future<std::shared_ptr<const AudioClip>>>& Clips() const { return _clips; }

private:
    void Work() {
        for (size_t k = _next++; k < _order.size(); k = _next++) {
            const size_t i = _order[k];
            try {
                _made[i].set_value(SynthSounds::GenerateOne(i, kRate));
            } catch (...) {
                _made[i].set_exception(std::current_exception());
            }
        }
    }

    std::vector<std::promise<std::shared_ptr<const AudioClip>>> _made;
    std::vector<std::shared_future<std::shared_ptr<const AudioClip>>> _clips;
    std::vector<size_t> _order;
    std::atomic<size_t> _next{0};
    std::vector<std::thread> _workers;
};

std::shared_future<std::shared_ptr<const AudioClip>> Ready(std::shared_ptr<const AudioClip> clip) {
    std::promise<std::shared_ptr<const AudioClip>> promise;
    promise.set_value(std::move(clip));
    return promise.get_future().share();
}

}  // namespace

AudioSystem::AudioSystem() {
    if (_mixer.SampleRate() == SynthesisedSet::kRate) {
        static SynthesisedSet synthesised;
        const std::vector<std::string>& names = SynthSounds::Names();
        for (size_t i = 0; i < names.size(); ++i) _clips[names[i]] = synthesised.Clips()[i];
    } else {
        for (auto& clip : SynthSounds::Generate(_mixer.SampleRate())) AddClip(std::move(clip));
    }
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second.get();
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    const std::string name = clip->name;
    _clips[name] = Ready(std::move(clip));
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
