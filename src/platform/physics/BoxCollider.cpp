/*
 * Keeps a local-space box and reports each change through ShapeChanged, so the physics world
 * rebuilds it before its next use.
 */
#include "platform/physics/BoxCollider.h"

namespace bc {

void BoxCollider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    _size = size;
    ShapeChanged();
}

// Size is the full edge length; the helper takes half extents.
Bounds BoxCollider::GetBounds() const { return WorldBoundsOfLocalBox(_center, _size * 0.5f); }

Collider::ShapeDesc BoxCollider::DescribeShape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = _center;
    d.size = _size;
    return d;
}

}  // namespace bc
