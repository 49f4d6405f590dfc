#pragma once

#include "platform/app/App.h"

#include <string>
#include <vector>

namespace bc::content {

/// Scene indices of the game, each with the name `--scene` takes.
enum SceneIndex : int {
    GameScene = 1,           ///< "game": the home land, its portals and the corridors behind them
    ShowcaseScene = 2,       ///< "showcase": scripted necromancy
    GalleryScene = 10,       ///< "gallery": every drawing feature
    GalleryStressScene = 11, ///< "gallery-stress": the renderer's load test
    FightScene = 12,         ///< "fight": every enemy kind against the armed hero
    FightHordeScene = 13,    ///< "fight-horde": the fight with 200 enemies around an immune hero
    ArenaScene = 14,         ///< "arena": the endless arena on its own
};

/// Registers every scene of `SceneIndex` with the engine under its index and name.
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
