#include "content/EnemyLooseGear.h"

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bc::content {

void EnemyLooseGear::Awake() {
    _collider = GetComponent<Collider>();
    _body = GetComponent<Rigidbody>();
    if (_collider) _collider->SetEnabled(false);
    // Nothing to do while it hangs under its enemy: wait for the detachment.
    if (GetTransform().Parent()) SleepHooks(HookLateUpdate);
}

void EnemyLooseGear::OnEnable() {
    if (!_loose && !GetTransform().Parent()) WakeHooks(HookLateUpdate);
}

void EnemyLooseGear::OnTransformParentChanged() {
    if (!_loose && !GetTransform().Parent()) WakeHooks(HookLateUpdate);
}

void EnemyLooseGear::LateUpdate() {
    // Loosens in the LateUpdate that follows the detachment. Attached again since it was woken,
    // or loose for good: back to sleep.
    if (_loose || GetTransform().Parent()) {
        SleepHooks(HookLateUpdate);
        return;
    }
    _loose = true;
    SleepHooks(HookLateUpdate);
    if (_collider) _collider->SetEnabled(true);
    if (_body) _body->SetIsKinematic(false);
}

}  // namespace bc::content
