#pragma once

#include "platform/core/Singleton.h"

namespace bc {

/// Loads the game scene anew, after a delay.
class SceneLoader : public Singleton<SceneLoader> {
public:
    /// Starts the reload routine: after `delay` seconds the money and gems are saved and the game
    /// scene (index 1) replaces everything. Several requests may run; the first due one reloads,
    /// and the reload ends the others with this loader.
    void ReloadGameScene(float delay);

private:
    Routine ReloadGameSceneRoutine(float delay);
};

}  // namespace bc
