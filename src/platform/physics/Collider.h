#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace bc {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRec;
struct WorldImpl;
}

/// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  ///< half the size along each axis

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& other) const;
};

/// Base of every collision volume. A collider with an enabled `Rigidbody` on its object or a
/// parent moves with that body (one below a `CharacterController` moves with the controller);
/// one without is static, and moving its transform is picked up at the next step. Shapes use
/// the object's world scale.
///
/// Triggers block nothing. A pair (trigger, other collider) calls `OnTriggerEnter(other)` when
/// their shapes start touching and `OnTriggerExit(other)` when they stop, on every live
/// component of each side's object (and of its body's object when that is another one),
/// disabled components included, as long as that object is active. A pair reports only while at
/// least one side has a body or a controller, never between colliders of the same body. The
/// calls come after the physics step, in the fixed-step phase. Disabling or destroying a
/// collider, its body, or deactivating its object ends its pairs without exit calls; enabling
/// it again reports what it touches as new entries.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    /// Switching an overlapping pair between solid and trigger keeps the pair: no events follow.
    virtual void SetIsTrigger(bool isTrigger);

    /// The nearest enabled rigid body on this object or above it; null for a static collider.
    Rigidbody* AttachedRigidbody() const;

    /// World-space box around the shape, from its current transform; valid while disabled too.
    virtual Bounds GetBounds() const = 0;

    // Registration with the physics world follows enabled-and-active; colliders must call these
    // when they override the hooks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// The shape as the physics world builds it (local space of the collider's object).
    struct ShapeDesc {
        enum class Kind { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        Vector3 center;
        Vector3 size = Vector3::One();  ///< box size
        float radius = 0.5f;             ///< sphere and capsule
        float height = 2.0f;             ///< capsule, end to end, along local Y
        const std::vector<Vector3>* vertices = nullptr;  ///< mesh
        const std::vector<uint32_t>* indices = nullptr;  ///< mesh, three per triangle
        uint64_t meshVersion = 0;
    };
    virtual ShapeDesc DescribeShape() const = 0;
    /// Call after changing any value `DescribeShape` reads; the world rebuilds before its next use.
    void ShapeChanged();
    /// A box in local space of the shape, mapped through the transform to a world AABB.
    Bounds WorldBoundsOfLocalBox(Vector3 localCenter, Vector3 localExtents) const;
    /// Bounds and shape of an upright capsule (colliders and the character controller share them).
    Bounds CapsuleBounds(Vector3 localCenter, float radius, float height) const;
    static ShapeDesc CapsuleShape(Vector3 localCenter, float radius, float height);

    /// The world this collider is registered with, and its record there (null while not in it).
    PhysicsWorld* World() const { return _world; }
    physics_detail::ColliderRec* Record() const { return _rec; }

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* _world = nullptr;
    physics_detail::ColliderRec* _rec = nullptr;
    bool _isTrigger = false;
};

}  // namespace bc
