#include "platform/graphics/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace bc {
namespace {

using Key = std::tuple<long, long, long>;

// Positions welded to a 1e-4 grid: builders split vertices along hard edges and seams, but a
// closed surface must still be closed once coincident corners count as one.
Key Weld(Vector3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

struct Case {
    std::string name;
    std::function<std::shared_ptr<const Mesh>()> build;
    bool closed;
};

std::vector<Case> Cases() {
    return {
        {"Box", [] { return Mesh::Box({1.0f, 2.0f, 0.5f}); }, true},
        {"Sphere", [] { return Mesh::Sphere(0.7f, 12, 8); }, true},
        {"Cylinder", [] { return Mesh::Cylinder(0.4f, 1.5f, 10); }, true},
        {"Capsule", [] { return Mesh::Capsule(0.3f, 1.4f, 12); }, true},
        {"Cone", [] { return Mesh::Cone(0.5f, 1.0f, 9); }, true},
        // The four-sided tiny copies: an eight-faced sphere is the lathe's fewest rings.
        {"TinySphere", [] { return Mesh::Sphere(0.7f, 12, 8)->tiny; }, true},
        {"TinyCone", [] { return Mesh::Cone(0.5f, 1.0f, 9)->tiny; }, true},
        {"MediumSphere", [] { return Mesh::Sphere(0.7f, 12, 8)->medium; }, true},
        {"Disc", [] { return Mesh::Disc(0.5f, 16); }, false},
        {"Ring", [] { return Mesh::Ring(0.3f, 0.5f, 16); }, false},
        {"Quad", [] { return Mesh::Quad(1.0f, 2.0f); }, false},
    };
}

TEST(Mesh, ClosedShapesHaveEveryEdgeSharedOnceEachWay) {
    for (const Case& c : Cases()) {
        if (!c.closed) continue;
        SCOPED_TRACE(c.name);
        const auto mesh = c.build();
        ASSERT_GT(mesh->TriangleCount(), 0u);
        // A closed, consistently wound surface uses each directed edge exactly once, and its reverse
        // exactly once (by the neighbouring triangle).
        std::map<std::pair<Key, Key>, int> directed;
        for (size_t t = 0; t < mesh->indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const Key a = Weld(mesh->vertices[mesh->indices[t + k]].position);
                const Key b = Weld(mesh->vertices[mesh->indices[t + (k + 1) % 3]].position);
                ASSERT_NE(a, b) << "degenerate triangle " << t / 3;
                ++directed[{a, b}];
            }
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1);
            auto back = directed.find({edge.second, edge.first});
            EXPECT_TRUE(back != directed.end() && back->second == 1) << "open or flipped edge";
        }
    }
}

TEST(Mesh, RoundClosedShapesHaveACoarseCopyOfTheSameSize) {
    for (const Case& c : Cases()) {
        if (!c.closed || c.name == "Box" || c.name.starts_with("Tiny") || c.name.starts_with("Medium")) continue;
        SCOPED_TRACE(c.name);
        const auto mesh = c.build();
        ASSERT_TRUE(mesh->coarse);
        const Mesh& coarse = *mesh->coarse;
        EXPECT_LT(coarse.TriangleCount(), mesh->TriangleCount());
        EXPECT_FALSE(coarse.coarse) << "one level is enough";
        // Its corners lie on the fine shape's surface, so the extent only shrinks between them.
        for (int axis = 0; axis < 3; ++axis) {
            auto get = [axis](Vector3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
            EXPECT_LE(get(coarse.BoundsMax()), get(mesh->BoundsMax()) + 1e-5f);
            EXPECT_GT(get(coarse.BoundsMax()), 0.8f * get(mesh->BoundsMax()));
        }
    }
    // Nothing to save: boxes and shapes already at six segments.
    EXPECT_FALSE(Mesh::Box()->coarse);
    EXPECT_FALSE(Mesh::Sphere(0.5f, 6, 4)->coarse);
    EXPECT_FALSE(Mesh::Cone(0.5f, 1.0f, 6)->coarse);
}

TEST(Mesh, RoundShapesHaveAMediumCopyBetweenTheFineAndTheCoarseOne) {
    const struct {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        int segments;  // the medium copy's
    } cases[] = {
        {"sphere", Mesh::Sphere(0.7f, 12, 8), 8},
        {"cylinder", Mesh::Cylinder(0.4f, 1.5f, 10), 8},
        {"cone", Mesh::Cone(0.5f, 1.0f, 16), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh->medium);
        const Mesh& medium = *c.mesh->medium;
        EXPECT_EQ(medium.segments, c.segments);
        EXPECT_GT(medium.segments, c.mesh->coarse->segments);
        EXPECT_LT(medium.segments, c.mesh->segments);
        EXPECT_LT(medium.TriangleCount(), c.mesh->TriangleCount());
        EXPECT_GT(medium.TriangleCount(), c.mesh->coarse->TriangleCount());
        // The same shape: as tall, its corners on the fine shape's surface.
        EXPECT_NEAR(medium.BoundsMax().y - medium.BoundsMin().y, c.mesh->BoundsMax().y - c.mesh->BoundsMin().y, 1e-5f);
        EXPECT_LE(medium.BoundsMax().x, c.mesh->BoundsMax().x + 1e-5f);
        EXPECT_GT(medium.BoundsMax().x, 0.9f * c.mesh->BoundsMax().x);
    }
    // Nothing to save at eight sides or fewer.
    EXPECT_FALSE(Mesh::Sphere(0.5f, 8, 6)->medium);
    EXPECT_FALSE(Mesh::Box()->medium);
}

TEST(Mesh, RoundShapesHaveAFourSidedTinyCopyAsWideAsTheCircleOnAverage) {
    const struct {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        float radius;
        bool keepsHeight;  // a sphere widens every way
    } cases[] = {
        {"sphere", Mesh::Sphere(0.7f, 12, 8), 0.7f, false},
        {"six-sided sphere", Mesh::Sphere(0.5f, 6, 4), 0.5f, false},
        {"cylinder", Mesh::Cylinder(0.4f, 1.5f, 10), 0.4f, true},
        {"cone", Mesh::Cone(0.5f, 1.0f, 9), 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh->tiny);
        const Mesh& tiny = *c.mesh->tiny;
        const Mesh& coarse = c.mesh->coarse ? *c.mesh->coarse : *c.mesh;
        EXPECT_LT(tiny.TriangleCount(), coarse.TriangleCount());
        EXPECT_FALSE(tiny.tiny);
        // Corners at sqrt(pi / 2) of the radius: the square across them has the circle's area.
        float corner = 0.0f;
        for (const MeshVertex& v : tiny.vertices) corner = std::max(corner, std::hypot(v.position.x, v.position.z));
        EXPECT_NEAR(2.0f * corner * corner, 3.14159265f * c.radius * c.radius, 1e-4f);
        if (c.keepsHeight) {
            EXPECT_NEAR(tiny.BoundsMax().y - tiny.BoundsMin().y, c.mesh->BoundsMax().y - c.mesh->BoundsMin().y, 1e-5f);
        }
    }
    // Nothing to save: boxes, capsules and shapes already at four sides.
    EXPECT_FALSE(Mesh::Box()->tiny);
    EXPECT_FALSE(Mesh::Capsule(0.3f, 1.4f, 12)->tiny);
    EXPECT_FALSE(Mesh::Cylinder(0.4f, 1.5f, 4)->tiny);
}

TEST(Mesh, NormalsAreUnitAndAgreeWithWindingAndOutside) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.build();
        for (const MeshVertex& v : mesh->vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
        const Vector3 centre = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const MeshVertex& a = mesh->vertices[mesh->indices[t]];
            const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
            const MeshVertex& d = mesh->vertices[mesh->indices[t + 2]];
            const Vector3 face = Vector3::Cross(b.position - a.position, d.position - a.position).Normalized();
            for (const MeshVertex* v : {&a, &b, &d}) EXPECT_GT(Vector3::Dot(face, v->normal), 0.2f) << "triangle " << t / 3;
            // Convex closed shapes: every face looks away from the middle.
            if (c.closed) {
                const Vector3 mid = (a.position + b.position + d.position) / 3.0f;
                EXPECT_GT(Vector3::Dot(face, mid - centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
            }
        }
    }
}

TEST(Mesh, FlatShapesFaceTheirDocumentedSide) {
    EXPECT_EQ(Mesh::Disc()->vertices[0].normal, Vector3::Up());
    EXPECT_EQ(Mesh::Ring()->vertices[0].normal, Vector3::Up());
    EXPECT_EQ(Mesh::Quad()->vertices[0].normal, Vector3::Back());
}

TEST(Mesh, BuildersHonourSizesAndShareCachedMeshes) {
    const auto box = Mesh::Box({2.0f, 4.0f, 6.0f});
    EXPECT_EQ(box->BoundsMax(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box->BoundsMin(), Vector3(-1.0f, -2.0f, -3.0f));
    const auto capsule = Mesh::Capsule(0.5f, 3.0f);
    EXPECT_NEAR(capsule->BoundsMax().y, 1.5f, 1e-5f);
    EXPECT_NEAR(capsule->BoundsMin().y, -1.5f, 1e-5f);
    // A capsule shorter than its two caps is kept a sphere, not turned inside out.
    EXPECT_NEAR(Mesh::Capsule(0.5f, 0.2f)->BoundsMax().y, 0.5f, 1e-5f);
    const auto cone = Mesh::Cone(0.5f, 2.0f);
    EXPECT_NEAR(cone->BoundsMin().y, 0.0f, 1e-6f);
    EXPECT_NEAR(cone->BoundsMax().y, 2.0f, 1e-6f);

    EXPECT_EQ(Mesh::Box({2.0f, 4.0f, 6.0f}).get(), box.get());
    EXPECT_NE(Mesh::Box({2.0f, 4.0f, 6.5f}).get(), box.get());
    // Too few segments are raised to the smallest shape that still closes.
    EXPECT_GT(Mesh::Sphere(1.0f, 0, 0)->TriangleCount(), 0u);
}

TEST(Mesh, AppendOffsetsTheOtherMeshAndItsIndices) {
    Mesh m = *Mesh::Box();
    const size_t vertices = m.vertices.size();
    m.Append(*Mesh::Box(), {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.vertices.size(), 2 * vertices);
    EXPECT_EQ(m.BoundsMax().x, 5.5f);
    for (size_t i = m.indices.size() / 2; i < m.indices.size(); ++i) EXPECT_GE(m.indices[i], vertices);
}

}  // namespace
}  // namespace bc
