#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/math/SameBits.h"
#include "platform/tween/Tween.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace bc;

namespace {
struct Body : Renderer {};

bool SameColour(Color a, Color b) { return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a); }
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

// A completion kills tweens before and after it and starts one, in a frame where a tween ahead of
// it ended as well.
TEST(Tween, ACompletionMayKillAndStartTweens) {
    test::TestWorld world;
    Transform& ended = world.Create("ended").GetTransform();
    Transform& before = world.Create("before").GetTransform();
    Transform& done = world.Create("done").GetTransform();
    Transform& after = world.Create("after").GetTransform();
    Transform& started = world.Create("started").GetTransform();
    tween::Move(ended, {1, 0, 0}, 0.1f);
    tween::Move(before, {10, 0, 0}, 1.0f);
    tween::Move(done, {1, 0, 0}, 0.1f).OnComplete([&] {
        tween::Kill(before);
        tween::Kill(after);
        tween::Move(started, {5, 0, 0}, 0.1f);
    });
    tween::Move(after, {10, 0, 0}, 1.0f);
    world.StepSeconds(0.11);
    const Vector3 stoppedBefore = before.Position(), stoppedAfter = after.Position();
    world.StepSeconds(0.5);
    EXPECT_EQ(ended.Position(), Vector3(1, 0, 0));
    EXPECT_EQ(before.Position(), stoppedBefore);
    EXPECT_EQ(after.Position(), stoppedAfter);
    EXPECT_EQ(started.Position(), Vector3(5, 0, 0));
    EXPECT_EQ(world.GetEngine().Tweens().Count(), 0u);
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

// Two alike sets of parts, one flashed by a colour tween per part (the fade back hung on the first
// part's), the other by one tween of all parts per flash: the flashes overlap (later ones win while
// they run, a shorter later one hands back to the earlier, a delayed earlier one begins under a
// later one), a part may be in a flash twice, game code sets a colour during a flash, and every
// frame both sets must hold the same bits.
TEST(MaterialColorsTween, GivesTheColoursOfOneTweenPerPart) {
    test::TestWorld world;
    constexpr int Parts = 5;
    std::vector<Renderer*> single, grouped;
    std::vector<Color> own;
    for (int i = 0; i < Parts; ++i) {
        own.push_back(Color(0.1f * float(i), 0.5f, 1.0f - 0.15f * float(i), 0.9f));
        for (auto* set : {&single, &grouped}) {
            GameObject& go = world.Create("part");
            Renderer* r = nullptr;
            if (i == Parts - 1) {  // a body of parts of its own: its colour is set through it
                auto& skinned = world.Create("body").AddComponent<SkinnedMeshRenderer>();
                skinned.AddPart(go.AddComponent<MeshRenderer>());
                r = &skinned;
            } else {
                r = &go.AddComponent<Body>();
            }
            r->SetMaterialColor(own.back());
            set->push_back(r);
        }
    }
    struct Flash {
        int frame;
        Color to;
        float delay;
        Ease ease;
        float seconds;
        bool twice;  // the first part once more at the end, to blue
    };
    const auto flashSingle = [&](const Flash& f) {
        for (int i = 0; i < Parts; ++i) {
            ValueTween<Color>& t = tween::Color(*single[i], f.to, f.seconds).Delay(f.delay).Ease(f.ease);
            if (i == 0)
                t.OnComplete([&, f] {
                    for (int j = 0; j < Parts; ++j) tween::Color(*single[j], own[j], f.seconds).Ease(f.ease);
                });
        }
        if (f.twice) tween::Color(*single[0], Color(0.1f, 0.2f, 1.0f), f.seconds).Delay(f.delay).Ease(f.ease);
    };
    const auto flashGrouped = [&](const Flash& f) {
        MaterialColorsTween& t = tween::Colors(f.seconds).Delay(f.delay).Ease(f.ease);
        for (Renderer* r : grouped) t.Add(*r, f.to);
        if (f.twice) t.Add(*grouped[0], Color(0.1f, 0.2f, 1.0f));
        t.OnComplete([&, f] {
            MaterialColorsTween& back = tween::Colors(f.seconds).Ease(f.ease);
            for (int j = 0; j < Parts; ++j) back.Add(*grouped[j], own[j]);
        });
    };
    const Flash flashes[] = {
        {0, Color::White(), 0.0f, Ease::OutQuad, 0.3f, false},
        {4, Color::Red(), 0.0f, Ease::OutQuad, 0.1f, false},  // over the first, ends before it
        {7, Color(1.0f, 0.9f, 0.2f), 0.05f, Ease::InOutSine, 0.3f, true},
        {8, Color(0.2f, 0.3f, 0.9f), 0.0f, Ease::OutCubic, 0.2f, false},  // begins before the one above
        {19, Color::White(), 0.0f, Ease::OutQuad, 0.3f, true},  // over the fades back
        {50, Color::Green(), 0.1f, Ease::Linear, 0.3f, false},
    };
    // Game code setting a colour: it shows until the running flashes' next frame.
    const struct {
        int frame;
        int part;
        Color color;
    } writes[] = {{10, 1, Color::Black()}, {30, 0, Color(0.3f, 0.6f, 0.1f)}, {52, 2, Color::Red()}};
    const auto expectSame = [&](int frame) {
        for (int i = 0; i < Parts; ++i)
            ASSERT_TRUE(SameColour(single[i]->MaterialColor(), grouped[i]->MaterialColor()))
                << "frame " << frame << ", part " << i;
    };
    bool moved = false;
    for (int frame = 0; frame < 100; ++frame) {
        for (const Flash& f : flashes) {
            if (f.frame != frame) continue;
            flashSingle(f);
            flashGrouped(f);
        }
        for (const auto& w : writes) {
            if (w.frame != frame) continue;
            single[w.part]->SetMaterialColor(w.color);
            grouped[w.part]->SetMaterialColor(w.color);
            ASSERT_NO_FATAL_FAILURE(expectSame(frame));
        }
        world.Step();
        ASSERT_NO_FATAL_FAILURE(expectSame(frame));
        for (int i = 0; i < Parts; ++i) moved = moved || !SameColour(grouped[i]->MaterialColor(), own[i]);
    }
    EXPECT_TRUE(moved);
    for (int i = 0; i < Parts; ++i) EXPECT_TRUE(SameColour(grouped[i]->MaterialColor(), own[i])) << i;
    EXPECT_EQ(world.GetEngine().Tweens().Count(), 0u);
}

// A part whose renderer is destroyed or killed ends alone; the tween completes once, or silently
// when no part is left to reach its end.
TEST(MaterialColorsTween, PartsEndOnTheirOwnAndTheRestGoesOn) {
    struct Case {
        const char* name;
        bool keepFirst;  // the first part runs to the end
        int completions;
    } cases[] = {
        {"one part left runs to the end", true, 1},
        {"every part destroyed or killed", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        std::vector<Body*> parts;
        for (int i = 0; i < 4; ++i) parts.push_back(&world.Create("part").AddComponent<Body>());
        int completions = 0;
        MaterialColorsTween& flash = tween::Colors(0.3f).Ease(Ease::Linear).OnComplete([&] { ++completions; });
        for (Body* b : parts) flash.Add(*b, Color::Red());
        world.StepSeconds(0.1);
        Destroy(parts[1]->GetGameObject());
        tween::Kill(*parts[2]);
        const Color frozen = parts[2]->MaterialColor();
        tween::Kill(*parts[3], true);
        EXPECT_EQ(parts[3]->MaterialColor(), Color::Red()) << "killed with complete: at its end at once";
        parts[3]->SetMaterialColor(Color::Green());  // no longer driven
        if (!c.keepFirst) tween::Kill(*parts[0]);
        const Color first = parts[0]->MaterialColor();
        world.StepSeconds(0.5);
        EXPECT_EQ(parts[0]->MaterialColor(), c.keepFirst ? Color::Red() : first);
        EXPECT_EQ(parts[2]->MaterialColor(), frozen);
        EXPECT_EQ(parts[3]->MaterialColor(), Color::Green());
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(world.GetEngine().Tweens().Count(), 0u);
    }
}

TEST(Ease, EndpointsAndDefaultOutQuad) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
}
