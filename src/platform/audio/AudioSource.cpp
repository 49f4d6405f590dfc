/*
 * Ties a component's clip settings to at most one mixer voice, remembered by id. Setters store the
 * value and pass it on to a current voice, while Play hands all of them to a new one. One-shots
 * leave no id behind, so later changes or a stop do not reach them.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

namespace bc {

namespace {
// Looks the service up without requiring an engine, so setters and Stop still work when there is
// none.
AudioSystem* System() { return Engine::HasCurrent() ? Engine::Current().FindService<AudioSystem>() : nullptr; }
}  // namespace

void AudioSource::SetVolume(float v) {
    _volume = v < 0.0f ? 0.0f : v;
    if (AudioSystem* s = System(); s && _voice) s->Mixer().SetVolume(_voice, _volume);
}

void AudioSource::SetPitch(float p) {
    // Stored as given; the mixer is what treats values of 0 or below as 1.
    _pitch = p;
    if (AudioSystem* s = System(); s && _voice) s->Mixer().SetPitch(_voice, _pitch);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (AudioSystem* s = System(); s && _voice) s->Mixer().SetLoop(_voice, _loop);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    Stop();
    AudioSystem& sys = AudioSystem::Get();
    _voice = sys.Mixer().Play(sys.Clip(_clip), _volume, _pitch, _loop);
}

void AudioSource::Stop() {
    if (AudioSystem* s = System(); s && _voice) s->Mixer().Stop(_voice);
    // Cleared even when no service was found, so a stale id is not used later.
    _voice = 0;
}

bool AudioSource::IsPlaying() const {
    AudioSystem* s = System();
    return s && _voice && s->Mixer().IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const std::string& name, float volumeScale) {
    if (!IsActiveAndEnabled()) return;
    AudioSystem::Get().PlayOneShot(name, _volume * volumeScale, _pitch);
}

// Created here rather than on the first play, which may come from inside a physics step.
void AudioSource::Awake() { AudioSystem::Get(); }

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace bc
