#pragma once

namespace bc {

/// A scripted player for headless runs: walks the main joystick round a slow figure of eight,
/// standing still now and then so that the hero's auto-attack gets its turn. Deterministic: the
/// stick depends only on game time.
class Autopilot {
public:
    /// Writes the stick for the current game time; does nothing while there is no main joystick.
    void Drive(double gameSeconds);
};

}  // namespace bc
