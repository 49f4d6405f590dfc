#include "world/SceneLoader.h"

#include "hero/PauseManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/SceneManager.h"

namespace bc {

namespace {
constexpr int kGameSceneIndex = 1;
}

void SceneLoader::ReloadGameScene(float delay) { StartRoutine(ReloadGameSceneRoutine(delay)); }

Routine SceneLoader::ReloadGameSceneRoutine(float delay) {
    co_await WaitSeconds(delay);
    // The new scene's SaveManager reads the file again: whatever was earned since the last save
    // (money picked up in the fight) would be lost without this write.
    // A scene without a save manager keeps nothing; creating one here would read the file over
    // the hero's counters first.
    if (SaveManager* saves = SaveManager::InstanceIfAny()) saves->SaveAll();
    // The pause flag outlives scene loads. Home lifts it itself, but the restart from the lose
    // window does not, and a fresh scene must not start frozen.
    PauseManager::IsPaused = false;
    SceneManager::LoadScene(kGameSceneIndex);
}

}  // namespace bc
