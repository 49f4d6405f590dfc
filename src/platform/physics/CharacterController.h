#pragma once

#include "platform/physics/Collider.h"

namespace bc {

/// Which sides of the capsule touched something during the last `Move`; combine with `|`.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

/// An upright capsule moved only by `Move`/`SimpleMove`: it collides and slides along solid
/// colliders, climbs steps up to `StepOffset`, does not walk up slopes steeper than `SlopeLimit` and
/// does not slide down walkable ones. It never tunnels, whatever the speed. It counts as a body for
/// triggers. While disabled it neither moves nor collides; setting its transform then sticks.
/// Disabling it reports an exit from every trigger it touches (other colliders end silently).
/// It does not push rigid bodies; dynamic bodies bounce off it.
class CharacterController : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// End to end, at least 2 x radius.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// Capsule centre relative to the object's position, in its local space.
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    /// Tallest step (m) climbed when walking while grounded.
    float StepOffset() const { return _stepOffset; }
    void SetStepOffset(float stepOffset);
    /// Steepest walkable slope in degrees (0-90).
    float SlopeLimit() const { return _slopeLimit; }
    void SetSlopeLimit(float degrees);
    /// Gap (m) kept between the capsule and what it touches.
    float SkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float skinWidth);

    /// Moves by `motion` (world metres) with collide-and-slide; no gravity. Does nothing while
    /// disabled or inactive.
    CollisionFlags Move(Vector3 motion);
    /// Moves horizontally at `speed` (m/s; its y is ignored) for the current delta time, adding
    /// gravity that builds up while not grounded. Returns `IsGrounded()`.
    bool SimpleMove(Vector3 speed);
    /// Touched walkable ground below during the last move.
    bool IsGrounded() const { return _grounded; }
    CollisionFlags Flags() const { return _flags; }
    /// The last move's actual displacement divided by the delta time it was made in.
    Vector3 Velocity() const { return _velocity; }

    /// Always false: a controller is never a trigger.
    void SetIsTrigger(bool) override {}
    Bounds GetBounds() const override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    ShapeDesc DescribeShape() const override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;

    float _radius = 0.5f;
    float _height = 2.0f;
    Vector3 _center;
    float _stepOffset = 0.3f;
    float _slopeLimit = 45.0f;
    float _skinWidth = 0.02f;
    bool _grounded = false;
    CollisionFlags _flags = CollisionFlags::None;
    Vector3 _velocity;
    float _verticalSpeed = 0.0f;
};

}  // namespace bc
