#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <optional>

namespace bc {

class Animation;
class Collider;

/// A resource pickup thrown out by a deposit: it flies to where it lands with its collider off,
/// spins once it touches the ground, and flies into the hero when his taker catches it.
class ResourceUnit : public Component {
public:
    /// The physics layer of the ground it lands on.
    static constexpr int GroundLayer = 12;

    /// What the prefab builder wires; all on the pickup's own hierarchy.
    struct Config {
        Transform* model = nullptr;
        /// The idle spin, started when the pickup first touches the ground.
        Animation* rotatingAnimation = nullptr;
        /// Off in the template; enabled when the flight from the deposit ends.
        Collider* collider = nullptr;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Flies to `position` (world) over `time` seconds, then enables the collider.
    void MoveToAndEnableCollider(Vector3 position, float time);
    /// Flies into `target` (a jump of height 1 in its local space) over `time` seconds and is
    /// destroyed on arrival, where `onArrival` runs first; shrinks to `targetScale` on the way when
    /// given. A pickup already on its way in ignores later calls: it is never taken twice.
    void MoveToWithDestroy(Transform& target, float time, std::optional<float> targetScale = std::nullopt,
                           std::function<void()> onArrival = {});

    bool IsLanded() const { return _isLanded; }
    /// True from the first `MoveToWithDestroy` on.
    bool IsTaken() const { return _isTaken; }

    void OnTriggerEnter(Collider& other) override;

private:
    void ChangeResourceToLanded();

    Transform* _model = nullptr;
    Animation* _rotatingAnimation = nullptr;
    Collider* _collider = nullptr;
    bool _isLanded = false;
    bool _isTaken = false;
};

}  // namespace bc
