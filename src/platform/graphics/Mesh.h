#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bc {

/// One corner of a mesh: position and normal in the mesh's own space, and a vertex colour that
/// multiplies the renderer's material colour (white when the builder has no colours of its own).
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    bc::Color color = bc::Color::White();
};

/// An indexed triangle list; each triangle (a, b, c) winds so that Cross(b - a, c - a) points out of
/// its front face. The procedural builders return shared,
/// immutable meshes cached per parameters, so a thousand boxes of one size share one GPU buffer.
class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    /// The same shape with fewer triangles, for copies too small on the screen to show the
    /// difference and for shadows; null when there is none. The round builders give one.
    std::shared_ptr<const Mesh> coarse;
    /// The same round shape with four sides around (a sphere: eight faces), for copies whose round
    /// part is only a few pixels wide; its corners stand out by sqrt(pi / 2), so its cross-section
    /// covers what the circle covers. Null when there is none (four sides already, capsules).
    std::shared_ptr<const Mesh> tiny;
    /// The same round shape with about two thirds of the segments around (eight at least), for
    /// copies between the fine and the coarse size on the screen; null when there is none.
    std::shared_ptr<const Mesh> medium;
    /// Segments around the axis of a round mesh (its facets' size), 0 for other meshes.
    int segments = 0;

    size_t TriangleCount() const { return indices.size() / 3; }
    /// Smallest and largest corner of the vertices' box; zero for an empty mesh.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
    /// Every vertex colour set to `c` (for hand-built meshes made of builder parts).
    void SetColor(bc::Color c);
    /// Appends `other` moved by `offset` (a simple way to weld a few primitives into one mesh).
    void Append(const Mesh& other, Vector3 offset = {});

    /// Closed box centred on the origin; flat normals.
    static std::shared_ptr<const Mesh> Box(Vector3 size = Vector3::One());
    /// Closed sphere centred on the origin. `segments` around (>= 3), `rings` from pole to pole (>= 2).
    static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    /// Closed cylinder along +Y, centred on the origin, with flat caps.
    static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
    /// Closed capsule along +Y, centred on the origin; `height` is the full length including the
    /// caps (kept at least 2 * radius).
    static std::shared_ptr<const Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
    /// Closed cone along +Y: base disc at y = 0, apex at y = `height`.
    static std::shared_ptr<const Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
    /// One-sided flat disc in the XZ plane facing +Y.
    static std::shared_ptr<const Mesh> Disc(float radius = 0.5f, int segments = 32);
    /// One-sided flat ring in the XZ plane facing +Y, between `innerRadius` and `outerRadius`.
    static std::shared_ptr<const Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 32);
    /// One-sided rectangle in the XY plane facing -Z (towards a camera looking along +Z).
    static std::shared_ptr<const Mesh> Quad(float width = 1.0f, float height = 1.0f);
};

}  // namespace bc
