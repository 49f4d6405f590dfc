#pragma once

#include <string>

namespace bc::SceneManager {

/// Loads scene `index` at the end of the current frame: every object not kept across loads is
/// destroyed, then the scene's builder runs. Unknown indices throw std::out_of_range.
void LoadScene(int index);
int ActiveSceneIndex();

}  // namespace bc::SceneManager
