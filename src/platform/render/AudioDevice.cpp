#include "platform/render/AudioDevice.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"

#include <SDL.h>

#include <string>

namespace bc {

namespace {

// Runs on SDL's audio thread: only the mixer (which locks itself) is touched here.
void Pull(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    mixer->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace

bool AudioDevice::Open(AudioSystem& system) {
    Close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("no audio: ") + SDL_GetError());
            return false;
        }
        _initedSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = system.Mixer().SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Pull;
    want.userdata = &system.Mixer();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's format holds.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        Debug::LogWarning(std::string("no audio device: ") + SDL_GetError());
        if (_initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _initedSubsystem = false;
        return false;
    }
    _system = &system;
    system.SetDeviceAttached(true);
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioDevice::Close() {
    if (_device != 0) {
        // Closing waits for a running callback, so the mixer is free once this returns.
        SDL_CloseAudioDevice(_device);
        _device = 0;
        if (_system) _system->SetDeviceAttached(false);
        _system = nullptr;
    }
    if (_initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _initedSubsystem = false;
}

}  // namespace bc
