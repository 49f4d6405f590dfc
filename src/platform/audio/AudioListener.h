#pragma once

namespace bc {

/// The global output volume (the settings menu's sound switch sets 0 or 1) and the music's own
/// volume on top of it. Process-wide: they survive scene loads. Read on the audio thread, so
/// they are kept in atomics.
class AudioListener {
public:
    /// In [0, 1]; values outside are clamped.
    static float Volume();
    static void SetVolume(float volume);
    /// Scales the music bus only, in [0, 1]; values outside are clamped.
    static float MusicVolume();
    static void SetMusicVolume(float volume);
};

}  // namespace bc
