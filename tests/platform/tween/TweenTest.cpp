#include "platform/graphics/Renderer.h"
#include "platform/tween/Tween.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bc;

namespace {
struct Body : Renderer {};
}  // namespace

TEST(Tween, MoveReachesEndAndCompletesOnce) {
    test::TestWorld world;
    Transform& t = world.Create("a").GetTransform();
    int completions = 0;
    tween::Move(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    world.StepSeconds(0.5);
    EXPECT_GT(t.Position().x, 5.0f) << "out-quad is past half way at half time";
    EXPECT_LT(t.Position().x, 10.0f);
    world.StepSeconds(0.6);
    EXPECT_EQ(t.Position(), Vector3(10, 0, 0));
    EXPECT_EQ(completions, 1);
    world.StepSeconds(1.0);
    EXPECT_EQ(completions, 1);
}

TEST(Tween, FromAppliesStartAtOnceAndDelayHoldsIt) {
    test::TestWorld world;
    Transform& t = world.Create("a").GetTransform();
    tween::Scale(t, Vector3::One(), 0.5f).From(Vector3::Zero()).Delay(0.25f).Ease(Ease::Linear);
    EXPECT_EQ(t.LocalScale(), Vector3::Zero()) << "applied at once";
    world.StepSeconds(0.2);
    EXPECT_EQ(t.LocalScale(), Vector3::Zero()) << "still in its delay";
    world.StepSeconds(0.3);  // 0.5 s in: half of the tween after the delay
    EXPECT_NEAR(t.LocalScale().x, 0.5f, 0.05f);
    world.StepSeconds(0.5);
    EXPECT_EQ(t.LocalScale(), Vector3::One());
}

TEST(Tween, KillStopsWithoutCompletingUnlessAsked) {
    test::TestWorld world;
    Transform& a = world.Create("a").GetTransform();
    Transform& b = world.Create("b").GetTransform();
    int completions = 0;
    tween::Move(a, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    tween::Move(b, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    world.StepSeconds(0.2);
    const Vector3 frozen = a.Position();
    tween::Kill(a);
    tween::Kill(b, true);
    world.StepSeconds(1.0);
    EXPECT_EQ(a.Position(), frozen);
    EXPECT_EQ(b.Position(), Vector3(10, 0, 0));
    EXPECT_EQ(completions, 1);
}

TEST(Tween, DeadTargetEndsSilently) {
    test::TestWorld world;
    GameObject& go = world.Create("a");
    int completions = 0;
    tween::Move(go.GetTransform(), {10, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    world.Step();
    Destroy(go);
    world.StepSeconds(1.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(world.GetEngine().Tweens().Count(), 0u);
}

TEST(Tween, JumpPeaksAtItsPowerAndLandsOnTheEnd) {
    test::TestWorld world;
    Transform& t = world.Create("a").GetTransform();
    tween::Jump(t, {4, 0, 0}, 2.0f, 1, 1.0f).Ease(Ease::Linear);
    float apex = 0.0f;
    while (world.Now() < 1.1) {
        world.Step();
        apex = std::max(apex, t.Position().y);
    }
    EXPECT_NEAR(apex, 2.0f, 0.01f);
    EXPECT_EQ(t.Position(), Vector3(4, 0, 0));
}

TEST(Tween, PunchScaleOscillatesAndEndsAtStart) {
    test::TestWorld world;
    Transform& t = world.Create("a").GetTransform();
    t.SetLocalScale({2, 2, 2});
    tween::PunchScale(t, {0.2f, 0, 0.2f}, 0.5f, 10, 1.0f);
    float maxX = 0.0f, minX = 10.0f;
    while (world.Now() < 0.6) {
        world.Step();
        maxX = std::max(maxX, t.LocalScale().x);
        minX = std::min(minX, t.LocalScale().x);
    }
    EXPECT_GT(maxX, 2.1f);
    EXPECT_LT(minX, 1.95f) << "elasticity 1 swings back past the start";
    EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
}

TEST(Tween, LocalRotateTakesTheShortWay) {
    // To Euler angles and to a rotation; the rotation's sign (q and -q) must not matter.
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        test::TestWorld world;
        Transform& t = world.Create("a").GetTransform();
        t.SetLocalEulerAngles({0, 350, 0});
        const Quaternion to = Quaternion::Euler(0, 10, 0);
        if (form == 0) tween::LocalRotate(t, Vector3{0, 10, 0}, 1.0f).Ease(Ease::Linear);
        if (form == 1) tween::LocalRotate(t, to, 1.0f).Ease(Ease::Linear);
        if (form == 2) tween::LocalRotate(t, Quaternion{-to.x, -to.y, -to.z, -to.w}, 1.0f).Ease(Ease::Linear);
        world.StepSeconds(0.5);
        // Half way the short way is 0 degrees, not 180.
        EXPECT_NEAR(std::abs(Quaternion::Dot(t.LocalRotation(), Quaternion::Identity())), 1.0f, 1e-5f);
    }
}

TEST(Tween, ColourChangesTheRenderersOwnMaterial) {
    test::TestWorld world;
    Body& a = world.Create("a").AddComponent<Body>();
    Body& b = world.Create("b").AddComponent<Body>();
    tween::Color(a, Color::Red(), 0.3f);
    world.StepSeconds(0.4);
    EXPECT_EQ(a.MaterialColor(), Color::Red());
    EXPECT_EQ(b.MaterialColor(), Color::White());
}

TEST(Ease, EndpointsAndDefaultOutQuad) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
}
