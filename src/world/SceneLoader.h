#pragma once

#include "platform/core/Singleton.h"

namespace bc {

/// Loads the game scene anew, after a delay.
class SceneLoader : public Singleton<SceneLoader> {
public:
    /// Starts the reload routine: after `delay` seconds the game scene (index 1) replaces everything.
    void ReloadGameScene(float delay);

private:
    Routine Reload(float delay);
};

}  // namespace bc
