/*
 * Turns clip samples into interleaved stereo by keeping a list of voices, each a reading position
 * with its own gains, under one mutex. Callers hold ids, so a control call for a voice that has
 * ended finds no match and changes nothing. Time moves only when a block is mixed or discarded,
 * and both go through one routine that also drops ended voices. Within a block the voices are
 * summed in mono on an effects bus and a music bus, then ducking, listener volume and limiter
 * shape the sum before it goes to both channels.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bc {

namespace {
// The effects' level at which the music is fully ducked.
constexpr float kDuckLevel = 0.3f;
}  // namespace

uint32_t AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    std::lock_guard lock(_mutex);
    // Counted before merging and the voice cap, so those plays still register; a clip rejected
    // above does not.
    ++_requests[clip->name];
    volume = std::max(0.0f, volume);
    pitch = pitch > 0.0f ? pitch : 1.0f;
    // The counter can wrap around, and 0 is reserved for "no voice".
    if (_nextId == 0) _nextId = 1;
    if (clip->maxVoices > 0) {
        Voice* newest = nullptr;
        Voice* oldest = nullptr;
        int count = 0;
        for (Voice& v : _voices) {
            // A voice already fading out is on its way off: it neither absorbs a new play nor uses
            // up the limit, so a sound can restart while its old voice fades.
            if (v.clip->name != clip->name || v.fadeStep < 0.0f) continue;
            ++count;
            if (!newest || v.startFrame > newest->startFrame) newest = &v;
            if (!oldest || v.startFrame < oldest->startFrame) oldest = &v;
        }
        // Struck in the same instant: one voice, as loud as the loudest of them.
        if (newest && static_cast<double>(_frame - newest->startFrame) < kMergeSeconds * _sampleRate) {
            // The window is 0.03 * 44100 = 1323 frames at the default rate. The merged play adds
            // only its volume; the voice keeps its pitch, loop flag and position.
            newest->volume = std::max(newest->volume, volume);
            return newest->id;
        }
        if (count >= clip->maxVoices) {
            // The oldest has mostly faded: the new strike matters more than its tail.
            const float share = oldest->shareGain;
            *oldest = {_nextId++, std::move(clip), 0.0, volume, pitch, loop, _frame};
            // The assignment above reset every field, so the old gain is put back for the next
            // block to ease from; starting at the default 1 would jump in loudness. The fresh id
            // makes the previous holder's id go stale.
            oldest->shareGain = share;
            return oldest->id;
        }
    }
    // Taking over a voice needs no new slot, so only plays that would add one are refused here.
    if (_voices.size() >= kMaxVoices) return 0;
    const uint32_t id = _nextId++;
    _voices.push_back({id, std::move(clip), 0.0, volume, pitch, loop, _frame});
    return id;
}

void AudioMixer::Stop(uint32_t voice) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::FadeOut(uint32_t voice, float seconds) {
    if (seconds <= 0.0f) {
        Stop(voice);
        return;
    }
    std::lock_guard lock(_mutex);
    // The step is per output frame: 2 s at 44100 Hz gives -1/88200. It starts from the present
    // fade, so a voice only half faded in is gone in half the time. The next blocks do the fading
    // and the removal.
    for (Voice& v : _voices)
        if (v.id == voice) v.fadeStep = -1.0f / (seconds * static_cast<float>(_sampleRate));
}

void AudioMixer::FadeIn(uint32_t voice, float seconds) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        if (v.id != voice) continue;
        // Overwriting the step also cancels a fade-out in progress. Zero or negative seconds give
        // full level at once.
        v.fade = seconds > 0.0f ? 0.0f : 1.0f;
        v.fadeStep = seconds > 0.0f ? 1.0f / (seconds * static_cast<float>(_sampleRate)) : 0.0f;
    }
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

float AudioMixer::VoicePitch(uint32_t voice) const {
    std::lock_guard lock(_mutex);
    for (const Voice& v : _voices)
        if (v.id == voice) return v.pitch;
    return 0.0f;
}

size_t AudioMixer::VoiceCount(const std::string& name) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.clip->name == name; }));
}

int AudioMixer::PlayRequests(const std::string& name) const {
    std::lock_guard lock(_mutex);
    auto it = _requests.find(name);
    return it == _requests.end() ? 0 : it->second;
}

std::map<std::string, int> AudioMixer::PlayRequestCounts() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

void AudioMixer::Mix(float* out, size_t frames) {
    // Advance adds effects into this buffer, so it must start at zero.
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::lock_guard lock(_mutex);
    Advance(out, frames);
}

void AudioMixer::Discard(size_t frames) {
    std::lock_guard lock(_mutex);
    Advance(nullptr, frames);
}

bool AudioMixer::Finished(const Voice& v) {
    // A looping voice ends only through a fade-out. The sign of the step matters: a voice just
    // starting its fade-in also has fade 0 but must stay.
    return (!v.loop && v.position >= static_cast<double>(v.clip->samples.size())) || (v.fadeStep < 0.0f && v.fade <= 0.0f);
}

// Called with the lock held. With `out` null the voices only move on.
void AudioMixer::Advance(float* out, size_t frames) {
    _frame += frames;
    if (!out) {
        for (Voice& v : _voices) {
            const double size = static_cast<double>(v.clip->samples.size());
            // The whole block in one jump: a 22050 Hz clip at pitch 2 in a 44100 Hz mixer moves
            // one clip sample per output frame.
            v.position += static_cast<double>(v.clip->sampleRate) / _sampleRate * v.pitch * static_cast<double>(frames);
            // A one-shot is parked exactly at the end, which Finished then recognises.
            if (v.position >= size) v.position = v.loop ? std::fmod(v.position, size) : size;
            v.fade = std::clamp(v.fade + v.fadeStep * static_cast<float>(frames), 0.0f, 1.0f);
        }
        std::erase_if(_voices, Finished);
        return;
    }

    // The scratch keeps its capacity: after the first blocks the audio thread allocates nothing.
    _music.assign(frames, 0.0f);
    for (Voice& v : _voices) {
        const std::vector<float>& s = v.clip->samples;
        const double size = static_cast<double>(s.size());
        const double rate = static_cast<double>(v.clip->sampleRate) / _sampleRate * v.pitch;
        // Voices of one limited sound together stay near one voice's loudness; the gain eases over the
        // block so a voice coming or going does not step it.
        float share = 1.0f;
        if (v.clip->maxVoices > 0) {
            const auto same = std::count_if(_voices.begin(), _voices.end(), [&](const Voice& o) { return o.clip->name == v.clip->name; });
            // Falls with the square root of the count, so four voices play at 0.5 each. Voices
            // fading out are counted here too, unlike in Play.
            share = 1.0f / std::sqrt(static_cast<float>(same));
        }
        const float shareStep = (share - v.shareGain) / static_cast<float>(frames);
        const bool music = v.clip->bus == AudioBus::Music;
        for (size_t i = 0; i < frames; ++i) {
            if (v.position >= size) {
                if (!v.loop) break;
                // Wrapping with fmod keeps the fraction past the end, so the loop does not drift.
                v.position = std::fmod(v.position, size);
            }
            const size_t idx = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(idx));
            const float a = s[idx];
            // Past the last sample a loop blends towards its first one, a one-shot towards
            // silence.
            const float b = idx + 1 < s.size() ? s[idx + 1] : (v.loop ? s[0] : 0.0f);
            v.shareGain += shareStep;
            v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
            const float sample = (a + (b - a) * frac) * v.volume * v.shareGain * v.fade;
            if (music)
                _music[i] += sample;
            else
                out[2 * i] += sample;
            v.position += rate;
            if (v.fadeStep < 0.0f && v.fade <= 0.0f) break;
        }
        // Lands exactly on the target, whatever rounding or an early break left behind.
        v.shareGain = share;
        // Keeps a looping position inside the clip between blocks, so switching the loop off
        // afterwards lets the rest play out instead of ending the voice there.
        if (v.loop && v.position >= size) v.position = std::fmod(v.position, size);
    }
    // Erased only after the loop, which holds references into the vector and counts voices of the
    // same name.
    std::erase_if(_voices, Finished);

    const float listener = AudioListener::Volume();
    const float musicVolume = AudioListener::MusicVolume();
    // The ducking envelope rises within a few milliseconds and lets the music back over ~0.4 s;
    // the limiter grabs at once and lets go over ~80 ms.
    const float duckAttack = 1.0f - std::exp(-1.0f / (0.005f * static_cast<float>(_sampleRate)));
    const float duckRelease = 1.0f - std::exp(-1.0f / (0.4f * static_cast<float>(_sampleRate)));
    const float limiterRelease = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(_sampleRate)));
    for (size_t i = 0; i < frames; ++i) {
        // The left slot has held the effects sum until now; it is read before the output
        // overwrites it.
        const float effects = out[2 * i];
        const float level = std::fabs(effects);
        _effectsLevel += (level - _effectsLevel) * (level > _effectsLevel ? duckAttack : duckRelease);
        // An envelope of 0.15 is half of kDuckLevel, so the music plays at 1 - 0.6 * 0.5 = 0.7;
        // from 0.3 upwards it stays at 0.4.
        const float duck = 1.0f - kDuckDepth * std::min(1.0f, _effectsLevel / kDuckLevel);
        const float x = (effects + _music[i] * musicVolume * duck) * listener;
        _limiterGain += (1.0f - _limiterGain) * limiterRelease;
        // With x = 1.78 the gain drops to 0.89 / 1.78 = 0.5 within the same frame, so the peak
        // itself is caught. The test cannot pass for x = 0, so the division is sound.
        if (std::fabs(x) * _limiterGain > kCeiling) _limiterGain = kCeiling / std::fabs(x);
        const float y = std::clamp(x * _limiterGain, -kCeiling, kCeiling);
        out[2 * i] = y;
        out[2 * i + 1] = y;
    }
}

}  // namespace bc
