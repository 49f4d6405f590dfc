#pragma once

namespace bc {

/// The one process-wide pause flag: set by the hero's death, cleared by the way home. While it is
/// set, every per-frame and per-step decision of the hero, the enemies and the minions does
/// nothing. It survives scene loads.
struct PauseManager {
    static inline bool IsPaused = false;
};

}  // namespace bc
