#pragma once

#include "platform/app/App.h"

namespace bc::content {

/// Scene indices of the game.
enum SceneIndex : int { GameScene = 1, ShowcaseScene = 2 };

/// Registers every scene builder with the engine: 1 "game", 2 "showcase", and the development
/// scenes by name.
void RegisterScenes(Engine& engine);
/// What the game reports in a run summary.
std::vector<StatValue> CollectStats();

}  // namespace bc::content
