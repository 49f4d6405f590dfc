#pragma once

#include "platform/core/Scene.h"

namespace bc::content {

/// The game scene: the home land with the hero at his spawn place, the HUD and the managers.
void BuildGameScene(Scene& scene);

}  // namespace bc::content
