#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bc {

uint32_t AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    std::lock_guard lock(_mutex);
    if (_voices.size() >= kMaxVoices) return 0;
    if (_nextId == 0) _nextId = 1;
    const uint32_t id = _nextId++;
    _voices.push_back({id, std::move(clip), 0.0, std::max(0.0f, volume), pitch > 0.0f ? pitch : 1.0f, loop});
    return id;
}

void AudioMixer::Stop(uint32_t voice) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

bool AudioMixer::IsPlaying(uint32_t voice) const {
    std::lock_guard lock(_mutex);
    return voice != 0 && std::any_of(_voices.begin(), _voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::SetVolume(uint32_t voice, float volume) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.id == voice) v.volume = std::max(0.0f, volume);
}

void AudioMixer::SetPitch(uint32_t voice, float pitch) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.id == voice) v.pitch = pitch > 0.0f ? pitch : 1.0f;
}

void AudioMixer::SetLoop(uint32_t voice, bool loop) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.id == voice) v.loop = loop;
}

size_t AudioMixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

void AudioMixer::Mix(float* out, size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::lock_guard lock(_mutex);
    Advance(out, frames);
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Discard(size_t frames) {
    std::lock_guard lock(_mutex);
    Advance(nullptr, frames);
}

// Called with the lock held. With `out` null the voices only move on.
void AudioMixer::Advance(float* out, size_t frames) {
    const float listener = AudioListener::Volume();
    for (Voice& v : _voices) {
        const std::vector<float>& s = v.clip->samples;
        const double size = static_cast<double>(s.size());
        const double rate = static_cast<double>(v.clip->sampleRate) / _sampleRate * v.pitch;
        if (!out) {
            v.position += rate * static_cast<double>(frames);
            if (v.position >= size) v.position = v.loop ? std::fmod(v.position, size) : size;
            continue;
        }
        const float gain = v.volume * listener;
        for (size_t i = 0; i < frames; ++i) {
            if (v.position >= size) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, size);
            }
            const size_t idx = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(idx));
            const float a = s[idx];
            const float b = idx + 1 < s.size() ? s[idx + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = (a + (b - a) * frac) * gain;
            out[2 * i] += sample;
            out[2 * i + 1] += sample;
            v.position += rate;
        }
        if (v.loop && v.position >= size) v.position = std::fmod(v.position, size);
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->samples.size()); });
}

}  // namespace bc
