/*
 * Gives the collider base a sphere to build from and reports its world bounds; both setters call
 * ShapeChanged after storing their value.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace bc {

void SphereCollider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

Bounds SphereCollider::GetBounds() const {
    const Transform& t = GetTransform();
    const Vector3 s = t.LossyScale();
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; fabs lets a mirrored axis count by its size.
    const float r = _radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return {t.TransformPoint(_center), {r, r, r}};
}

Collider::ShapeDesc SphereCollider::DescribeShape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = _center;
    d.radius = _radius;
    return d;
}

}  // namespace bc
