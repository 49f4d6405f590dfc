/*
 * Holds an upright capsule's values, clamps negative lengths to zero and leaves the
 * height-versus-radius rule to helpers in Collider.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace bc {

void CapsuleCollider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    // May stay below 2 x radius here; the helpers raise it on use, so setter order doesn't matter.
    _height = std::max(height, 0.0f);
    ShapeChanged();
}

Bounds CapsuleCollider::GetBounds() const {
    return CapsuleBounds(_center, _radius, _height);
}

Collider::ShapeDesc CapsuleCollider::DescribeShape() const {
    return CapsuleShape(_center, _radius, _height);
}

}  // namespace bc
