#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace bc;

TEST(Vector3, EqualityAndNormaliseThresholds) {
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.001f));
    EXPECT_EQ(Vector3(0.000009f, 0, 0), Vector3::Zero()) << "squared length below 1e-10";
    EXPECT_EQ(Vector3(0.000009f, 0, 0).Normalized(), Vector3::Zero()) << "length at most 1e-5 normalises to zero";
    EXPECT_FLOAT_EQ(Vector3(0.00002f, 0, 0).Normalized().x, 1.0f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Z first, then X, then Y: +Z forward rotated by (x=90) points down, then by y=90 stays down.
    const Quaternion q = Quaternion::Euler(90, 90, 0);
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
        EXPECT_EQ(Quaternion::Euler(q.EulerAngles()), q) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Quaternion, LookRotationAndSlerp) {
    const Quaternion look = Quaternion::LookRotation({1, 0, 0});
    EXPECT_EQ(look * Vector3::Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(look * Vector3::Up(), Vector3(0, 1, 0));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation({0, 1, 0}) * Vector3::Forward(), Vector3(0, 1, 0)) << "looking straight up";
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), look, 2.0f), look) << "t is clamped to 1";
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), look, -1.0f), Quaternion::Identity());
    const Vector3 half = Quaternion::Slerp(Quaternion::Identity(), look, 0.5f) * Vector3::Forward();
    EXPECT_EQ(half, Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    Vector3 v{};
    Vector3 p{};
    const Vector3 target{10, 0, 0};
    for (int i = 0; i < 600; ++i) {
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

TEST(Transform, WorldQueriesAndInverseTransformsThroughParents) {
    test::TestWorld world;
    GameObject& parent = world.Create("parent", {10, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& child = world.Create("child", {}, &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = child.GetTransform();
    EXPECT_EQ(t.Position(), Vector3(12, 0, 0));
    EXPECT_EQ(t.Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(parent.GetTransform().InverseTransformPoint(t.Position()), Vector3(0, 0, 1));
    EXPECT_EQ(t.InverseTransformDirection({1, 0, 0}), Vector3(0, 0, 1)) << "rotation only";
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
    b.GetTransform().SetParent(nullptr, true);
    b.GetTransform().SetParent(&a.GetTransform(), false);
    EXPECT_EQ(b.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_NE(b.GetTransform().Position(), Vector3(1, 2, 3));
    // A cycle is refused.
    a.GetTransform().SetParent(&b.GetTransform());
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}
