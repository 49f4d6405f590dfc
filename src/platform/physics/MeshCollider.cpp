/*
 * Holds a local-space triangle mesh and lends it to the physics side by pointer, with a version
 * number that goes up on each SetMesh.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

namespace bc {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ++_version;
    ShapeChanged();
}

Bounds MeshCollider::GetBounds() const {
    if (_vertices.empty()) return {GetTransform().Position(), {}};
    const Transform& t = GetTransform();
    Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const Vector3& v : _vertices) {
        const Vector3 w = t.TransformPoint(v);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    // Centre, then half extents: world corners (0, 0, 0) and (4, 2, 0) give centre (2, 1, 0) and
    // half extents (2, 1, 0).
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Collider::ShapeDesc MeshCollider::DescribeShape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.vertices = &_vertices;
    d.indices = &_indices;
    d.meshVersion = _version;
    return d;
}

}  // namespace bc
