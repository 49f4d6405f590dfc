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
    _height = std::max(height, 0.0f);
    ShapeChanged();
}

Bounds CapsuleCollider::GetBounds() const {
    const float halfHeight = std::max(_height * 0.5f, _radius);
    return WorldBoundsOfLocalBox(_center, {_radius, halfHeight, _radius});
}

Collider::ShapeDesc CapsuleCollider::DescribeShape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = _center;
    d.radius = _radius;
    d.height = std::max(_height, 2.0f * _radius);
    return d;
}

}  // namespace bc
