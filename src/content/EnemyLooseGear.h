#pragma once

#include "platform/core/Component.h"

namespace bc {
class Collider;
class Rigidbody;
}  // namespace bc

namespace bc::content {

/// A piece an enemy wears or holds (helmet, weapon). While it hangs under the enemy its solid
/// collider is off, so it pushes nobody; once it has been detached (death, defeat of the hero) it
/// becomes a loose object: collider on, body dynamic, and it falls to the ground. It waits asleep
/// for the detachment instead of looking for it every frame.
class EnemyLooseGear : public Component {
public:
    bool IsLoose() const { return _loose; }

    void Awake() override;
    void OnEnable() override;
    void OnTransformParentChanged() override;
    void LateUpdate() override;

private:
    Collider* _collider = nullptr;
    Rigidbody* _body = nullptr;
    bool _loose = false;
};

}  // namespace bc::content
