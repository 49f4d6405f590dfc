#pragma once

#include "platform/app/App.h"

#include <functional>
#include <vector>

namespace bc {

/// Runs `app` in an SDL window with the GL renderer until the player quits (Esc, closing the
/// window) or `--seconds` of game time pass; writes `--screenshot` from the last frame. Frames use
/// the real frame time. Keys: F1 the developer overlay, F12 a screenshot into the data folder.
/// `stats` feeds the overlay's counters (may be empty). `load` (may be empty) builds the first
/// scene: it runs on a thread of its own while the window, its GL context and the renderer start
/// (it must touch none of them), and the first frame waits for it; false from it ends the run.
/// Returns the exit code: 0 after a clean quit, 1 when the window's GL context or the renderer
/// cannot start or `load` fails, 2 without a display.
int RunWindowed(App& app, std::function<std::vector<StatValue>()> stats = {}, std::function<bool()> load = {});

}  // namespace bc
