#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bc {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
struct WorldImpl;
}

/// How `AddForce` and friends apply their vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next physics step (mass matters)
    Acceleration,    ///< m/s^2 over the next step (mass ignored)
    Impulse,         ///< N*s, applied at once (mass matters)
    VelocityChange,  ///< m/s, applied at once (mass ignored)
};

/// Axes a body may not move or turn about; combine with `|`.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 7u << 0,
    FreezeRotation = 7u << 3,
    FreezeAll = 63u,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

/// A body moved by the physics step. Its shape is made of its solid colliders: those on its own
/// object, and for a dynamic body also those on child objects (placed where they are when the
/// body is built). Triggers, and a kinematic body's child colliders, ride along with it. Dynamic bodies write their pose to
/// the transform after each step; kinematic ones follow their transform (moved by game code,
/// agents or tweens) and push dynamic bodies out of the way. Setting the transform of a dynamic
/// body teleports it.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    /// kg, > 0 (smaller values are raised to 1e-4).
    void SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    /// Linear damping per second, >= 0.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// m/s in world space. A kinematic body reports the speed it was moved at in the last step.
    Vector3 Velocity() const;
    /// Ignored by kinematic bodies.
    void SetVelocity(Vector3 velocity);
    /// rad/s in world space.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    /// Does nothing on kinematic bodies. Force and Acceleration act during the next physics step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A push away from `centre` lowered by `upwardsModifier` (so pieces are thrown upwards), of
    /// size `force` falling off linearly with the distance from `centre` to 0 at `radius`; bodies at
    /// or beyond `radius` get nothing. A radius of 0 means no falloff and no limit.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    /// World position of the body's origin (the physics pose; equals the transform after a step).
    Vector3 Position() const;
    Quaternion Rotation() const;

    /// Stop and resume simulating a dynamic body without removing it (it wakes on contact).
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    void ApplyLinear(Vector3 v, ForceMode mode);
    void Reapply();

    PhysicsWorld* _world = nullptr;
    physics_detail::BodyRec* _rec = nullptr;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Values kept while the body is not in the world; they are handed to it when it joins.
    Vector3 _velocity;
    Vector3 _angularVelocity;
    Vector3 _pendingForce;
    Vector3 _pendingTorque;
};

}  // namespace bc
