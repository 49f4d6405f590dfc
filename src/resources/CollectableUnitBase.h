#pragma once

#include "platform/core/Component.h"

namespace bc {

/// A pickup that acts when the hero touches it, then leaves its level's loot lists and the world.
class CollectableUnitBase : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

protected:
    virtual void CollectAction() = 0;

private:
    void DestroySelf();

    // Destruction waits for the end of the frame: a second touch in the same frame is ignored.
    bool _isCollected = false;
};

}  // namespace bc
