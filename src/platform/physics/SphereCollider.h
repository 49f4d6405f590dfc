#pragma once

#include "platform/physics/Collider.h"

namespace bc {

/// A sphere collider; the radius is scaled by the largest axis of the object's world scale.
class SphereCollider : public Collider {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    Bounds GetBounds() const override;

protected:
    ShapeDesc DescribeShape() const override;

private:
    Vector3 _center;
    float _radius = 0.5f;
};

}  // namespace bc
