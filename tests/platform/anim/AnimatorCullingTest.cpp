#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Transform.h"
#include "platform/math/SameBits.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bc;
using bc::test::TestWorld;

namespace {

/// Unit -> Body -> ArmL, ArmR, with its animator and a journal of the events it heard.
struct Unit {
    GameObject* root = nullptr;
    Transform* armL = nullptr;
    Transform* armR = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> heard;
};

class Hearing : public Component {};

AnimatorControllerPtr FightController() {
    AnimationClipPtr idle = ClipBuilder("Idle", 1.0f)
                                .Loop()
                                .Move("Body/ArmL", {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}})
                                .Rotate("Body/ArmR", {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}})
                                .Event(0.5f, "Step")
                                .Build();
    AnimationClipPtr attack = ClipBuilder("Attack", 0.5f)
                                  .Move("Body/ArmL", {{0.0f, {2, 0, 0}}, {0.5f, {3, 0, 0}}})
                                  .Rotate("Body/ArmR", {{0.0f, {40, 0, 0}}, {0.5f, {80, 0, 0}}})
                                  .Event(0.25f, "Hit")
                                  .Build();
    AnimationClipPtr dead = ClipBuilder("Dead", 1.0f)
                                .Move("Body/ArmL", {{0.0f, {5, 0, 0}}, {1.0f, {6, 0, 0}}})
                                .Event(0.0f, "Fall")
                                .Build();
    return AnimatorControllerBuilder("fight")
        .Trigger("Attack").Trigger("Die")
        .State("Idle", idle)
        .State("Attack", attack)
        .State("Dead", dead)
        .AnyState("Dead").If("Die").Blend(0.3f)
        .Transition("Idle", "Attack").If("Attack").Blend(0.2f)
        .Transition("Attack", "Idle").ExitTime(1.0f).Blend(0.1f)
        .Build();
}

/// Two units with the same controller: one that culls its pose, one that always animates. The
/// camera (when there is one) sits at the origin looking along +Z; the culling one starts behind it.
struct Twins {
    explicit Twins(TestWorld& world, bool camera = true) {
        if (camera) world.Create("Camera").AddComponent<VirtualCamera>();
        const AnimatorControllerPtr controller = FightController();
        for (Unit* u : {&culled, &shown}) {
            world.Build([&](Scene& scene) {
                GameObject& root = scene.CreateObject(u == &culled ? "Culled" : "Shown");
                GameObject& body = scene.CreateObject("Body", &root.GetTransform());
                u->armL = &scene.CreateObject("ArmL", &body.GetTransform()).GetTransform();
                u->armR = &scene.CreateObject("ArmR", &body.GetTransform()).GetTransform();
                u->root = &root;
                u->animator = &root.AddComponent<Animator>();
            });
            u->animator->SetController(controller);
            Hearing& ear = u->root->AddComponent<Hearing>();
            for (const char* name : {"Step", "Hit", "Fall"})
                u->animator->Events().On(name, ear, [u, name, &world] {
                    u->heard.push_back(name + std::string(" at frame ") + std::to_string(world.GetEngine().FrameCount()));
                });
        }
        culled.animator->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
        culled.root->GetTransform().SetPosition({0, 0, -30});
        shown.root->GetTransform().SetPosition({0, 0, 30});
    }

    void Trigger(const char* name) {
        culled.animator->SetTrigger(name);
        shown.animator->SetTrigger(name);
    }

    /// The culled unit's bones hold exactly what the always-animated one's do.
    void ExpectSamePose() const {
        EXPECT_TRUE(SameBits(culled.armL->LocalPosition(), shown.armL->LocalPosition()));
        EXPECT_TRUE(SameBits(culled.armL->LocalRotation(), shown.armL->LocalRotation()));
        EXPECT_TRUE(SameBits(culled.armR->LocalPosition(), shown.armR->LocalPosition()));
        EXPECT_TRUE(SameBits(culled.armR->LocalRotation(), shown.armR->LocalRotation()));
    }

    Unit culled;
    Unit shown;
};

}  // namespace

TEST(AnimatorCulling, OutOfViewStatesAndEventsKeepTheirTimesAndNoBoneIsWritten) {
    TestWorld world;
    Twins twins(world);
    const Vector3 armLRest = twins.culled.armL->LocalPosition();
    const Quaternion armRRest = twins.culled.armR->LocalRotation();
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 20 || frame == 100) twins.Trigger("Attack");
        if (frame == 110) twins.Trigger("Die");  // during the fade into the second attack
        world.Step();
        const Animator& a = *twins.culled.animator;
        const Animator& b = *twins.shown.animator;
        ASSERT_EQ(a.CurrentStateName(), b.CurrentStateName()) << "frame " << frame;
        ASSERT_EQ(a.IsInTransition(), b.IsInTransition()) << "frame " << frame;
        ASSERT_TRUE(SameBits(a.NormalizedTime(), b.NormalizedTime())) << "frame " << frame;
        ASSERT_TRUE(a.PoseCulled());
        ASSERT_FALSE(b.PoseCulled());
    }
    EXPECT_TRUE(twins.culled.animator->IsInState("Dead"));
    EXPECT_EQ(twins.culled.heard, twins.shown.heard);
    EXPECT_EQ(twins.culled.heard.size(), 4u) << "Step, Hit, Step, Fall";
    EXPECT_TRUE(SameBits(twins.culled.armL->LocalPosition(), armLRest)) << "out of view, no bone is written";
    EXPECT_TRUE(SameBits(twins.culled.armR->LocalRotation(), armRRest));

    // The first frame back in view shows the pose of that moment.
    twins.culled.root->GetTransform().SetPosition({3, 0, 20});
    world.Step();
    EXPECT_FALSE(twins.culled.animator->PoseCulled());
    twins.ExpectSamePose();
}

// A transition taken during a fade holds the blend of that moment; taken out of view, the held
// blend must still be that moment's, or the unit coming into view during the next fade shows
// a pose it never had.
TEST(AnimatorCulling, AFadeInterruptedOutOfViewHoldsThatMomentsBlend) {
    TestWorld world;
    Twins twins(world);
    world.Step(10);
    twins.Trigger("Attack");
    world.Step(6);  // halfway into the 0.2 s fade
    twins.Trigger("Die");
    world.Step(6);  // a third into the 0.3 s fade to Dead, from the held blend
    ASSERT_TRUE(twins.culled.animator->IsInTransition());
    twins.culled.root->GetTransform().SetPosition({0, 0, 20});
    world.Step();
    ASSERT_TRUE(twins.culled.animator->IsInTransition());
    twins.ExpectSamePose();
    EXPECT_GT(twins.culled.armL->LocalPosition().x, 1.0f) << "the held blend is part Attack";
}

TEST(AnimatorCulling, WithoutACameraOrWithCullingOffEveryAnimatorPoses) {
    struct Case {
        const char* what;
        bool camera;
        bool cullingOn;
    };
    for (const Case c : {Case{"no camera", false, true}, Case{"culling switched off", true, false}}) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        Twins twins(world, c.camera);
        world.GetEngine().GetService<AnimationSystem>().SetCullUnseenPoses(c.cullingOn);
        world.Step(30);
        EXPECT_FALSE(twins.culled.animator->PoseCulled());
        twins.ExpectSamePose();
        EXPECT_NEAR(twins.culled.armL->LocalPosition().x, 0.5f, 0.02f);
    }
}
