#include "support/game/NecromancyFixture.h"
#include "necromancy/Showcase.h"
#include "platform/core/Debug.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

AnimatorControllerPtr TriggersOnly() {
    AnimatorControllerBuilder b("ShowcaseTest");
    b.Trigger("Resurrect").Trigger("GetSword").Trigger("Fall");
    b.State("Idle", ClipBuilder("Idle", 1.0f).Loop().Build());
    return b.Build();
}

void Press(TestWorld& world, Key key) {
    Input::SetKey(key, true);
    world.Step();
    Input::SetKey(key, false);
}

/// A builder with `bones` loose bones under its assembly and `poses` poses, each pose 1 m up
/// and turned 90 degrees; the finished skeleton hidden.
struct Heap {
    Heap(TestWorld& world, const char* name, int bones, int poses) {
        world.Build([&](Scene&) {
            GameObject& root = world.Create(name);
            builder = &root.AddComponent<SkeletonBuilder>();
            assembly = &world.Create("Assembly", {}, &root.GetTransform());
            skeleton = &world.Create("Skeleton", {}, &root.GetTransform());
            animator = &skeleton->AddComponent<Animator>();
            animator->SetController(TriggersOnly());
            SkeletonBuilder::Config c;
            for (int i = 0; i < bones; ++i)
                c.bones.push_back(&world.Create("Bone", {float(i), 0, 0}, &assembly->GetTransform()).GetTransform());
            for (int i = 0; i < poses; ++i) {
                Transform& pose = world.Create("Pose", {float(i), 1, 0}, &assembly->GetTransform()).GetTransform();
                pose.SetLocalRotation(Quaternion::Euler(0, 90, 0));
                c.boneEndPositionPoints.push_back(&pose);
            }
            c.assemblySkeleton = assembly;
            c.skeleton = skeleton;
            c.animatorSkeleton = animator;
            builder->Configure(c);
            bonesList = c.bones;
            skeleton->SetActive(false);
        });
    }
    bool Built() const { return !assembly->ActiveSelf() && skeleton->ActiveSelf(); }

    SkeletonBuilder* builder = nullptr;
    GameObject* assembly = nullptr;
    GameObject* skeleton = nullptr;
    Animator* animator = nullptr;
    std::vector<Transform*> bonesList;
};

// Space: "Resurrect" at once, the first heap and the third's sword at 0.5 s, the second heap at
// 1 s; each assembly takes a second, and its bones end exactly on their poses.
TEST(FinalAction, SpaceRaisesTheFigureThenBuildsTheFirstAndSecondSkeletonHalfASecondApart) {
    TestWorld world;
    Heap first(world, "First", 3, 3), second(world, "Second", 2, 2), third(world, "Third", 1, 1);
    Animator* figure = nullptr;
    FinalAction* action = nullptr;
    world.Build([&](Scene&) {
        GameObject& go = world.Create("Figure");
        figure = &go.AddComponent<Animator>();
        figure->SetController(TriggersOnly());
        action = &go.AddComponent<FinalAction>();
        action->Configure({.skeletons = {first.builder, second.builder, third.builder}, .playerAnimator = figure});
    });
    world.Step();
    Press(world, Key::Space);
    EXPECT_TRUE(figure->GetBool("Resurrect"));
    EXPECT_FALSE(third.animator->GetBool("GetSword"));
    world.StepSeconds(0.52);
    EXPECT_TRUE(third.animator->GetBool("GetSword"));
    EXPECT_FALSE(third.Built());  // the third only draws its sword
    world.StepSeconds(0.9);       // 1.42 s
    EXPECT_FALSE(first.Built());
    world.StepSeconds(0.12);      // 1.54 s
    EXPECT_TRUE(first.Built());
    EXPECT_FALSE(second.Built());
    for (size_t i = 0; i < first.bonesList.size(); ++i) {
        EXPECT_LT(Vector3::Distance(first.bonesList[i]->LocalPosition(), {float(i), 1, 0}), 1e-3f);
        EXPECT_LT(Quaternion::Angle(first.bonesList[i]->LocalRotation(), Quaternion::Euler(0, 90, 0)), 0.5f);
    }
    world.StepSeconds(0.5);
    EXPECT_TRUE(second.Built());
}

// Missing skeletons are skipped, and a heap with more bones than poses moves only the paired
// ones, saying so once.
TEST(FinalAction, MissingSkeletonsAndUnpairedBonesAreSkipped) {
    TestWorld world;
    Heap heap(world, "Heap", 3, 2);
    world.Build([&](Scene&) {
        world.Create("Action").AddComponent<FinalAction>().Configure({.skeletons = {heap.builder, nullptr}});
    });
    std::vector<std::string> log;
    Debug::SetCapture(&log);
    Debug::SetQuiet(true);
    world.Step();
    Press(world, Key::Space);
    world.StepSeconds(0.2);
    Press(world, Key::Space);  // a second run overlapping the first
    world.StepSeconds(2.0);
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
    EXPECT_TRUE(heap.Built());
    EXPECT_LT(Vector3::Distance(heap.bonesList[1]->LocalPosition(), {1, 1, 0}), 1e-3f);
    EXPECT_EQ(heap.bonesList[2]->LocalPosition(), (Vector3{2, 0, 0}));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("poses") != std::string::npos; }), 1);
}

// Q: a two-second leap onto the end point, then the pieces are thrown out from where it landed;
// a second Q repeats the collapse and the push.
TEST(SkeletonFalling, QLeapsOntoTheEndPointAndThrowsThePiecesApartEachTime) {
    TestWorld world;
    MakeGround(world);
    SkeletonFalling* falling = nullptr;
    GameObject *root = nullptr, *normal = nullptr, *death = nullptr;
    std::vector<Rigidbody*> pieces;
    world.Build([&](Scene&) {
        root = &world.Create("Faller", {0, 0, 0});
        normal = &world.Create("Normal", {}, &root->GetTransform());
        auto& animator = normal->AddComponent<Animator>();
        animator.SetController(TriggersOnly());
        death = &world.Create("Death", {}, &root->GetTransform());
        for (Vector3 at : {Vector3{0.5f, 0.5f, 0}, Vector3{-0.5f, 0.5f, 0}, Vector3{0, 0.5f, 0.5f}}) {
            GameObject& piece = world.Create("Piece", at, &death->GetTransform());
            pieces.push_back(&piece.AddComponent<Rigidbody>());
            piece.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
        }
        death->SetActive(false);
        falling = &root->AddComponent<SkeletonFalling>();
        falling->Configure({.animator = &animator,
                            .endPoint = &world.Create("End", {6, 0, 0}).GetTransform(),
                            .deathSkeletonRigidbodies = pieces,
                            .skeletonNormal = normal,
                            .skeletonDeath = death});
    });
    world.Step();
    Press(world, Key::Q);
    EXPECT_TRUE(normal->GetComponent<Animator>()->GetBool("Fall"));
    world.StepSeconds(1.0);
    EXPECT_GT(root->GetTransform().Position().y, 2.0f);  // mid-leap, near the top of its arc
    world.StepSeconds(0.95);
    EXPECT_TRUE(normal->ActiveSelf());
    world.StepSeconds(0.1);
    EXPECT_FALSE(normal->ActiveSelf());
    EXPECT_TRUE(death->ActiveSelf());
    EXPECT_LT(Vector3::Distance(root->GetTransform().Position(), {6, 0, 0}), 1e-3f);
    world.Step(2);
    const Vector3 centre{6, 0, 0};
    for (Rigidbody* p : pieces) {
        const Vector3 out = p->GetTransform().Position() - centre;
        EXPECT_GT(Vector3::Dot(p->Velocity(), Vector3{out.x, 0, out.z}), 0.5f);
    }

    world.StepSeconds(3.0);  // the pieces come to rest
    Press(world, Key::Q);
    world.StepSeconds(2.1);
    float fastest = 0.0f;
    world.Step(2);
    for (Rigidbody* p : pieces) fastest = std::max(fastest, p->Velocity().Magnitude());
    EXPECT_GT(fastest, 1.0f);
}

// One effect visits the places in order, `delay` apart; missing places are skipped; it runs once.
TEST(LavaExplosion, BurstsAtEachPlaceInTurnOnceAndSkipsMissingPlaces) {
    struct Case {
        const char* name;
        int places;
        int missing;  // index destroyed before the start, -1 for none
        std::vector<float> xsAt;  // the effect's x at 0.05 s, then every 0.5 s
    } cases[] = {{"none", 0, -1, {-1, -1}},
                 {"one", 1, -1, {0, 0, 0}},
                 {"three, middle missing", 3, 1, {0, 2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        ParticleSystem* effect = nullptr;
        LavaExplosion* lava = nullptr;
        std::vector<Transform*> points;
        world.Build([&](Scene&) {
            for (int i = 0; i < c.places; ++i) points.push_back(&world.Create("Point", {float(i), 0, 0}).GetTransform());
            GameObject& fx = world.Create("Effect", {-1, 0, 0});
            effect = &fx.AddComponent<ParticleSystem>();
            effect->SetSettings({.duration = 0.1f, .playOnAwake = false, .startLifetime = {0.1f}, .bursts = {{0.0f, 5}}});
            lava = &world.Create("Lava").AddComponent<LavaExplosion>();
            lava->Configure({.lavaPoints = points, .lavaExplosion = effect, .delay = 0.5f});
            if (c.missing >= 0) world.GetScene().Destroy(points[size_t(c.missing)]->GetGameObject());
        });
        world.StepSeconds(0.05);
        for (size_t k = 0; k < c.xsAt.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_FLOAT_EQ(effect->GetTransform().Position().x, c.xsAt[k]);
            world.StepSeconds(0.5);
        }
    }
}

}  // namespace
}  // namespace bc::test
