#pragma once

namespace bc {

/// The global output volume (the settings menu's sound switch sets 0 or 1). Process-wide:
/// it survives scene loads. Read on the audio thread, so it is kept in an atomic.
class AudioListener {
public:
    /// In [0, 1]; values outside are clamped.
    static float Volume();
    static void SetVolume(float volume);
};

}  // namespace bc
