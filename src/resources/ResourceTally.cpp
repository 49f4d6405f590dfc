/*
 * Keeps the tally's object across scene loads, provided it has no parent.
 */
#include "resources/ResourceTally.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace bc {

void ResourceTally::Awake() {
    if (!GetTransform().Parent()) GetGameObject().GetScene().DontDestroyOnLoad(GetGameObject());
}

}  // namespace bc
