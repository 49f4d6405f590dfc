#include "world/SceneLoader.h"

#include "platform/core/SceneManager.h"

namespace bc {

namespace {
constexpr int kGameSceneIndex = 1;
}

void SceneLoader::ReloadGameScene(float delay) { StartRoutine(Reload(delay)); }

Routine SceneLoader::Reload(float delay) {
    co_await WaitSeconds(delay);
    SceneManager::LoadScene(kGameSceneIndex);
}

}  // namespace bc
