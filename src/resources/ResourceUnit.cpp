/*
 * Moves a pickup with tweens through its two flights and marks landing and taking with flags that
 * are set once and never cleared. Repeated ground contacts or take calls therefore do nothing. The
 * flight out ends by enabling the collider, the flight in by running the caller's callback and
 * destroying the object.
 */
#include "resources/ResourceUnit.h"

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

namespace bc {

void ResourceUnit::Configure(const Config& config) {
    _model = config.model;
    _rotatingAnimation = config.rotatingAnimation;
    _collider = config.collider;
}

void ResourceUnit::OnTriggerEnter(Collider& other) {
    if (other.GetGameObject().Layer() == GroundLayer) ChangeResourceToLanded();
}

void ResourceUnit::ChangeResourceToLanded() {
    if (_isLanded) return;
    _isLanded = true;
    if (_rotatingAnimation) _rotatingAnimation->Play();
}

void ResourceUnit::MoveToAndEnableCollider(Vector3 position, float time) {
    tween::Move(GetTransform(), position, time).OnComplete([this] {
        if (_collider) _collider->SetEnabled(true);
    });
}

void ResourceUnit::MoveToWithDestroy(Transform& target, float time, std::optional<float> targetScale,
                                     std::function<void()> onArrival) {
    if (_isTaken) return;
    _isTaken = true;
    Transform& self = GetTransform();
    // Whatever still moves it (the flight from the deposit) would fight the jump in.
    tween::Kill(self);
    // Under the target, local zero is the target's own origin, so the jump still ends there if the
    // target moves meanwhile.
    self.SetParent(&target, true);
    tween::LocalJump(self, Vector3::Zero(), 1.0f, 1, time).OnComplete([this, arrival = std::move(onArrival)] {
        if (arrival) arrival();
        Destroy(GetGameObject());
    });
    if (targetScale) tween::Scale(self, *targetScale, time);
}

}  // namespace bc
