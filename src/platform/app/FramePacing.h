#pragma once

namespace bc {

/// How the windowed front end paces its frames: the player's frame cap and whether the game stops
/// while the window is in the background. Process-wide settings (the settings menu writes them, the
/// windowed runner reads them every frame); headless runs and tests ignore them.
class FramePacing {
public:
    /// Frames per second at most; 0 means no cap (and no wait for the display's refresh).
    static int FrameCap();
    /// Any value below 1 means no cap.
    static void SetFrameCap(int framesPerSecond);
    /// Whether the game stands still, and draws rarely, while its window has no focus.
    static bool PauseOnFocusLoss();
    static void SetPauseOnFocusLoss(bool pause);
};

}  // namespace bc
