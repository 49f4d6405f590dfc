/*
 * Forwards scene loads and queries to the current engine and keeps no state itself.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"

namespace bc::SceneManager {

void LoadScene(int index) { Engine::Current().RequestLoad(index); }
int ActiveSceneIndex() { return Engine::Current().ActiveSceneIndex(); }

}  // namespace bc::SceneManager
