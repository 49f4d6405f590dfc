#pragma once

#include "platform/core/Singleton.h"

namespace bc {

/// An object that stays where the hero is but never turns with him: what hangs under it (the
/// minions' follow points) keeps its formation however he faces.
class PlayerNonRotatingTransformObject : public Singleton<PlayerNonRotatingTransformObject> {
public:
    void LateUpdate() override;
};

}  // namespace bc
