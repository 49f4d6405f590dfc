#pragma once

#include <cstdint>

namespace bc {

class AudioSystem;

/// The SDL audio output: pulls float stereo from the AudioSystem's mixer on SDL's audio thread.
/// When no device can be opened it logs once and stays closed; the game runs on silently.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default output (initialising SDL's audio subsystem if needed) and starts it.
    /// Returns false, harmlessly, when there is no device. `system` must outlive the device
    /// or `Close` must be called first.
    bool Open(AudioSystem& system);
    void Close();
    bool IsOpen() const { return _device != 0; }

private:
    uint32_t _device = 0;
    AudioSystem* _system = nullptr;
    bool _initedSubsystem = false;
};

}  // namespace bc
