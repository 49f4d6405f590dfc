/*
 * Checks FacingTriangles against a slower reckoning of the same answer. TrianglePlanes turns a
 * mesh into one plane per triangle, in index order, and FacingTriangles marks in keep the planes
 * that face the viewer under a model matrix. WorldFacing moves the corners themselves and judges
 * by their winding, so keep[t] and expected[t] speak of the same triangle. The viewer's w picks
 * its kind: 1 for an eye at a point, 0 for a direction towards a viewer.
 */
#include "platform/graphics/FacingTriangles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace bc {
namespace {

glm::vec3 At(const Mesh& mesh, uint32_t i) {
    const Vector3 p = mesh.vertices[i].position;
    return {p.x, p.y, p.z};
}

// The triangles' facing worked out the plain way: corners moved into the world, the normal from
// their winding, against the way to the viewer. Returns -1 for a triangle too close to edge-on to
// call.
std::vector<int> WorldFacing(const Mesh& mesh, const glm::mat4& model, const glm::vec4& viewer) {
    std::vector<int> facing;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 a = glm::vec3(model * glm::vec4(At(mesh, mesh.indices[t]), 1.0f));
        const glm::vec3 b = glm::vec3(model * glm::vec4(At(mesh, mesh.indices[t + 1]), 1.0f));
        const glm::vec3 c = glm::vec3(model * glm::vec4(At(mesh, mesh.indices[t + 2]), 1.0f));
        // A mirroring model reverses the winding, so n then points into the shape and the
        // triangles on its far side count as facing.
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Any corner would do as the start: the three lie in one plane, so n gives the same dot
        // product from each.
        const glm::vec3 toViewer = viewer.w > 0.5f ? glm::vec3(viewer) - a : glm::vec3(viewer);
        const float d = glm::dot(n, toViewer);
        // Scaling by both lengths makes this a bound on the cosine, whatever the triangle's size.
        // A triangle of exactly no area has n = 0, and as 0 < 0 is false it comes out as 0, not
        // -1.
        facing.push_back(std::fabs(d) < 1e-4f * glm::length(n) * glm::length(toViewer) ? -1 : d > 0.0f ? 1 : 0);
    }
    return facing;
}

TEST(FacingTriangles, AgreeWithTheWorldSpaceWindingUnderAnyModel) {
    const glm::mat4 id(1.0f);
    const glm::mat4 turned = glm::rotate(glm::translate(id, {3.0f, -1.0f, 7.0f}), 0.7f, glm::normalize(glm::vec3(1, 2, -1)));
    const struct {
        std::string name;
        glm::mat4 model;
    } models[] = {
        {"identity", id},
        {"turned and moved", turned},
        {"stretched unevenly", glm::scale(turned, {0.3f, 2.5f, 1.2f})},
        {"mirrored", glm::scale(turned, {-1.0f, 1.0f, 1.0f})},
        {"flattened", glm::scale(turned, {1.0f, 0.0f, 1.0f})},
    };
    const glm::vec4 viewers[] = {{0, 12, -15, 1}, {4, -6, 7.5f, 1}, {-20, 3, 30, 1}, {0.3f, 0.8f, -0.5f, 0}, {-0.6f, -0.2f, 0.7f, 0}};
    const std::shared_ptr<const Mesh> meshes[] = {Mesh::Box({0.6f, 0.7f, 0.4f}), Mesh::Sphere(0.25f, 12, 6),
                                                  Mesh::Cylinder(0.1f, 0.8f, 8), Mesh::Cone(0.3f, 0.5f, 10)};
    for (const auto& [name, model] : models)
        for (const glm::vec4& viewer : viewers)
            for (const auto& mesh : meshes) {
                const std::vector<glm::vec4> planes = TrianglePlanes(*mesh);
                ASSERT_EQ(planes.size(), mesh->TriangleCount());
                // Filled with 2, which is neither answer, so a slot left unwritten fails the
                // comparison or the sum.
                std::vector<uint8_t> keep(planes.size(), 2);
                const size_t kept = FacingTriangles(glm::value_ptr(model), planes, viewer, keep.data());
                const std::vector<int> expected = WorldFacing(*mesh, model, viewer);
                size_t count = 0;
                for (size_t t = 0; t < planes.size(); ++t) {
                    count += keep[t];
                    if (expected[t] >= 0) {
                        EXPECT_EQ(keep[t], expected[t]) << name << ", triangle " << t;
                    }
                }
                // The sum takes in the edge-on triangles skipped above: their flag may go either
                // way, but the returned count must match it.
                EXPECT_EQ(kept, count) << name;
            }
}

TEST(FacingTriangles, ABoxSeenFromOffACornerShowsThreeFaces) {
    const auto box = Mesh::Box();
    const std::vector<glm::vec4> planes = TrianglePlanes(*box);
    std::vector<uint8_t> keep(planes.size());
    const glm::mat4 id(1.0f);
    // The box reaches 0.5 each way, so this eye is beyond its +x, +y and -z faces only: three
    // faces of two triangles, 6.
    EXPECT_EQ(FacingTriangles(glm::value_ptr(id), planes, {2, 3, -4, 1}, keep.data()), 6u);
    // From inside, nothing faces the eye; a box shrunk to nothing shows nothing either.
    EXPECT_EQ(FacingTriangles(glm::value_ptr(id), planes, {0.1f, 0, 0, 1}, keep.data()), 0u);
    const glm::mat4 gone = glm::scale(id, glm::vec3(0.0f));
    EXPECT_EQ(FacingTriangles(glm::value_ptr(gone), planes, {2, 3, -4, 1}, keep.data()), 0u);
}

}  // namespace
}  // namespace bc
