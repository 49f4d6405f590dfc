/*
 * Holds one piece of local geometry, box or triangle list, and turns it into world-space triangles
 * on request. Each setter stores its value and ends in MarkDirty, which reaches the NavWorld
 * service only while the source is registered; changes made earlier simply wait in the fields
 * until OnEnable adds the source.
 */
#include "platform/nav/NavMeshSource.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavWorld.h"

#include <algorithm>
#include <utility>

namespace bc {

void NavMeshSource::SetKind(NavMeshSourceKind kind) {
    _kind = kind;
    MarkDirty();
}

void NavMeshSource::SetBox(Vector3 center, Vector3 size) {
    _isBox = true;
    _center = center;
    _size = size;
    _vertices.clear();
    _indices.clear();
    MarkDirty();
}

void NavMeshSource::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    _isBox = false;
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    MarkDirty();
}

void NavMeshSource::SetArea(int area) {
    // Out-of-range areas are pulled to the nearest end: 20 becomes 15, -1 becomes 0.
    _area = std::clamp(area, 0, 15);
    MarkDirty();
}

void NavMeshSource::MarkDirty() {
    if (!_registered || !Engine::HasCurrent()) return;
    Engine::Current().GetService<NavWorld>().RefreshSource(*this);
}

std::vector<Vector3> NavMeshSource::WorldTriangles() const {
    const Transform& t = GetTransform();
    std::vector<Vector3> out;
    if (_isBox) {
        const Vector3 h = _size * 0.5f;
        Vector3 c[8];
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{_center.x + ((i & 1) ? h.x : -h.x), _center.y + ((i & 2) ? h.y : -h.y),
                                _center.z + ((i & 4) ? h.z : -h.z)};
            // Bits 0, 1 and 2 of i choose the x, y and z sides: for a size of (2, 2, 2) centred at
            // the origin, i = 5 gives local (1, -1, 1).
            c[i] = t.TransformPoint(local);
        }
        // Faces wound so that their normals point out of the box (the top one up).
        static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            // Splits each quad along its first diagonal: {2, 6, 7, 3} becomes 2-6-7 and 2-7-3, so
            // a box yields 36 points.
            for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) out.push_back(c[k]);
        }
        return out;
    }
    const int n = static_cast<int>(_vertices.size());
    // Leftover indices that do not fill a triangle are ignored: with 7 indices the loop runs for i
    // = 0 and 3.
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const int a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        // One bad index drops the whole triangle, which keeps the output a multiple of three
        // points.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        out.push_back(t.TransformPoint(_vertices[static_cast<size_t>(a)]));
        out.push_back(t.TransformPoint(_vertices[static_cast<size_t>(b)]));
        out.push_back(t.TransformPoint(_vertices[static_cast<size_t>(c)]));
    }
    return out;
}

void NavMeshSource::OnEnable() {
    _registered = true;
    Engine::Current().GetService<NavWorld>().AddSource(*this);
}

void NavMeshSource::OnDisable() {
    // A source that is not registered has nothing to remove, so a repeated disable ends here.
    if (!_registered) return;
    _registered = false;
    if (NavWorld* world = Engine::Current().FindService<NavWorld>()) world->RemoveSource(*this);
}

}  // namespace bc
