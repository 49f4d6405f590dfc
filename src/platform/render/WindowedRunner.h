#pragma once

#include "platform/app/App.h"

#include <functional>
#include <vector>

namespace bc {

/// Runs `app` in an SDL window with the GL renderer until the player quits (Esc, closing the
/// window) or `--seconds` of game time pass; writes `--screenshot` from the last frame. Frames use
/// the real frame time. Keys: F1 the developer overlay, F12 a screenshot into the data folder.
/// `stats` feeds the overlay's counters (may be empty). Returns the exit code: 0 after a clean
/// quit, 1 when the window's GL context or the renderer cannot start, 2 without a display.
int RunWindowed(App& app, std::function<std::vector<StatValue>()> stats = {});

}  // namespace bc
