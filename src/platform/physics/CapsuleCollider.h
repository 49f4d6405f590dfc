#pragma once

#include "platform/physics/Collider.h"

namespace bc {

/// An upright capsule along the object's local Y axis. `Height` is end to end (at least
/// 2 x radius); the radius is scaled by the larger of the X and Z world scales, the height by Y.
class CapsuleCollider : public Collider {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);

    Bounds GetBounds() const override;

protected:
    ShapeDesc DescribeShape() const override;

private:
    Vector3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace bc
