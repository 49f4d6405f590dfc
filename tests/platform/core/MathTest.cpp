/*
 * Pins down the numeric behaviour of the vector, quaternion, float text, view volume and transform
 * code. Small cases with answers worked by hand come first, and vector comparisons there go
 * through the type's own approximate ==. The last Transform test works differently: it makes
 * random edits to a forest of nodes and compares the cached world values with ones recomputed from
 * local values by the Plain helpers. Those comparisons use SameValues, which has no tolerance, so
 * even a reordered multiplication in the cached path can fail it.
 */
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/ViewVolume.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace bc;

TEST(Vector3, EqualityAndNormaliseThresholds) {
    // Equality looks at the squared length of the difference: a gap of about 1e-6 squares to about
    // 1e-12 and counts as equal, while 0.001 squares to 1e-6 and does not.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.001f));
    EXPECT_EQ(Vector3(0.000009f, 0, 0), Vector3::Zero()) << "squared length below 1e-10";
    EXPECT_EQ(Vector3(0.000009f, 0, 0).Normalized(), Vector3::Zero()) << "length at most 1e-5 normalises to zero";
    EXPECT_FLOAT_EQ(Vector3(0.00002f, 0, 0).Normalized().x, 1.0f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Z first, then X, then Y: +Z forward rotated by (x=90) points down, then by y=90 stays down.
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    // The order shows in the result: were Y applied first, +Z would turn to +X, which the X turn
    // leaves alone, giving (1, 0, 0) instead.
    EXPECT_EQ(q * Vector3::Forward(), Vector3(0, -1, 0));
    const Quaternion r = Quaternion::Euler(0, 90, 90);
    // z=90 turns +X into +Y; y=90 leaves +Y alone.
    EXPECT_EQ(r * Vector3::Right(), Vector3(0, 1, 0));
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3(1, 0, 0));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {-45, 170, 5}, {89, 0, 0}, {0, 359, 0}};
    for (Vector3 e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        // Rotations are compared rather than angles, because different angle triples can describe
        // the same rotation, such as -45 and 315 degrees about X.
        EXPECT_EQ(Quaternion::Euler(q.EulerAngles()), q) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Quaternion, LookRotationAndSlerp) {
    const Quaternion look = Quaternion::LookRotation({1, 0, 0});
    EXPECT_EQ(look * Vector3::Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(look * Vector3::Up(), Vector3(0, 1, 0));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Straight up is parallel to the usual up vector, so roll has no natural answer here and only
    // the forward direction is checked.
    EXPECT_EQ(Quaternion::LookRotation({0, 1, 0}) * Vector3::Forward(), Vector3(0, 1, 0)) << "looking straight up";
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), look, 2.0f), look) << "t is clamped to 1";
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), look, -1.0f), Quaternion::Identity());
    // Halfway along a 90 degree turn is 45 degrees, where sine and cosine are both sqrt(0.5),
    // about 0.7071.
    const Vector3 half = Quaternion::Slerp(Quaternion::Identity(), look, 0.5f) * Vector3::Forward();
    EXPECT_EQ(half, Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    Vector3 v{};
    Vector3 p{};
    const Vector3 target{10, 0, 0};
    for (int i = 0; i < 600; ++i) {
        // The velocity in v is carried from call to call, so it must live outside the loop. 600
        // steps of 1/60 s make 10 s, over thirty times the 0.3 s smoothing time, and the limit is
        // checked at every step, not just at the end.
        p = Vector3::SmoothDamp(p, target, v, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(p.x, 10.0f + 1e-4f);
    }
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
}

TEST(Mathf, ShortestFloatText) {
    const std::pair<float, const char*> cases[] = {{150.0f, "150"}, {12.5f, "12.5"}, {0.0f, "0"}, {0.1f, "0.1"},
                                                   {-3.0f, "-3"},   {1.0f / 3.0f, "0.33333334"}};
    for (auto [value, text] : cases) EXPECT_EQ(Mathf::FloatToString(value), text);
}

// Counters show money and gems through this text: a large amount must read as an amount.
TEST(Mathf, WholeFloatsPrintEveryDigit) {
    // 8388607.5 is the largest float with a fractional part, since from 2^23 on neighbouring
    // floats are at least 1 apart. Near 123456789 they are 8 apart, so the nearest one held is
    // 123456792.
    const std::pair<float, const char*> cases[] = {
        {100000.0f, "100000"},       {200000.0f, "200000"},       {1000000.0f, "1000000"},
        {16777216.0f, "16777216"},   {-250000.0f, "-250000"},     {8388607.5f, "8388607.5"},
        // Beyond 2^24 a float holds only some integers; the text is the one it holds.
        {16777217.0f, "16777216"},   {123456789.0f, "123456792"}, {1e10f, "10000000000"},
        {3.0e38f, "300000000549775575777803994281145270272"},
    };
    for (auto [value, text] : cases) {
        SCOPED_TRACE(text);
        const std::string out = Mathf::FloatToString(value);
        EXPECT_EQ(out, text);
        EXPECT_EQ(std::strtof(out.c_str(), nullptr), value) << "reads back as the same float";
    }
}

TEST(ViewVolume, SpheresInsideTouchingAndOutsideEachPlane) {
    // 90 degrees high and twice as wide: at 5 m ahead the view spans 5 m up and 10 m to a side.
    const ViewVolume ahead = ViewVolume::Perspective({0, 0, 0}, Quaternion::Identity(), 90.0f, 2.0f, 1.0f, 10.0f);
    // Turned to look along +X from (0, 0, 100).
    const ViewVolume turned = ViewVolume::Perspective({0, 0, 100}, Quaternion::Euler(0, 90, 0), 90.0f, 2.0f, 1.0f, 10.0f);
    // Each case refers to one of the two volumes above without copying it. Distances are measured
    // square to the slanted planes: (-10.5, 0, 5) is 0.5 m past the side edge but only 0.5 /
    // sqrt(5), about 0.22 m, from the plane, so radius 0.1 misses and 0.5 touches.
    const struct {
        const ViewVolume& view;
        Vector3 centre;
        float radius;
        bool touches;
    } cases[] = {
        {ahead, {0, 0, 5}, 0.0f, true},     {ahead, {0, 0, -5}, 1.0f, false},   // behind the eye
        {ahead, {0, 0, 0.5f}, 0.1f, false}, {ahead, {0, 0, 0.5f}, 0.6f, true},  // near plane
        {ahead, {0, 0, 12}, 1.0f, false},   {ahead, {0, 0, 12}, 2.5f, true},    // far plane
        {ahead, {9.5f, 0, 5}, 0.1f, true},  {ahead, {-10.5f, 0, 5}, 0.1f, false}, {ahead, {-10.5f, 0, 5}, 0.5f, true},
        {ahead, {0, 4.5f, 5}, 0.1f, true},  {ahead, {0, -5.5f, 5}, 0.1f, false},  {ahead, {0, -5.5f, 5}, 0.5f, true},
        {ahead, {0, 8, 5}, 0.1f, false},    // as far up as the view is wide: the aspect is width over height
        {turned, {5, 0, 100}, 0.0f, true},  {turned, {0, 0, 105}, 0.5f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.view.Touches(c.centre, c.radius), c.touches)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
}

TEST(Transform, WorldQueriesAndInverseTransformsThroughParents) {
    test::TestWorld world;
    GameObject& parent = world.Create("parent", {10, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& child = world.Create("child", {}, &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = child.GetTransform();
    // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the 90 degree yaw
    // makes it (2, 0, 0), and the parent's position gives (12, 0, 0).
    EXPECT_EQ(t.Position(), Vector3(12, 0, 0));
    EXPECT_EQ(t.Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(parent.GetTransform().InverseTransformPoint(t.Position()), Vector3(0, 0, 1));
    EXPECT_EQ(t.InverseTransformDirection({1, 0, 0}), Vector3(0, 0, 1)) << "rotation only";
    // The yaw is undone first, giving (0, 0, 2), then the scale of 2 is divided out. The parent's
    // position plays no part, unlike in InverseTransformPoint.
    EXPECT_EQ(parent.GetTransform().InverseTransformVector({2, 0, 0}), Vector3(0, 0, 1)) << "with inverse scale";
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalValues) {
    test::TestWorld world;
    GameObject& a = world.Create("a", {5, 0, 0});
    a.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject& b = world.Create("b", {1, 2, 3});
    b.GetTransform().SetParent(&a.GetTransform(), true);
    EXPECT_EQ(b.GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(b.GetTransform().Rotation() * Vector3::Forward(), Vector3(0, 0, 1));
    // Detaching with the world pose kept makes the local position (1, 2, 3) again. Attaching with
    // local values kept then moves the object: the yaw turns (1, 2, 3) into (3, 2, -1), and the
    // parent's offset puts it at (8, 2, -1).
    b.GetTransform().SetParent(nullptr, true);
    b.GetTransform().SetParent(&a.GetTransform(), false);
    EXPECT_EQ(b.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_NE(b.GetTransform().Position(), Vector3(1, 2, 3));
    // A cycle is refused.
    a.GetTransform().SetParent(&b.GetTransform());
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

namespace {

// World values by their plain definitions, from the local values alone: the cached ones must
// match them bit for bit, or fights would play out differently.
Quaternion PlainRotation(const Transform& t) {
    // Normalising at every level is part of the definition: doing it once at the end could change
    // the last bits and break the exact comparison.
    return t.Parent() ? (PlainRotation(*t.Parent()) * t.LocalRotation()).Normalized() : t.LocalRotation();
}
Vector3 PlainScale(const Transform& t) {
    return t.Parent() ? Vector3::Scale(PlainScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}
Vector3 PlainPosition(const Transform& t) {
    Vector3 p = t.LocalPosition();
    // Each pass takes p from the space of a into that of its parent, ending in world space at the
    // root. It applies the ancestors' local rotations one by one instead of a combined world
    // rotation, which would round differently.
    for (const Transform* a = t.Parent(); a; a = a->Parent()) p = a->LocalRotation() * Vector3::Scale(a->LocalScale(), p) + a->LocalPosition();
    return p;
}
// Component by component (unlike the vectors' own approximate ==).
bool SameValues(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// A quaternion and its negation are the same rotation but count as different here.
bool SameValues(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

TEST(Transform, CachedWorldValuesFollowEveryChangeAboveThem) {
    // Random edits and reads over a small forest (one chain ten deep), reading only some values
    // between edits so that stale and fresh values sit side by side in every arrangement.
    test::TestWorld world;
    std::vector<Transform*> nodes;
    for (int i = 0; i < 14; ++i) {
        // Nodes 0 and 4 start as roots, 1 to 3 chain under 0 and 5 to 9 under 4. Nodes 10 to 13
        // hang off nodes 2 to 5, so one edit has several branches to reach.
        Transform* parent = i == 0 || i == 4 ? nullptr : i < 10 ? nodes.back() : nodes[size_t(i - 8)];
        nodes.push_back(&world.Create("n" + std::to_string(i), {float(i), 0.5f, -1.0f}, parent).GetTransform());
    }
    struct Seen {
        bool read = false;
        uint32_t version = 0;
        Vector3 position, scale;
        Quaternion rotation;
    };
    std::vector<Seen> seen(nodes.size());
    // The fixed seed lets a failing step be replayed with the same build.
    std::mt19937 rng(7);
    auto pick = [&] { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)]; };
    auto value = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int step = 0; step < 3000; ++step) {
        Transform& t = *pick();
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
            case 0: t.SetLocalPosition({value(-3, 3), value(-3, 3), value(-3, 3)}); break;
            case 1: t.SetLocalRotation(Quaternion::Euler(value(0, 360), value(0, 360), value(0, 360))); break;
            case 2: t.SetLocalScale({value(0.5f, 2), value(0.5f, 2), value(0.5f, 2)}); break;
            case 3: t.SetPosition({value(-3, 3), value(-3, 3), value(-3, 3)}); break;
            case 4: t.SetRotation(Quaternion::Euler(0, value(0, 360), 0)); break;
            // The pick may be t itself or one of its descendants. The Plain helpers climb until
            // Parent() is null, so a cycle that got through would keep them from ever finishing.
            case 5: t.SetParent(rng() % 4 == 0 ? nullptr : pick(), rng() % 2 == 0); break;  // cycles are refused
            case 6: t.SetLocalPosition(t.LocalPosition()); break;  // the same value: nothing moves
            default: break;  // reads only
        }
        for (int k = 0; k < 3; ++k) {
            const size_t i = std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng);
            const Transform& r = *nodes[i];
            SCOPED_TRACE("step " + std::to_string(step) + ", node " + std::to_string(i));
            // Taken before any world value is read, so the version has to report a move by itself,
            // without a read to refresh it first.
            const uint32_t version = r.PoseVersion();
            // One value, or all three: reading one brings the others' bookkeeping along.
            const int which = std::uniform_int_distribution<int>(0, 3)(rng);
            const bool all = which == 3;
            // The short circuit matters: a value that was not chosen is never asked of the
            // transform, so its cache may stay stale for later steps.
            ASSERT_TRUE(!(all || which == 0) || SameValues(r.Position(), PlainPosition(r)));
            ASSERT_TRUE(!(all || which == 1) || SameValues(r.Rotation(), PlainRotation(r)));
            ASSERT_TRUE(!(all || which == 2) || SameValues(r.LossyScale(), PlainScale(r)));
            const Vector3 p = PlainPosition(r), s = PlainScale(r);
            const Quaternion q = PlainRotation(r);
            Seen& last = seen[i];
            // The check runs one way only: a move must change the version, but a new version
            // without a move is accepted.
            if (last.read && !(SameValues(p, last.position) && SameValues(q, last.rotation) && SameValues(s, last.scale))) {
                ASSERT_NE(version, last.version) << "moved, yet the version says it did not";
            }
            last = {true, r.PoseVersion(), p, s, q};
        }
    }
}
