#pragma once

#include "platform/app/App.h"

#include <string>
#include <vector>

namespace bc::content {

/// Scene indices of the game.
enum SceneIndex : int { GameScene = 1, ShowcaseScene = 2 };

/// Registers every scene builder with the engine: 1 "game", 2 "showcase", and the development
/// scenes by name.
void RegisterScenes(Engine& engine);
/// The fight levels `--level` can enter in scene `sceneName` (empty for a scene without levels);
/// known before anything is built, so a bad command line is refused before the data folder is touched.
std::vector<std::string> SceneLevelNames(const std::string& sceneName);
/// What the game reports in a run summary.
std::vector<StatValue> CollectStats();
/// The game's part of a run's state hash: every enemy's and minion's health, in scene order.
void HashUnits(StateHasher& hash);
/// Saves the money and gems now (after an uncaught error, before the crash log is written).
void SaveNow();

}  // namespace bc::content
