/*
 * Builds the procedural meshes and shares them between callers. Round shapes are written as a
 * profile of rings that Lathe sweeps around the Y axis, while the box and the quad are put
 * together from flat faces. The public builders clamp their counts, ask themselves for the coarser
 * copies where the shape has them, then go through Cached, which looks the key up in one map
 * behind a mutex and builds on a miss. The copies must be made before Cached is entered, because
 * its lock is not recursive.
 */
#include "platform/graphics/Mesh.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace bc {

namespace {

/// One circle of a lathed shape: its radius and height, and the normal there as (radial, up).
struct LatheRing {
    float radius;
    float y;
    // Two rings may share a radius and height but differ in normal; with a break between them they
    // form a sharp rim.
    float normalRadial;
    float normalUp;
    /// A hard edge: this ring is not joined to the next one (the next starts a new strip).
    bool breakAfter = false;
};

// Expects the three vertices to be in the mesh already, since their normals decide the winding.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    const Vector3 face = Vector3::Cross(pb - pa, pc - pa);
    // The limit is on the squared cross product, so a triangle is dropped when its area is under
    // about 5e-8 square units.
    if (face.SqrMagnitude() < 1e-14f) return;  // collapsed at a pole or apex
    // Wind every triangle the same way relative to its vertex normals, so builders need not
    // track the orientation of each strip.
    const Vector3 avg = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    // Swapping two corners reverses the cross product, which turns the front face to the side the
    // normals point to.
    if (Vector3::Dot(face, avg) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Joins neighbouring rings into strips, in the order given. The zero tests on radius and
// normalRadial are exact, so a profile must store a literal 0 at a pole to get the shared vertex.
Mesh Lathe(const std::vector<LatheRing>& rings, int segments) {
    Mesh m;
    const int n = std::max(3, segments);
    // Each ring's vertex for each segment. A ring of radius zero whose normal points along the
    // axis (a sphere's pole, a cap's centre) is one vertex shared by every segment: the copies
    // would be identical, and every vertex costs when the mesh is drawn.
    std::vector<uint32_t> at(rings.size() * static_cast<size_t>(n));
    for (size_t i = 0; i < rings.size(); ++i) {
        const LatheRing& r = rings[i];
        const bool single = r.radius == 0.0f && r.normalRadial == 0.0f;
        for (int s = 0; s < n; ++s) {
            if (single && s > 0) {
                // Segment 0 has already stored its vertex, as the loop runs upwards from it.
                at[i * n + s] = at[i * n];
                continue;
            }
            // Other rings of radius zero (apexes) get one vertex per segment whose normal faces
            // the middle of that segment, so a cone's tip shades like its sides.
            const float phi = 2.0f * Mathf::Pi * (static_cast<float>(s) + (r.radius == 0.0f ? 0.5f : 0.0f)) /
                              static_cast<float>(n);
            const float c = std::cos(phi), sn = std::sin(phi);
            MeshVertex v;
            v.position = {r.radius * c, r.y, r.radius * sn};
            v.normal = Vector3{r.normalRadial * c, r.normalUp, r.normalRadial * sn}.Normalized();
            at[i * n + s] = static_cast<uint32_t>(m.vertices.size());
            m.vertices.push_back(v);
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        // The ring's vertices stay in use by the strip before it; just the band to the next ring
        // is left out.
        if (rings[i].breakAfter) continue;
        for (int s = 0; s < n; ++s) {
            // The last segment wraps to vertex 0, so the seam needs no second column of vertices.
            const int s1 = (s + 1) % n;
            const uint32_t a = at[i * n + s], b = at[i * n + s1];
            const uint32_t c = at[(i + 1) * n + s1], d = at[(i + 1) * n + s];
            // Where ring i is a pole or apex, a and b coincide and this triangle is dropped; the
            // other keeps a, the apex vertex whose normal faces this segment. That is why the cone
            // lists its apex first: as the last ring, the surviving triangle would use the next
            // segment's apex vertex.
            AddTriangle(m, a, b, c);
            AddTriangle(m, a, c, d);
        }
    }
    return m;
}

// u and v are half sides, and their order picks the front: the normal is Cross(u, v).
void AddQuadFace(Mesh& m, Vector3 centre, Vector3 u, Vector3 v) {
    const Vector3 normal = Vector3::Cross(u, v).Normalized();
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (Vector3 corner : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
        m.vertices.push_back({corner, normal, Color::White()});
    // Both triangles already wind along Cross(u, v), so AddTriangle is not needed to turn them.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The key must name the shape and all its parameters, because on a hit nothing is built and the
// copies passed in are let go. Entries are not removed, so a mesh lives on after its last user.
std::shared_ptr<const Mesh> Cached(const std::string& key, Mesh (*build)(const float*), const float* params,
                                   std::shared_ptr<const Mesh> coarse = nullptr, std::shared_ptr<const Mesh> tiny = nullptr,
                                   std::shared_ptr<const Mesh> medium = nullptr, int segments = 0) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Mesh>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // This runs with the lock held, so a build function must not call a public builder: that would
    // lock the same mutex twice.
    Mesh built = build(params);
    built.coarse = std::move(coarse);
    built.tiny = std::move(tiny);
    built.medium = std::move(medium);
    built.segments = segments;
    auto mesh = std::make_shared<const Mesh>(std::move(built));
    cache.emplace(key, mesh);
    return mesh;
}

/// Segments around for a coarse copy: half, but never under six; 0 when that saves nothing.
int CoarseSegments(int segments) {
    // 16 gives 8, 8 gives 6, and 6 gives 0, which ends the builders' recursion.
    const int c = std::max(6, segments / 2);
    return c < segments ? c : 0;
}

/// Segments around for a medium copy: two thirds, but never under eight; 0 when that saves nothing.
int MediumSegments(int segments) {
    // The added 1 rounds to the nearest whole number: 16 gives 33 / 3 = 11, then 11 gives 8, and 8
    // gives 0.
    const int m = std::max(8, (2 * segments + 1) / 3);
    return m < segments ? m : 0;
}

/// A tiny copy has four sides around; this far out its square covers the circle's area.
constexpr float kTinyWiden = 1.2533141f;  // sqrt(pi / 2)
// Builders make a tiny copy just for counts above this, so the tiny copy does not ask for another.
constexpr int kTinySegments = 4;

// Gives for example "sphere:0.5:16:12". Values that print alike to six significant digits share
// one key, and so one mesh.
std::string Key(const char* kind, std::initializer_list<float> values) {
    std::string k = kind;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, ":%.6g", static_cast<double>(v));
        k += buf;
    }
    return k;
}

}  // namespace

Vector3 Mesh::BoundsMin() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 lo = vertices[0].position;
    for (const MeshVertex& v : vertices)
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    return lo;
}

Vector3 Mesh::BoundsMax() const {
    if (vertices.empty()) return {};
    Vector3 hi = vertices[0].position;
    for (const MeshVertex& v : vertices)
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    return hi;
}

void Mesh::SetColor(bc::Color c) {
    for (MeshVertex& v : vertices) v.color = c;
}

// Takes over vertices and indices alone; this mesh's coarse, tiny and medium copies and its
// segments stay as they were. `other` must not be this mesh, since the vectors grow while they are
// read.
void Mesh::Append(const Mesh& other, Vector3 offset) {
    // Read before the vertices are added: it is the shift that makes the other mesh's indices
    // point at their new places.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (MeshVertex v : other.vertices) {
        v.position += offset;
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

std::shared_ptr<const Mesh> Mesh::Box(Vector3 size) {
    const float p[] = {size.x, size.y, size.z};
    return Cached(Key("box", {size.x, size.y, size.z}), [](const float* q) {
        Mesh m;
        const Vector3 h{q[0] * 0.5f, q[1] * 0.5f, q[2] * 0.5f};
        const Vector3 X{h.x, 0, 0}, Y{0, h.y, 0}, Z{0, 0, h.z};
        // Each face has four vertices of its own, 24 in all, so that normals stay flat. The two
        // sides are ordered so that their cross product points outwards: Y x Z is X, Z x Y is -X.
        AddQuadFace(m, X, Y, Z);
        AddQuadFace(m, -X, Z, Y);
        AddQuadFace(m, Y, Z, X);
        AddQuadFace(m, -Y, X, Z);
        AddQuadFace(m, Z, X, Y);
        AddQuadFace(m, -Z, Y, X);
        return m;
    }, p);
}

std::shared_ptr<const Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    // Clamped before the key is made, so a request for 2 segments finds the mesh made for 3.
    const float p[] = {radius, static_cast<float>(std::max(3, segments)), static_cast<float>(std::max(2, rings))};
    const int coarseSegments = CoarseSegments(static_cast<int>(p[1]));
    const int coarseRings = std::max(4, static_cast<int>(p[2]) / 2);
    std::shared_ptr<const Mesh> coarse;
    // Both counts must fall: 16 by 12 gives 8 by 6, but 16 by 4 gets no coarse copy because the
    // rings cannot go under four.
    if (coarseSegments > 0 && coarseRings < static_cast<int>(p[2])) coarse = Sphere(radius, coarseSegments, coarseRings);
    // Seen from any side, the tiny copy's outline is a square of the same area as the circle.
    std::shared_ptr<const Mesh> tiny = p[1] > kTinySegments ? Sphere(radius * kTinyWiden, kTinySegments, 2) : nullptr;
    const int mediumSegments = MediumSegments(static_cast<int>(p[1]));
    std::shared_ptr<const Mesh> medium =
        mediumSegments > 0 ? Sphere(radius, mediumSegments, std::max(coarseRings, (2 * static_cast<int>(p[2]) + 1) / 3)) : nullptr;
    return Cached(Key("sphere", {p[0], p[1], p[2]}), [](const float* q) {
        std::vector<LatheRing> profile;
        const int rc = static_cast<int>(q[2]);
        for (int i = 0; i <= rc; ++i) {
            const float theta = Mathf::Pi * static_cast<float>(i) / static_cast<float>(rc);
            // The sine of a rounded pi is not exactly zero, so the poles are set by hand to let
            // Lathe merge them.
            const float sr = i == 0 || i == rc ? 0.0f : std::sin(theta);
            profile.push_back({q[0] * sr, q[0] * std::cos(theta), sr, std::cos(theta)});
        }
        return Lathe(profile, static_cast<int>(q[1]));
    }, p, std::move(coarse), std::move(tiny), std::move(medium), static_cast<int>(p[1]));
}

std::shared_ptr<const Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    const float p[] = {radius, height, static_cast<float>(std::max(3, segments))};
    const int coarseSegments = CoarseSegments(static_cast<int>(p[2]));
    std::shared_ptr<const Mesh> coarse = coarseSegments > 0 ? Cylinder(radius, height, coarseSegments) : nullptr;
    std::shared_ptr<const Mesh> tiny = p[2] > kTinySegments ? Cylinder(radius * kTinyWiden, height, kTinySegments) : nullptr;
    const int mediumSegments = MediumSegments(static_cast<int>(p[2]));
    std::shared_ptr<const Mesh> medium = mediumSegments > 0 ? Cylinder(radius, height, mediumSegments) : nullptr;
    return Cached(Key("cylinder", {p[0], p[1], p[2]}), [](const float* q) {
        // Three strips, top cap, side and bottom cap, with each rim listed twice so that cap and
        // side keep separate normals. With 16 segments that is 66 vertices and 64 triangles.
        const float r = q[0], h = q[1] * 0.5f;
        return Lathe({{0, h, 0, 1},
                      {r, h, 0, 1, true},
                      {r, h, 1, 0},
                      {r, -h, 1, 0, true},
                      {r, -h, 0, -1},
                      {0, -h, 0, -1}},
                     static_cast<int>(q[2]));
    }, p, std::move(coarse), std::move(tiny), std::move(medium), static_cast<int>(p[2]));
}

// Has a coarse copy but no tiny or medium one. Raising the height to two radii keeps the straight
// part from going negative.
std::shared_ptr<const Mesh> Mesh::Capsule(float radius, float height, int segments) {
    const float p[] = {radius, std::max(height, 2.0f * radius), static_cast<float>(std::max(4, segments))};
    const int coarseSegments = CoarseSegments(static_cast<int>(p[2]));
    std::shared_ptr<const Mesh> coarse = coarseSegments > 0 ? Capsule(radius, p[1], coarseSegments) : nullptr;
    return Cached(Key("capsule", {p[0], p[1], p[2]}), [](const float* q) {
        const float r = q[0], hc = q[1] * 0.5f - r;
        // A quarter of the segments covers a quarter turn, so facets match both ways: 16 segments
        // give 4 steps of 22.5 degrees.
        const int half = std::max(2, static_cast<int>(q[2]) / 4);
        std::vector<LatheRing> profile;
        for (int i = 0; i <= half; ++i) {  // top cap, pole to equator
            const float t = 0.5f * Mathf::Pi * static_cast<float>(i) / static_cast<float>(half);
            const float sr = i == 0 ? 0.0f : std::sin(t);
            profile.push_back({r * sr, hc + r * std::cos(t), sr, std::cos(t)});
        }
        // The equator is listed again at the lower height, and the band between the two equators
        // is the straight side. When the height is just two radii they coincide and AddTriangle
        // drops that band.
        for (int i = 0; i <= half; ++i) {  // bottom cap, equator to pole
            const float t = 0.5f * Mathf::Pi * (1.0f + static_cast<float>(i) / static_cast<float>(half));
            const float sr = i == half ? 0.0f : std::sin(t);
            profile.push_back({r * sr, -hc + r * std::cos(t), sr, std::cos(t)});
        }
        return Lathe(profile, static_cast<int>(q[2]));
    }, p, std::move(coarse), nullptr, nullptr, static_cast<int>(p[2]));
}

std::shared_ptr<const Mesh> Mesh::Cone(float radius, float height, int segments) {
    const float p[] = {radius, height, static_cast<float>(std::max(3, segments))};
    const int coarseSegments = CoarseSegments(static_cast<int>(p[2]));
    std::shared_ptr<const Mesh> coarse = coarseSegments > 0 ? Cone(radius, height, coarseSegments) : nullptr;
    std::shared_ptr<const Mesh> tiny = p[2] > kTinySegments ? Cone(radius * kTinyWiden, height, kTinySegments) : nullptr;
    const int mediumSegments = MediumSegments(static_cast<int>(p[2]));
    std::shared_ptr<const Mesh> medium = mediumSegments > 0 ? Cone(radius, height, mediumSegments) : nullptr;
    return Cached(Key("cone", {p[0], p[1], p[2]}), [](const float* q) {
        const float r = q[0], h = q[1];
        // The side's normal leans up by the slope: perpendicular to the line from rim to apex.
        const float len = std::sqrt(r * r + h * h);
        // For radius 3 and height 4 the length is 5 and the normal (0.8, 0.6). A cone of no size
        // falls back to a radial normal instead of dividing by zero.
        const float nr = len > 0 ? h / len : 1.0f, nu = len > 0 ? r / len : 0.0f;
        return Lathe({{0, h, nr, nu}, {r, 0, nr, nu, true}, {r, 0, 0, -1}, {0, 0, 0, -1}}, static_cast<int>(q[2]));
    }, p, std::move(coarse), std::move(tiny), std::move(medium), static_cast<int>(p[2]));
}

std::shared_ptr<const Mesh> Mesh::Disc(float radius, int segments) {
    const float p[] = {radius, static_cast<float>(std::max(3, segments))};
    return Cached(Key("disc", {p[0], p[1]}), [](const float* q) {
        // The upward normals alone make it face +Y, through the winding test in AddTriangle.
        return Lathe({{0, 0, 0, 1}, {q[0], 0, 0, 1}}, static_cast<int>(q[1]));
    }, p);
}

std::shared_ptr<const Mesh> Mesh::Ring(float innerRadius, float outerRadius, int segments) {
    const float p[] = {innerRadius, outerRadius, static_cast<float>(std::max(3, segments))};
    return Cached(Key("ring", {p[0], p[1], p[2]}), [](const float* q) {
        // An inner radius of 0 merges into one centre vertex, which gives a disc.
        return Lathe({{q[0], 0, 0, 1}, {q[1], 0, 0, 1}}, static_cast<int>(q[2]));
    }, p);
}

std::shared_ptr<const Mesh> Mesh::Quad(float width, float height) {
    const float p[] = {width, height};
    return Cached(Key("quad", {width, height}), [](const float* q) {
        Mesh m;
        // Up comes before right because Y x X is -Z, the side the quad must face.
        AddQuadFace(m, {}, {0, q[1] * 0.5f, 0}, {q[0] * 0.5f, 0, 0});
        return m;
    }, p);
}

}  // namespace bc
