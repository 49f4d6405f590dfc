/*
 * Drives the drawing components through small built scenes and compares what they would show with
 * the colours, lists, poses and points worked out by hand. Components that hang on objects live in
 * a TestWorld: a test builds objects, changes them, steps the world where the change needs a
 * frame, then reads the component back. The first trail test and the bone bar test need no world,
 * since their components take times, sizes and fractions directly. Much of the checking is about
 * remembered state: part lists, outline lists, poses and matrices must follow later changes in the
 * hierarchy, and the global render settings must not leak from one scene into the next.
 */
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/graphics/WorldBar.h"
#include "platform/graphics/WorldCircle.h"
#include "platform/graphics/WorldPoses.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"

#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace bc {
namespace {

TEST(SkinnedMeshRenderer, TintsEveryPartAndReadsTheFirstLivingOne) {
    // The head is red and the arm green, so the colour the body reports tells which part it read.
    // The arm hangs below a pivot that has no renderer, so collecting has to go deeper than the
    // direct children.
    test::TestWorld world;
    SkinnedMeshRenderer* body = nullptr;
    MeshRenderer* head = nullptr;
    MeshRenderer* arm = nullptr;
    world.Build([&](Scene& scene) {
        GameObject& root = scene.CreateObject("Unit");
        body = &root.AddComponent<SkinnedMeshRenderer>();
        // Parts created after the body in the same build are still found when it wakes.
        head = &scene.CreateObject("Head", &root.GetTransform()).AddComponent<MeshRenderer>(Mesh::Sphere(), Color::Red());
        GameObject& pivot = scene.CreateObject("Pivot", &root.GetTransform());
        arm = &scene.CreateObject("Arm", &pivot.GetTransform()).AddComponent<MeshRenderer>(Mesh::Box(), Color::Green());
    });
    ASSERT_EQ(body->Parts().size(), 2u);
    EXPECT_EQ(body->MaterialColor(), Color::Red());

    body->SetMaterialColor(Color::White());
    EXPECT_EQ(head->MaterialColor(), Color::White());
    EXPECT_EQ(arm->MaterialColor(), Color::White());

    // A colour tween on the body (the hit flash) reaches every part.
    tween::Color(*body, Color::Black(), 0.1f);
    // Twice the tween's 0.1 s, so the tween has ended and the colour can be compared with its end
    // value instead of something in between.
    world.StepSeconds(0.2);
    EXPECT_EQ(arm->MaterialColor(), Color::Black());

    // A knocked-off part is skipped; the body reads from what is left.
    world.GetScene().Destroy(head->GetGameObject());
    // Gives the destruction a frame to take effect before the list is read. The head pointer must
    // not be used from here on, since its object is gone.
    world.Step();
    ASSERT_EQ(body->Parts().size(), 1u);
    body->SetMaterialColor(Color::Red());
    EXPECT_EQ(body->MaterialColor(), Color::Red());
    EXPECT_EQ(arm->MaterialColor(), Color::Red());
}

TEST(SkinnedMeshRenderer, PartsAreKeptOnceAndAddedOnesTakeTheBodyColour) {
    test::TestWorld world;
    GameObject& root = world.Create("Unit");
    MeshRenderer& part = world.Create("Part", {}, &root.GetTransform()).AddComponent<MeshRenderer>(Mesh::Box(), Color::Red());
    SkinnedMeshRenderer& body = root.AddComponent<SkinnedMeshRenderer>();  // wakes now: collects Part
    body.SetMaterialColor(Color::Green());
    // The part was already collected when the body woke, so neither adding it by hand nor
    // collecting again may list it a second time. A duplicate would make the size 2 or 3.
    body.AddPart(part);
    body.CollectParts();
    EXPECT_EQ(body.Parts().size(), 1u);
    // The sword has no parent, so collecting below the body cannot find it; AddPart alone accounts
    // for the second entry. It starts red and must turn green on being added, without another
    // SetMaterialColor.
    MeshRenderer& late = world.Create("Sword").AddComponent<MeshRenderer>(Mesh::Box(), Color::Red());
    body.AddPart(late);
    EXPECT_EQ(body.Parts().size(), 2u);
    EXPECT_EQ(late.MaterialColor(), Color::Green());
}

// The outline keeps its renderers between frames: every change below it must show in the list.
TEST(Outline, RenderersFollowChangesBelowIt) {
    test::TestWorld world;
    GameObject& root = world.Create("Unit");
    // The outline is added before there is a renderer to find, so a list gathered once at creation
    // would stay empty.
    Outline& outline = root.AddComponent<Outline>();
    GameObject& arm = world.Create("Arm", {}, &root.GetTransform());
    GameObject& hand = world.Create("Hand", {}, &arm.GetTransform());
    MeshRenderer& body = root.AddComponent<MeshRenderer>(Mesh::Box());
    MeshRenderer& sleeve = arm.AddComponent<MeshRenderer>(Mesh::Box());
    // Comparing vectors also fixes the order: the object's own renderer comes first, then those
    // further down.
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body, &sleeve}));

    MeshRenderer& glove = hand.AddComponent<MeshRenderer>(Mesh::Box());
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body, &sleeve, &glove}));
    // Switching the arm off takes the glove out as well, although the hand itself was never
    // switched off; both must return when the arm does.
    arm.SetActive(false);
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body}));
    arm.SetActive(true);
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body, &sleeve, &glove}));
    GameObject& other = world.Create("Other");
    // Under the other root the glove is no longer below the outline. The move changes no
    // component, so the list has to notice the change of parent itself.
    hand.GetTransform().SetParent(&other.GetTransform());
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body, &sleeve}));
    hand.GetTransform().SetParent(&arm.GetTransform());
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body, &sleeve, &glove}));
    // Destroys the component and not its object: the arm stays in the hierarchy, which is why the
    // glove on the hand below it is still listed.
    Destroy(&sleeve);
    world.Step();
    EXPECT_EQ(outline.Renderers(), (std::vector<MeshRenderer*>{&body, &glove}));
}

// Poses are shared between the lookups of one frame: in any order of lookups each must be the
// transform's own world pose, under rotated and unevenly scaled parents too.
TEST(WorldPoses, MatchTheTransformsInAnyOrderOfLookups) {
    test::TestWorld world;
    // The parent is given at creation and the values are set as local ones afterwards, so each
    // node's world pose depends on the whole chain above it.
    auto node = [&](const char* name, Transform* parent, Vector3 p, Vector3 euler, Vector3 s) -> Transform& {
        GameObject& go = world.Create(name, {}, parent);
        Transform& t = go.GetTransform();
        t.SetLocalPosition(p);
        t.SetLocalEulerAngles(euler);
        t.SetLocalScale(s);
        return t;
    };
    Transform& root = node("root", nullptr, {3, 0, -2}, {0, 40, 0}, {1.5f, 1.5f, 1.5f});
    Transform& arm = node("arm", &root, {0.5f, 1, 0}, {10, 0, 30}, {1, 2, 0.5f});
    Transform& hand = node("hand", &arm, {0, 0.8f, 0.1f}, {0, 0, -20}, {0.7f, 0.7f, 0.7f});
    Transform& thumb = node("thumb", &hand, {0.1f, 0.2f, 0}, {5, 15, 0}, {1, 1, 2});
    Transform& sleeve = node("sleeve", &arm, {0, -0.2f, 0}, {0, 90, 0}, {1, 1, 1});
    Transform& leg = node("leg", &root, {0, -1, 0.2f}, {-15, 0, 0}, {1, 3, 1});
    Transform& other = node("other", nullptr, {-4, 1, 1}, {0, 0, 0}, {2, 2, 2});
    // Starts at the deepest node, comes back to it twice, and switches between branches and roots.
    // Thus a parent is looked up both before and after its children, and a pose kept for one
    // branch would show up if it were used for another.
    const Transform* order[] = {&thumb, &hand, &sleeve, &root, &leg, &thumb, &other, &arm, &thumb};

    WorldPoses poses;
    auto check = [&] {
        poses.Reset();
        for (const Transform* t : order) {
            SCOPED_TRACE(t->GetGameObject().Name());
            const WorldPoses::Pose pose = poses.Of(*t);
            EXPECT_EQ(pose.Position(), t->Position());
            EXPECT_EQ(pose.rotation, t->Rotation());
            EXPECT_EQ(pose.scale, t->LossyScale());
            float m[16];
            poses.ModelMatrix(*t, m);
            // The first three floats are the x axis, turned by the world rotation and stretched by
            // the world scale's x; floats 12 to 14 are the position. The matrix is therefore
            // column by column, and is built from the rotation and the lossy scale.
            const Vector3 x = t->Rotation() * Vector3{t->LossyScale().x, 0, 0};
            EXPECT_EQ((Vector3{m[0], m[1], m[2]}), x);
            EXPECT_EQ((Vector3{m[12], m[13], m[14]}), t->Position());
        }
    };
    check();
    // A new frame: nothing of the last one may be reused.
    root.SetLocalPosition({-1, 2, 5});
    // Root and arm both change, which moves the nodes below them, while the separate root "other"
    // keeps its pose.
    arm.SetLocalEulerAngles({0, 0, 80});
    check();
}

// A kept model matrix is made again after any change above or at its transform, also after
// changes made while nothing read the transform (its parent read in between), and re-parenting.
TEST(WorldPoses, KeptMatrixFollowsEveryMoveOfTheChain) {
    test::TestWorld world;
    Transform& root = world.Create("root").GetTransform();
    Transform& arm = world.Create("arm", {}, &root).GetTransform();
    Transform& hand = world.Create("hand", {}, &arm).GetTransform();
    Transform& other = world.Create("other").GetTransform();
    hand.SetLocalPosition({0, 1, 0});
    other.SetLocalPosition({5, 0, 0});

    WorldPoses poses;
    // Lives across the steps below and is never cleared by hand, so a matrix left over from an
    // earlier step would be caught in the next one.
    WorldPoses::KeptMatrix kept;
    auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        poses.Reset();
        float fresh[16];
        poses.ModelMatrix(hand, fresh);
        // The second reset drops the poses just worked out for the fresh matrix, so the kept
        // lookup has to find out by itself whether its matrix is still good.
        poses.Reset();
        const float* m = poses.ModelMatrix(hand, kept);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], fresh[i]) << i;
    };
    expectFresh("first");
    const struct {
        const char* step;
        std::function<void()> change;
    } changes[] = {
        {"root moved", [&] { root.SetLocalPosition({1, 0, 0}); }},
        {"root moved twice, arm read between",
         [&] {
             root.SetLocalEulerAngles({0, 90, 0});
             (void)arm.Position();
             root.SetLocalPosition({2, 0, 3});
         }},
        {"arm scaled", [&] { arm.SetLocalScale({2, 1, 1}); }},
        {"hand turned", [&] { hand.SetLocalEulerAngles({30, 0, 0}); }},
        {"hand moved to another parent", [&] { hand.SetParent(&other, false); }},
        {"old parent moved", [&] { root.SetLocalPosition({9, 9, 9}); }},
    };
    // The changes add up, and their order matters: the last one moves the old root after the hand
    // has left it, when the kept matrix must still equal a fresh one.
    for (const auto& c : changes) {
        c.change();
        expectFresh(c.step);
    }
}

TEST(TrailRenderer, RecordsMovesAndForgetsPointsOlderThanItsTime) {
    TrailRenderer trail;
    // Without a world the test passes the clock itself, as the second argument of Record, so ages
    // can be worked out exactly: 0.5 s of life and at least 0.1 between points.
    trail.SetTime(0.5f);
    trail.SetMinVertexDistance(0.1f);
    trail.Record({0, 0, 0}, 0.0);
    trail.Record({1, 0, 0}, 0.1);
    trail.Record({2, 0, 0}, 0.2);
    ASSERT_EQ(trail.Points().size(), 3u);
    // A move shorter than the minimum slides the head instead of adding a point.
    trail.Record({2.05f, 0, 0}, 0.3);
    // The head went from 2 to 2.05, a move of 0.05, which is below the minimum of 0.1.
    ASSERT_EQ(trail.Points().size(), 3u);
    EXPECT_EQ(trail.Points().back().position, Vector3(2.05f, 0, 0));

    trail.Record({3, 0, 0}, 0.55);  // the first point, born at 0, is now older than 0.5 s
    ASSERT_EQ(trail.Points().size(), 3u);
    EXPECT_EQ(trail.Points().front().position, Vector3(1, 0, 0));

    trail.SetEmitting(false);
    // At 0.75 the ages are 0.65, 0.55 and 0.2, so just the point at x = 3 stays. The slid head
    // counts from 0.2, when it was added; had sliding renewed it at 0.3, its age of 0.45 would
    // have kept it.
    trail.Record({4, 0, 0}, 0.75);
    ASSERT_EQ(trail.Points().size(), 1u);  // nothing new; those born at 0.1 and 0.2 expired
    EXPECT_EQ(trail.Points().front().position, Vector3(3, 0, 0));
    // Points go on ageing while the trail does not emit, so recording still has to be called for
    // the tail to run out.
    trail.Record({4, 0, 0}, 2.0);
    EXPECT_TRUE(trail.Points().empty());

    trail.SetEmitting(true);
    trail.Record({5, 0, 0}, 2.1);
    trail.Record({6, 0, 0}, 2.2);
    // The two points are at most 0.1 s old, so age cannot be what empties the list.
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
}

TEST(TrailRenderer, FollowsItsObjectEachFrameAndClearsWhenDisabled) {
    test::TestWorld world;
    GameObject& go = world.Create("Arrow");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.SetTime(1.0f);
    for (int i = 0; i < 10; ++i) {
        go.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        world.Step();
    }
    // One point for each frame, from x = 0 to x = 9. The count holds because the moves of 1 are
    // long enough to add a point and the ten frames fit into the trail's second.
    EXPECT_EQ(trail.Points().size(), 10u);
    EXPECT_EQ(trail.Points().back().position, Vector3(9, 0, 0));
    // The points must be gone at once, with no step in between, so that a reused object does not
    // draw a line from its old place.
    go.SetActive(false);
    EXPECT_TRUE(trail.Points().empty());
}

TEST(WorldGauges, SiblingUiComponentsDriveWhatIsShown) {
    test::TestWorld world;
    GameObject& unit = world.Create("Unit");
    WorldBar& bar = unit.AddComponent<WorldBar>();
    // Values above 1 are cut to a full bar.
    bar.SetValue(1.7f);
    EXPECT_EQ(bar.ShownFraction(), 1.0f);
    // Added after the bar, it takes over from the bar's own value: 50 in a range of 0 to 200 gives
    // 0.25 instead of the 1.0 shown before.
    ProgressBar& health = unit.AddComponent<ProgressBar>();
    health.Set(0.0f, 200.0f, 50.0f);
    health.SetFillColor(Color::Green());
    EXPECT_FLOAT_EQ(bar.ShownFraction(), 0.25f);
    EXPECT_EQ(bar.ShownFillColor(), Color::Green());

    GameObject& area = world.Create("Area");
    WorldCircle& circle = area.AddComponent<WorldCircle>();
    // Below 0 is cut to an empty circle. The image added next must override this, which is why the
    // fill then jumps to 1.
    circle.SetFillAmount(-1.0f);
    EXPECT_EQ(circle.ShownFill(), 0.0f);
    Image& timer = area.AddComponent<Image>();
    EXPECT_EQ(circle.ShownFill(), 1.0f);  // an image without a fill method shows whole
    timer.SetFillMethod(FillMethod::Radial360);
    timer.SetFillAmount(0.4f);
    timer.SetColor(Color::Red());
    EXPECT_FLOAT_EQ(circle.ShownFill(), 0.4f);
    EXPECT_EQ(circle.ShownColor(), Color::Red());
    // Colour tweens written for images drive the circle as well.
    tween::Color(timer, Color::Black(), 0.1f);
    world.StepSeconds(0.2);
    EXPECT_EQ(circle.ShownColor(), Color::Black());
}

// The two shapes must differ in what is drawn, not only in colour; a bone's fill is cut into cells
// and, like the plain one, never reaches past the filled fraction.
TEST(WorldGauges, BoneBarsDrawKnobsAndCellsWithinTheFraction) {
    WorldBar plain, bone;
    // With this size the plain outline reaches 0.5 to each side and 0.05 up and down, the limits
    // that the knobs are checked against below.
    for (WorldBar* b : {&plain, &bone}) b->SetSize(1.0f, 0.1f);
    bone.SetShape(WorldBar::Shape::Bone, 5);
    const auto fills = [](const std::vector<WorldBar::Piece>& pieces) {
        std::vector<WorldBar::Piece> out;
        for (const auto& p : pieces)
            if (p.fill) out.push_back(p);
        return out;
    };
    const auto plainPieces = plain.Pieces(1.0f), bonePieces = bone.Pieces(1.0f);
    EXPECT_EQ(fills(plainPieces).size(), 1u);
    EXPECT_EQ(fills(bonePieces).size(), 5u);
    EXPECT_EQ(bonePieces.size() - fills(bonePieces).size(), 5u) << "the shaft and four knobs";
    float boneTop = 0.0f, boneLeft = 0.0f;
    for (const auto& p : bonePieces) {
        boneTop = std::max(boneTop, p.y1);
        boneLeft = std::min(boneLeft, p.x0);
    }
    EXPECT_GT(boneTop, 0.05f) << "the knobs stand out of the shaft";
    EXPECT_LT(boneLeft, -0.5f);

    for (const float fraction : {0.0f, 0.3f, 0.5f, 0.99f}) {
        SCOPED_TRACE(fraction);
        for (const WorldBar* b : {&plain, &bone}) {
            const auto f = fills(b->Pieces(fraction));
            // An empty bar has no fill pieces, while even a small fraction has at least one.
            EXPECT_EQ(f.empty(), fraction == 0.0f);
            for (const auto& p : f) {
                // The fill runs from -0.48 to 0.48, leaving 0.02 free at each end. At 0.3 it may
                // reach -0.48 + 0.288 = -0.192, at 0.5 exactly the middle; the last term only
                // absorbs rounding.
                EXPECT_LE(p.x1, -0.48f + 0.96f * fraction + 1e-5f);
                // A cell past the filled end has to be left out, not handed over with no width or
                // turned inside out.
                EXPECT_LT(p.x0, p.x1);
            }
        }
    }
}

TEST(RenderSettings, AreResetForEachSceneLoad) {
    test::TestWorld world;
    world.LoadScene(1, [](Scene&) { RenderSettings::Get().fogEnd = 5.0f; });
    EXPECT_EQ(RenderSettings::Get().fogEnd, 5.0f);
    // The second scene sets nothing, so a 5 still found here would come from the first. Comparing
    // with a newly made RenderSettings keeps the test independent of the default's value.
    world.LoadScene(2, [](Scene&) {});
    EXPECT_EQ(RenderSettings::Get().fogEnd, RenderSettings().fogEnd);
}

}  // namespace
}  // namespace bc
