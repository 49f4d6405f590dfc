#pragma once

#include "platform/physics/Collider.h"

namespace bc {

/// A box collider: `Center` and `Size` in the object's local space, scaled by its world scale.
class BoxCollider : public Collider {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);

    Bounds GetBounds() const override;

protected:
    ShapeDesc DescribeShape() const override;

private:
    Vector3 _center;
    Vector3 _size = Vector3::One();
};

}  // namespace bc
