#pragma once

namespace bc {

/// Where rumbles go: the SDL glue implements it for game controllers and haptic devices.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// `strength` in [0, 1], `seconds` > 0. Called on the game thread.
    virtual void Rumble(float strength, float seconds) = 0;
};

/// The global vibration switch and the way to the device. Process-wide (the settings menu's
/// switch survives scene loads); with no backend set, rumbles go nowhere.
class Haptics {
public:
    static bool Enabled();
    static void SetEnabled(bool enabled);
    /// The backend stays owned by the caller, who must clear it (nullptr) before it dies.
    static void SetBackend(HapticsBackend* backend);
    static HapticsBackend* Backend();
    /// Rumbles when enabled and a backend is set; returns whether it was passed on.
    /// Strength is clamped to [0, 1]; zero strength or duration does nothing.
    static bool Play(float strength, float seconds);
};

}  // namespace bc
