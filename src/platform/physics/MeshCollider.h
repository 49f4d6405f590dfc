#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace bc {

/// A triangle mesh for static level geometry (ground, walls). On an object with a dynamic body
/// it only follows the object; it does not take part in that body's collisions.
class MeshCollider : public Collider {
public:
    /// Local-space vertices and three indices per triangle; indices out of range are dropped.
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }

    Bounds GetBounds() const override;

protected:
    ShapeDesc DescribeShape() const override;

private:
    std::vector<Vector3> _vertices;
    std::vector<uint32_t> _indices;
    uint64_t _version = 0;
};

}  // namespace bc
