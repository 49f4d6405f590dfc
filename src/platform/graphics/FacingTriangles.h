#pragma once

#include "platform/graphics/Mesh.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bc {

/// Each triangle's plane in the mesh's own space: (Cross(b - a, c - a), its dot with a).
inline std::vector<glm::vec4> TrianglePlanes(const Mesh& mesh) {
    std::vector<glm::vec4> planes;
    planes.reserve(mesh.indices.size() / 3);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                      c = mesh.vertices[mesh.indices[t + 2]].position;
        const Vector3 n = Vector3::Cross(b - a, c - a);
        planes.emplace_back(n.x, n.y, n.z, Vector3::Dot(n, a));
    }
    return planes;
}

/// Which triangles of a mesh under the column-major affine `model` turn their front (see Mesh) to
/// `viewer`: a point (w = 1) or, for an orthographic view, the direction towards the viewer
/// (w = 0). Worked out in the mesh's own space from its `planes` (TrianglePlanes): with A the
/// adjugate of the model's 3x3 part and t its translation, the world triangle's normal is A^T n,
/// so it faces the viewer when n . A (viewer - w t) > w det (n . a). That is the world-space test
/// for any scale, mirrored or flattened ones too. Writes 1 for each front-facing triangle and 0
/// for the others into `keep` (room for planes.size()); returns how many face the viewer.
inline size_t FacingTriangles(const float* model, const std::vector<glm::vec4>& planes, const glm::vec4& viewer,
                              uint8_t* keep) {
    const float* m = model;
    const glm::vec3 a0(m[0], m[1], m[2]), a1(m[4], m[5], m[6]), a2(m[8], m[9], m[10]);
    // The adjugate's rows are the cross products of the columns.
    const glm::vec3 r0 = glm::cross(a1, a2), r1 = glm::cross(a2, a0), r2 = glm::cross(a0, a1);
    const float det = glm::dot(a0, r0);
    const glm::vec3 e = glm::vec3(viewer) - viewer.w * glm::vec3(m[12], m[13], m[14]);
    const glm::vec3 v(glm::dot(r0, e), glm::dot(r1, e), glm::dot(r2, e));
    const float wd = viewer.w * det;
    size_t kept = 0;
    for (size_t t = 0; t < planes.size(); ++t) {
        const glm::vec4& p = planes[t];
        const bool front = p.x * v.x + p.y * v.y + p.z * v.z > wd * p.w;
        keep[t] = front ? 1 : 0;
        kept += front ? 1 : 0;
    }
    return kept;
}

}  // namespace bc
