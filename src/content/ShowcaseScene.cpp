/*
 * Builds a small stage for the scripted necromancy: a robed figure, two heaps of bones, a standing
 * skeleton by a sword in a stone, another on a ledge, and a row of lava pools. The upper half
 * makes clips, controllers, particle settings and rigs; BuildShowcaseScene places them and hands
 * them to the scripted components FinalAction, SwordActivator, SkeletonFalling and LavaExplosion.
 * Timing runs through animation events: a clip raises a named event, and the handler attached to
 * that animator calls the component. Event names, trigger names and bone paths are plain strings
 * that must agree on both sides.
 */
#include "content/ShowcaseScene.h"

#include "content/EnemyPrefabs.h"
#include "content/HumanoidBones.h"
#include "content/Layers.h"
#include "content/Parts.h"
#include "content/SceneKit.h"
#include "necromancy/Showcase.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

namespace bc::content {

namespace {

namespace b = humanoid_bones;

const Color Stone = Color::Hex(0x3b3740);
const Color Robe = Color::Hex(0x3a2450);
const Color RobeTrim = Color::Hex(0x7b5fa0);
const Color Rock = Color::Hex(0x6b6570);
const Color Lava = Color::Hex(0xff6a1a);
const Color Green = Color::Hex(0x7dff9a);

// The rigs' rest pose of the hips (the clips key the whole local position).
const Vector3 HipsRest{0.0f, 0.95f, 0.0f};

// The last key of each track repeats the first, so the two-second loop closes without a jump.
// Halfway through, the hips sink by 0.025 while the torso leans from 4 to 8 degrees, which reads
// as breathing. The figure and the skeletons share it under different clip names.
AnimationClipPtr StandClip(const char* name) {
    return ClipBuilder(name, 2.0f).Loop().Smooth()
        .Move(b::Hips, {{0.0f, HipsRest}, {1.0f, HipsRest + Vector3{0, -0.025f, 0}}, {2.0f, HipsRest}})
        .Rotate(b::Torso, {{0.0f, {4, 0, 0}}, {1.0f, {8, 0, 0}}, {2.0f, {4, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {-10, 0, -8}}, {1.0f, {-14, 0, -10}}, {2.0f, {-10, 0, -8}}})
        .Rotate(b::ArmR, {{0.0f, {-25, 0, 8}}, {1.0f, {-30, 0, 10}}, {2.0f, {-25, 0, 8}}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}})
        .Build();
}

/// Both arms thrown up and held, then lowered; "PlayEffect" as they reach the top.
AnimationClipPtr ResurrectClip() {
    // The arms reach the top at 0.4 s, stay there until 1.2 s and come down by 1.6 s. The event
    // sits on the 0.4 s key, so moving that key means moving the event too. The last keys equal
    // the first pose of StandClip, so the blend back has nothing to correct.
    return ClipBuilder("Resurrect", 1.6f).Smooth()
        .Move(b::Hips, {{0.0f, HipsRest}, {0.4f, HipsRest + Vector3{0, 0.05f, 0}}, {1.6f, HipsRest}})
        .Rotate(b::Torso, {{0.0f, {4, 0, 0}}, {0.4f, {-12, 0, 0}}, {1.2f, {-12, 0, 0}}, {1.6f, {4, 0, 0}}})
        .Rotate(b::ArmL, {{0.0f, {-10, 0, -8}}, {0.4f, {-165, 0, -30}}, {1.2f, {-165, 0, -30}}, {1.6f, {-10, 0, -8}}})
        .Rotate(b::ArmR, {{0.0f, {-25, 0, 8}}, {0.4f, {-165, 0, 30}}, {1.2f, {-165, 0, 30}}, {1.6f, {-25, 0, 8}}})
        .Rotate(b::Head, {{0.0f, {0, 0, 0}}, {0.4f, {-20, 0, 0}}, {1.2f, {-20, 0, 0}}, {1.6f, {0, 0, 0}}})
        .Event(0.4f, "PlayEffect")
        .Build();
}

/// Reaches down to the stone, closes on the hilt ("SwordActivate") and raises the sword.
AnimationClipPtr GetSwordClip() {
    // The hand is lowest at 0.5 s and the event follows at 0.55 s, before the arm has risen far,
    // so the sword changes places while the hand is at the stone. The right arm ends at -150
    // degrees, still raised; the blend back to standing is what lowers it.
    return ClipBuilder("GetSword", 1.4f).Smooth()
        .Move(b::Hips, {{0.0f, HipsRest}, {0.5f, HipsRest + Vector3{0, -0.2f, 0}}, {1.4f, HipsRest}})
        .Rotate(b::Torso, {{0.0f, {4, 0, 0}}, {0.5f, {35, 0, 0}}, {1.0f, {-5, 0, 0}}, {1.4f, {4, 0, 0}}})
        .Rotate(b::ArmR, {{0.0f, {-25, 0, 8}}, {0.5f, {-60, 0, 5}}, {1.0f, {-170, 0, 10}}, {1.4f, {-150, 0, 10}}})
        .Event(0.55f, "SwordActivate")
        .Build();
}

/// Arms flailing up while it flies.
AnimationClipPtr FallClip() {
    // Left and right limbs are half a cycle apart: at 0.3 s the left leg is at 10 degrees and the
    // right at -30, the reverse of the start. The hips are not keyed, and the loop lets a flight
    // last longer than 0.6 s.
    return ClipBuilder("Fall", 0.6f).Loop().Smooth()
        .Rotate(b::ArmL, {{0.0f, {-150, 0, -60}}, {0.3f, {-120, 0, -80}}, {0.6f, {-150, 0, -60}}})
        .Rotate(b::ArmR, {{0.0f, {-120, 0, 80}}, {0.3f, {-150, 0, 60}}, {0.6f, {-120, 0, 80}}})
        .Rotate(b::LegL, {{0.0f, {-30, 0, 0}}, {0.3f, {10, 0, 0}}, {0.6f, {-30, 0, 0}}})
        .Rotate(b::LegR, {{0.0f, {10, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.6f, {10, 0, 0}}})
        .Build();
}

AnimatorControllerPtr FigureController() {
    AnimatorControllerBuilder ctl("ShowcaseFigure");
    ctl.Trigger("Resurrect");
    ctl.State("Stand", StandClip("FigureStand"));
    ctl.State("Resurrect", ResurrectClip());
    // The state and its trigger share a name but are separate things: If() names the trigger
    // declared above, AnyState() the target state.
    ctl.AnyState("Resurrect").If("Resurrect").Blend(0.1f);
    // The way back needs no trigger: it is taken by exit time, so the figure returns to standing
    // by itself.
    ctl.Transition("Resurrect", "Stand").ExitTime(1.0f).Blend(0.2f);
    ctl.Default("Stand");
    return ctl.Build();
}

// One controller serves the assembled skeletons, the swordsman and the one on the ledge; each uses
// just the triggers its script needs. "GetSword" returns to "Stand" by exit time, while "Fall" has
// no transition back, because that skeleton ends in pieces.
AnimatorControllerPtr SkeletonController() {
    AnimatorControllerBuilder ctl("ShowcaseSkeleton");
    ctl.Trigger("GetSword").Trigger("Fall");
    ctl.State("Stand", StandClip("SkeletonStand"));
    ctl.State("GetSword", GetSwordClip());
    ctl.State("Fall", FallClip());
    ctl.AnyState("GetSword").If("GetSword").Blend(0.1f);
    ctl.Transition("GetSword", "Stand").ExitTime(1.0f).Blend(0.25f);
    ctl.AnyState("Fall").If("Fall").Blend(0.1f);
    ctl.Default("Stand");
    return ctl.Build();
}

// A single burst of 50 particles with negative gravity, so they drift upwards while shrinking and
// fading to nothing. It does not play on its own: FinalAction receives the effects and starts
// them.
ParticleSettings RiseSwirl() {
    return ParticleSettings{.duration = 0.6f,
                            .playOnAwake = false,
                            .startLifetime = {0.8f, 1.4f},
                            .startSpeed = {1.5f, 3.5f},
                            .startSize = {0.2f, 0.4f},
                            .startColor = Green,
                            .colorOverLifetimeEnd = Color(0.6f, 1.0f, 0.7f, 0.0f),
                            .sizeOverLifetimeEnd = 0.2f,
                            .gravityModifier = -0.3f,
                            .bursts = {{0.0f, 50}},
                            .shapeRadius = 0.9f};
}

// Full gravity pulls the 70 fast particles back down after the cone throws them up, unlike the
// floating swirl. It waits for LavaExplosion to play it.
ParticleSettings LavaBurst() {
    return ParticleSettings{.duration = 0.4f,
                            .playOnAwake = false,
                            .startLifetime = {0.7f, 1.2f},
                            .startSpeed = {4.0f, 8.0f},
                            .startSize = {0.25f, 0.5f},
                            .startColor = Lava,
                            .colorOverLifetimeEnd = Color(0.4f, 0.1f, 0.05f, 0.0f),
                            .sizeOverLifetimeEnd = 0.4f,
                            .gravityModifier = 1.0f,
                            .bursts = {{0.0f, 70}},
                            .shape = ParticleShape::Cone,
                            .shapeRadius = 0.5f,
                            .coneAngle = 20.0f};
}

/// A skeleton rig that stands, draws a sword or falls, facing the camera.
Animator& SkeletonFigure(GameObject& root) {
    BuildHumanoidRig(root, RigDress::Bones, BoneWhite, BoneWhite);
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(SkeletonController());
    return animator;
}

/// The loose bones of one skeleton: where they lie scattered and where they belong in the
/// standing figure (local poses under the assembly).
struct LooseBone {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    // Outer dimensions of `mesh`, used for the collider of the falling pieces. Keep the two in
    // step: a cylinder of radius 0.04 and height 0.6 needs {0.08, 0.6, 0.08}.
    Vector3 size;
    Vector3 pose;
    Vector3 poseEuler;
};

std::vector<LooseBone> LooseBones() {
    return {{"Skull", Mesh::Sphere(0.2f, 10, 8), {0.4f, 0.4f, 0.4f}, {0, 1.98f, 0}, {}},
            {"Ribcage", Mesh::Box({0.5f, 0.5f, 0.28f}), {0.5f, 0.5f, 0.28f}, {0, 1.5f, 0}, {}},
            {"Pelvis", Mesh::Box({0.42f, 0.14f, 0.2f}), {0.42f, 0.14f, 0.2f}, {0, 0.95f, 0}, {}},
            {"ArmBoneL", Mesh::Cylinder(0.04f, 0.6f, 6), {0.08f, 0.6f, 0.08f}, {-0.38f, 1.45f, 0}, {0, 0, -8}},
            {"ArmBoneR", Mesh::Cylinder(0.04f, 0.6f, 6), {0.08f, 0.6f, 0.08f}, {0.38f, 1.45f, 0}, {0, 0, 8}},
            {"LegBoneL", Mesh::Cylinder(0.045f, 0.84f, 6), {0.09f, 0.84f, 0.09f}, {-0.14f, 0.47f, 0}, {}},
            {"LegBoneR", Mesh::Cylinder(0.045f, 0.84f, 6), {0.09f, 0.84f, 0.09f}, {0.14f, 0.47f, 0}, {}}};
}

/// A skeleton put together from scattered bones: the assembly holds the bones and their poses;
/// the finished, animated skeleton waits hidden beside it (or stands already).
SkeletonBuilder& BuiltSkeleton(Scene& scene, const char* name, Vector3 at, bool standing, Animator** animatorOut) {
    // Turned by 180 degrees to face the camera, which stands on the negative z side; the bones and
    // poses below are local to this root.
    GameObject& root = ChildAt(scene, name, nullptr, at, {0, 180, 0});
    auto& builder = root.AddComponent<SkeletonBuilder>();
    SkeletonBuilder::Config config;
    GameObject& assembly = ChildAt(root, "AssemblySkeleton", {});
    int i = 0;
    for (const LooseBone& bone : LooseBones()) {
        // Steps of 2.4 radians, the golden angle of about 137.5 degrees, scatter the bones without
        // lining them up. The increment happens here, so the radius below already sees the next
        // index: the first bone has angle 0 and radius 0.62, the second angle 2.4 and radius 0.74,
        // the seventh radius 1.34.
        const float a = float(i++) * 2.3999632f;
        const float r = 0.5f + 0.12f * float(i);
        const Vector3 lying{std::cos(a) * r, 0.08f, std::sin(a) * r};
        // Tipped by 90 degrees so that the long bones lie flat, and turned by the same angle; 57.3
        // converts radians to degrees.
        MeshRenderer& piece = MeshPart(assembly, bone.name, bone.mesh, BoneWhite, lying, {90, a * 57.3f, 0});
        GameObject& pose = ChildAt(assembly, "BoneEndPosition", bone.pose, bone.poseEuler);
        // Both lists grow together, so the same index in each means one bone and its place in the
        // standing figure.
        config.bones.push_back(&piece.GetTransform());
        config.boneEndPositionPoints.push_back(&pose.GetTransform());
    }
    GameObject& skeleton = ChildAt(root, "Skeleton", {});
    Animator& animator = SkeletonFigure(skeleton);
    config.assemblySkeleton = &assembly;
    config.skeleton = &skeleton;
    config.animatorSkeleton = &animator;
    builder.Configure(config);
    // Exactly one of the two is shown at the start: the heap for a skeleton still to be raised,
    // the finished one for a skeleton that already stands.
    assembly.SetActive(!standing);
    skeleton.SetActive(standing);
    // Null is allowed, for callers that do not need the animator.
    if (animatorOut) *animatorOut = &animator;
    return builder;
}

ParticleSystem& Effect(Scene& scene, const char* name, Vector3 at, const ParticleSettings& settings) {
    GameObject& go = ChildAt(scene, name, nullptr, at);
    auto& effect = go.AddComponent<ParticleSystem>();
    effect.SetSettings(settings);
    return effect;
}

}  // namespace

void BuildShowcaseScene(Scene& scene) {
    ApplyLayerMatrix();
    RenderSettings& look = RenderSettings::Get();
    look.skyColor = Color::Hex(0x2a2233);
    look.ambientColor = Color(0.42f, 0.38f, 0.5f);
    look.lightDirection = {-0.3f, -1.0f, 0.55f};
    look.fogStart = 25.0f;
    look.fogEnd = 60.0f;

    WalkableGround(scene, nullptr, 40.0f, 40.0f, Stone);

    // The dark figure in front, with his swirl overhead.
    GameObject& figure = ChildAt(scene, "Necromancer", nullptr, {0, 0, -1.5f});
    BuildHumanoidRig(figure, RigDress::Flesh, Robe, RobeTrim).body->SetMaterialColor(Robe);
    auto& figureAnimator = figure.AddComponent<Animator>();
    figureAnimator.SetController(FigureController());

    Animator* swordsman = nullptr;
    SkeletonBuilder& left = BuiltSkeleton(scene, "SkeletonLeft", {-2.8f, 0, 1.5f}, false, nullptr);
    SkeletonBuilder& right = BuiltSkeleton(scene, "SkeletonRight", {2.8f, 0, 1.5f}, false, nullptr);
    // Starts standing and fills `swordsman`, which the sword's event handler below depends on.
    SkeletonBuilder& third = BuiltSkeleton(scene, "SkeletonAtTheStone", {0, 0, 4.0f}, true, &swordsman);

    // The sword: stuck in a stone before the third skeleton, or in its hand once drawn.
    GameObject& stone = ChildAt(scene, "SwordStone", nullptr, {0, 0, 3.1f});
    MeshPart(stone, "Stone", Mesh::Box({0.9f, 0.5f, 0.7f}), Rock, {0, 0.25f, 0});
    // Upside down at y = 0.5, the top of the stone (a box 0.5 high centred at 0.25), so the sword
    // appears driven into it.
    GameObject& stuck = ChildAt(stone, "SwordInStone", {0, 0.5f, 0}, {180, 0, 0});
    EnemyWeapon(EnemyWeaponKind::Sword, stuck);
    // The path is relative to the skeleton's root: "Skeleton" is named in BuiltSkeleton and the
    // rest by the humanoid rig. Renaming any of these objects breaks the lookup.
    GameObject& hand = third.GetTransform().Find("Skeleton/Model/Hips/Torso/ArmR/HandR")->GetGameObject();
    GameObject& inArm = ChildAt(hand, "SwordInArm", {});
    EnemyWeapon(EnemyWeaponKind::Sword, inArm);
    // There are two copies of the sword, one in the stone and one in the hand; hiding this one
    // leaves a single sword in view until it is drawn.
    inArm.SetActive(false);
    auto& sword = stone.AddComponent<SwordActivator>();
    sword.Configure(&inArm, &stuck);
    // Links the clip to the swap: "SwordActivate" at 0.55 s of the GetSword clip arrives here. The
    // two skeletons from the heaps have the same clip but no handler, so the event does nothing on
    // them.
    swordsman->Events().On("SwordActivate", sword, [&sword] { sword.SwordActivate(); });

    // Raising: swirls over the two heaps of bones, played as the figure's hands reach the top.
    auto& action = ChildAt(scene, "FinalAction", nullptr, {}).AddComponent<FinalAction>();
    ParticleSystem& swirlL = Effect(scene, "RiseSwirl", {-2.8f, 0.3f, 1.5f}, RiseSwirl());
    ParticleSystem& swirlR = Effect(scene, "RiseSwirl", {2.8f, 0.3f, 1.5f}, RiseSwirl());
    ParticleSystem& hands = Effect(scene, "RiseSwirl", {0, 2.6f, -1.5f}, RiseSwirl());
    // The swirls stand at the x and z of the two heaps, and `hands` at 2.6 above the spot where
    // the figure stands. The third skeleton takes part in the action but has no swirl.
    action.Configure({.skeletons = {&left, &right, &third}, .playerAnimator = &figureAnimator, .effects = {&hands, &swirlL, &swirlR}});
    figureAnimator.Events().On("PlayEffect", action, [&action] { action.PlayEffect(); });

    // The skeleton on the ledge to the right: Q sends it leaping down, where it bursts.
    Obstacle(scene, "Ledge", nullptr, {6.5f, 0.75f, 5.0f}, {2.4f, 1.5f, 2.4f}, Rock);
    // Stands on the ledge's top: a block 1.5 high centred at 0.75 ends at y = 1.5.
    GameObject& faller = ChildAt(scene, "FallingSkeleton", nullptr, {6.5f, 1.5f, 5.0f}, {0, 210, 0});
    GameObject& normal = ChildAt(faller, "SkeletonNormal", {});
    Animator& fallAnimator = SkeletonFigure(normal);
    GameObject& death = ChildAt(faller, "SkeletonDeath", {});
    SkeletonFalling::Config fall;
    for (const LooseBone& bone : LooseBones()) {
        // The pieces begin in the standing pose, so replacing the whole skeleton with them keeps
        // its shape until physics moves them.
        GameObject& piece = ChildAt(death, bone.name, bone.pose, bone.poseEuler);
        piece.SetLayer(layers::BodyPieces);
        auto& body = piece.AddComponent<Rigidbody>();
        body.SetMass(1.0f);
        piece.AddComponent<BoxCollider>().SetSize(bone.size);
        // The mesh is a child at the piece's origin, so it follows the body and stays lined up
        // with the collider.
        MeshPart(piece, "Bone", bone.mesh, BoneWhite, {});
        fall.deathSkeletonRigidbodies.push_back(&body);
    }
    // The whole skeleton shows first; SkeletonFalling is given both versions to exchange them.
    death.SetActive(false);
    fall.animator = &fallAnimator;
    // On the ground in front of the ledge: from (6.5, 1.5, 5) the leap goes 2.3 to the left, 1.5
    // down and 4.5 towards the camera.
    fall.endPoint = &ChildAt(scene, "FallEndPoint", nullptr, {4.2f, 0, 0.5f}).GetTransform();
    fall.skeletonNormal = &normal;
    fall.skeletonDeath = &death;
    faller.AddComponent<SkeletonFalling>().Configure(fall);

    // Lava pools along the back, bursting one after the other from the start.
    GameObject& row = ChildAt(scene, "LavaExplosion", nullptr, {});
    std::vector<Transform*> points;
    for (int i = 0; i < 5; ++i) {
        // Five pools 3 units apart, at x = -6, -3, 0, 3 and 6, which centres the row on the stage.
        GameObject& pool = ChildAt(row, "LavaPoint", {-6.0f + 3.0f * float(i), 0.0f, 9.0f});
        MeshPart(pool, "Pool", Mesh::Cylinder(0.9f, 0.06f, 16), Lava, {0, 0.03f, 0}).SetCastShadows(false);
        points.push_back(&pool.GetTransform());
    }
    // One particle system serves all the pools. It is created at the first point, which exists
    // because the loop above has filled the list.
    ParticleSystem& burst = Effect(scene, "LavaBurst", points.front()->Position(), LavaBurst());
    row.AddComponent<LavaExplosion>().Configure({.lavaPoints = points, .lavaExplosion = &burst, .delay = 0.6f});

    GameObject& stage = ChildAt(scene, "StageCentre", nullptr, {0.5f, 0, 3.0f});
    // The target is an empty object that nothing here moves, so the follow camera gives a still
    // view: from (0.5, 0, 3) the offset puts it at (0.5, 7.5, -8).
    HeroFollowCamera(scene, stage.GetTransform(), {0.0f, 7.5f, -11.0f});
}

}  // namespace bc::content
