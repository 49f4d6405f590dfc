#pragma once

#include "platform/core/Singleton.h"

namespace bc {

/// Removes dead units' bodies: after a delay the body sinks 5 units over 10 s, then is destroyed.
class ObjectsDestroyer : public Singleton<ObjectsDestroyer> {
public:
    /// Starts the sink routine on the destroyer and returns at once.
    void DestroyThisObjectAfterDelay(GameObject& obj, float delay);

private:
    Routine WaitForDestroy(Ref<GameObject> obj, float delay);
};

}  // namespace bc
