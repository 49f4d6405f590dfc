#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace bc {

/// What a nav mesh source contributes: ground that agents walk on, or an obstacle that cuts
/// a hole in the ground around it (its surfaces are never walkable).
enum class NavMeshSourceKind { WalkableGround, Obstacle };

/// Static geometry the nav mesh is built from: a box or a triangle mesh in the object's local
/// space, placed by the object's world transform. Put one next to each ground or obstacle
/// collider. Enabling or disabling it after the mesh exists rebuilds the tiles it touches at the
/// next post-update; the shape and pose are read when it is enabled (or `MarkDirty` is called).
class NavMeshSource : public Component {
public:
    NavMeshSource() = default;
    NavMeshSource(NavMeshSourceKind kind, Vector3 center, Vector3 size) : _kind(kind), _center(center), _size(size) {}

    NavMeshSourceKind Kind() const { return _kind; }
    void SetKind(NavMeshSourceKind kind);
    bool IsObstacle() const { return _kind == NavMeshSourceKind::Obstacle; }

    /// A box of `size` centred at `center`, both in the object's local space (the default shape,
    /// a unit box at the origin).
    void SetBox(Vector3 center, Vector3 size);
    /// Triangles in the object's local space: three indices into `vertices` per triangle, wound
    /// either way. Indices out of range are skipped when the mesh is built.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    bool IsBox() const { return _isBox; }
    Vector3 Center() const { return _center; }
    Vector3 Size() const { return _size; }
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

    /// Area of the ground polygons (0-15, clamped; see `NavMesh`). Ignored for obstacles.
    int Area() const { return _area; }
    void SetArea(int area);

    /// Re-reads the shape and the world pose and rebuilds the touched tiles (old and new place)
    /// at the next post-update. Call after moving or reshaping an enabled source.
    void MarkDirty();

    /// The triangles in world space, three vertices per triangle, from the current pose.
    std::vector<Vector3> WorldTriangles() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    NavMeshSourceKind _kind = NavMeshSourceKind::WalkableGround;
    bool _isBox = true;
    Vector3 _center{};
    Vector3 _size = Vector3::One();
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
    int _area = 0;
    bool _registered = false;
};

}  // namespace bc
