#include "content/EnemyLooseGear.h"

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bc::content {

void EnemyLooseGear::Awake() {
    _collider = GetComponent<Collider>();
    _body = GetComponent<Rigidbody>();
    if (_collider) _collider->SetEnabled(false);
}

void EnemyLooseGear::LateUpdate() {
    if (_loose || GetTransform().Parent()) return;
    _loose = true;
    if (_collider) _collider->SetEnabled(true);
    if (_body) _body->SetIsKinematic(false);
}

}  // namespace bc::content
