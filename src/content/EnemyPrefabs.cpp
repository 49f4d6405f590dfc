/*
 * Assembles the enemy prefabs and their particle effects. Each enemy prefab function fills in a
 * Kind and passes it to EnemyTemplate, whose stored closure runs BuildEnemy on the root object.
 * BuildEnemy makes the rig, hangs the gear on it, adds the sliced body if the kind has a minion,
 * and then adds the gameplay components, which are wired together by pointer. EnemyBase is the
 * hub: it is added early because other components need its address, and configured last because it
 * needs theirs.
 */
#include "content/EnemyPrefabs.h"

#include "content/EnemyGear.h"
#include "content/HumanoidRig.h"
#include "content/MinionPrefabs.h"
#include "content/Parts.h"
#include "enemies/BossMeleeAttack.h"
#include "enemies/BossWeaponContact.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAnimatorBase.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyDamageIndication.h"
#include "enemies/EnemyEquipment.h"
#include "enemies/EnemyVisualEffectsManager.h"
#include "necromancy/EnemyNecroficationModule.h"
#include "necromancy/SummonedBase.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/WorldBar.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ProgressBar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bc::content {

namespace {

namespace b = enemy_bones;

// ---- the kinds ---------------------------------------------------------------------------------

/// What makes one enemy kind.
struct Kind {
    const char* name;
    // Applied to the root's transform, which the children inherit. Values handed to components as
    // plain numbers, such as the agent's radius and the health bar's size, are multiplied by it
    // separately in BuildEnemy.
    float scale = 1.0f;
    float maxHp = 30.0f;
    float damage = 8.0f;
    // Goes to the attack component as written; BuildEnemy does not multiply it by the scale, so a
    // bigger body needs its reach set here.
    float attackRange = 2.0f;
    float speed = 3.5f;
    /// About the body's half width, shoulders included: the crowd keeps living units this far apart.
    float agentRadius = 0.55f;
    // Selects BossMeleeAttack with a trigger on the weapon instead of EnemyAttack, and keeps the
    // animator posing off screen.
    bool boss = false;
    // The first colour paints the rig and the burst pieces; the whole list also goes to
    // EnemyVisualEffectsManager. When empty, the body falls back to Skin.
    std::vector<Color> looks;
    Color armor = Color::Hex(0x8a8f99);
    EnemyWeaponKind weapon = EnemyWeaponKind::Sword;
    EnemyHelmetKind helmet = EnemyHelmetKind::Cap;
    /// The minion the slain enemy rises as, at the enemy's own scale.
    Template<SummonedBase> (*minion)() = nullptr;
};

const Color Skin = Color::Hex(0xc9a58a);
const Color SkeletonBone = BoneWhite;

/// One piece of the burst body: where it hangs in the standing figure (under the sliced model)
/// and the rig bone whose pose it takes at the moment of death.
struct SlicePiece {
    // Path from the enemy's root; it has to name a bone of the rig, because SlicedBody uses the
    // found transform directly.
    const char* bone;
    // Centre of the piece in the bone's own axes.
    Vector3 onBone;
    // Full size of the flesh box; the collider and the inner bone are derived from it.
    Vector3 size;
};

// Offsets are about half the length of a piece, so that it begins at its joint: the torso reaches
// up from 0 to 0.68, an arm hangs from 0.01 down to -0.61.
const SlicePiece Pieces[] = {
    {b::Hips, {0, 0, 0}, {0.5f, 0.22f, 0.3f}},      {b::Torso, {0, 0.34f, 0}, {0.6f, 0.68f, 0.36f}},
    {b::Head, {0, 0.18f, 0}, {0.36f, 0.4f, 0.36f}},  {b::ArmL, {0, -0.3f, 0}, {0.17f, 0.62f, 0.17f}},
    {b::ArmR, {0, -0.3f, 0}, {0.17f, 0.62f, 0.17f}}, {b::LegL, {0, -0.44f, 0}, {0.18f, 0.84f, 0.2f}},
    {b::LegR, {0, -0.44f, 0}, {0.18f, 0.84f, 0.2f}},
};

// Light pieces: the burst's force of 6 over one physics step throws them at about 4 m/s.
constexpr float PieceMass = 0.03f;

/// The sliced body the necrofication breaks the enemy into: flesh pieces tinted like the body,
/// each with a bone that grows in its place, hidden until the enemy dies; and the module that
/// runs the burst, on an object of its own beside it.
EnemyNecroficationModule& SlicedBody(GameObject& root, const HumanoidRig& rig, Color flesh, const Kind& kind) {
    // Needs the rig in its rest pose, because the places of the pieces are read from the bones,
    // and a kind with a minion, because that function is called below. BuildEnemy meets both by
    // calling this while it is still assembling the figure, and only when the minion is set.
    GameObject& sliced = ChildAt(root, "SlicedModel", {});
    EnemyNecroficationModule::Config config;
    for (const SlicePiece& p : Pieces) {
        Transform& bone = *root.GetTransform().Find(p.bone);
        // This marker is a child of the bone and moves with the animation, so at death it still
        // tells where the piece belongs, while the piece itself waits in the rest pose.
        GameObject& pose = ChildAt(bone.GetGameObject(), "PiecePose", p.onBone);
        // The standing figure's place of the piece, in the root's frame (the rig at rest).
        const Vector3 rest = root.GetTransform().InverseTransformPoint(pose.GetTransform().Position());
        // The sliced model sits at the root's origin, so a point in the root's frame serves
        // directly as a local place. A world position would have the root's scale applied twice.
        GameObject& piece = ChildAt(sliced, "Part", rest);
        piece.SetLayer(layers::BodyPieces);
        auto& body = piece.AddComponent<Rigidbody>();
        body.SetMass(PieceMass);
        // A fifth smaller than the flesh on each axis, 0.48 x 0.544 x 0.288 for the torso, which
        // reduces the overlap between the colliders of neighbouring pieces.
        piece.AddComponent<BoxCollider>().SetSize(p.size * 0.8f);
        MeshRenderer& fleshMesh = MeshPart(piece, "Flesh", Mesh::Box(p.size), flesh, {});
        MeshRenderer& boneMesh = MeshPart(piece, "Bone", Mesh::Box({p.size.x * 0.35f, p.size.y * 0.9f, p.size.z * 0.35f}),
                                          SkeletonBone, {});
        // At a hundredth of its size the bone is lost inside the flesh. The scale sits on the
        // bone's own mesh object, so the flesh beside it keeps its size.
        boneMesh.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        // The five lists run in parallel: entry i of each belongs to the same piece. A piece that
        // skips one of them would shift the entries after it.
        config.parts.push_back(&body);
        config.pointsForParts.push_back(&pose.GetTransform());
        config.humanParts.push_back(&fleshMesh.GetTransform());
        config.humanMeshes.push_back(&fleshMesh);
        config.skeletonParts.push_back(&boneMesh.GetTransform());
    }
    config.explosionPoint = &ChildAt(root, "ExplosionPoint", {0, 0.6f, 0}).GetTransform();
    config.skinnedMeshRenderer = rig.body;
    config.slicedModel = &sliced;
    config.defaultModel = rig.model;
    config.summonedTemplate = kind.minion();
    config.summonedScale = kind.scale;
    sliced.SetActive(false);
    GameObject& holder = ChildAt(root, "Necrofication", {});
    auto& module = holder.AddComponent<EnemyNecroficationModule>();
    module.Configure(config);
    // The module has an object of its own, so it can be switched on independently of the sliced
    // model and of the root. It is configured before the object goes inactive, and the returned
    // reference goes on to EnemyBase.
    holder.SetActive(false);
    return module;
}

void BuildEnemy(GameObject& root, const Kind& kind) {
    // Children inherit this, so places and sizes below the root are written for a figure of scale
    // 1.
    root.GetTransform().SetLocalScale({kind.scale, kind.scale, kind.scale});

    // Calling front() on an empty vector is undefined, hence the check first.
    const Color look = kind.looks.empty() ? Skin : kind.looks.front();
    // The rig comes before the gear and the sliced body, which hang on its hand, head and bones.
    const HumanoidRig rig = BuildHumanoidRig(root, RigDress::Flesh, look, kind.armor);
    auto& bodyRenderer = *rig.body;
    const std::vector<Renderer*>& armor = rig.armor;
    GameObject& handR = *rig.handR;
    GameObject& head = *rig.head;
    GameObject& weapon = EnemyWeapon(kind.weapon, handR);
    GameObject& helmet = EnemyHelmet(kind.helmet, head);
    // Stays null for a kind without a minion, and EnemyBase then receives that null.
    EnemyNecroficationModule* necrofication = kind.minion ? &SlicedBody(root, rig, look, kind) : nullptr;

    // Added now so that the attack and the mover can hold its address; Configure follows at the
    // end, when the parts it refers to exist.
    auto& base = root.AddComponent<EnemyBase>();
    auto& body = root.AddComponent<Rigidbody>();
    // Forces do not push a kinematic body, which leaves the walking to the NavMeshAgent.
    body.SetIsKinematic(true);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    // Half the height of 2, so the capsule runs from the root's origin at the feet up to 2.
    capsule.SetCenter({0, 1.0f, 0});
    capsule.SetRadius(0.42f);
    capsule.SetHeight(2.0f);
    auto& agent = root.AddComponent<NavMeshAgent>();
    // The agent gets its radius as a plain number, so the scale is multiplied in: the Brute's 0.55
    // at scale 1.45 becomes about 0.8.
    agent.SetRadius(kind.agentRadius * kind.scale);
    agent.SetAcceleration(14.0f);
    agent.SetAngularSpeed(360.0f);
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(EnemyController());
    // Off screen nobody sees the pose, and the rules only read the animator's states and events;
    // but a boss's blows land through the trigger its swing carries, so it swings unseen too.
    if (!kind.boss) animator.SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
    auto& driver = root.AddComponent<EnemyAnimatorBase>();
    driver.Configure(&animator);
    EnemyAttack* attack = nullptr;
    if (kind.boss) {
        auto& bossAttack = root.AddComponent<BossMeleeAttack>();
        // The axe's edge: a trigger riding with the axe, on the units' layer so it meets them.
        GameObject& edge = ChildAt(weapon, "Edge", {0.25f, 0, 1.15f});
        auto& edgeBox = edge.AddComponent<BoxCollider>();
        edgeBox.SetIsTrigger(true);
        // In the axe's frame this covers x from -0.15 to 0.65 and z from 0.8 to 1.5, which
        // encloses both the blade and the bright edge that Axe builds. Moving those meshes means
        // moving this box too.
        edgeBox.SetSize({0.8f, 0.3f, 0.7f});
        edge.AddComponent<BossWeaponContact>().Configure(&bossAttack);
        attack = &bossAttack;
    } else {
        attack = &root.AddComponent<EnemyAttack>();
    }
    // Both branches leave their component in the same base pointer, so the boss and the others are
    // set up by one call.
    attack->Configure({.enemyBase = &base, .damage = kind.damage, .attackRange = kind.attackRange});
    auto& mover = root.AddComponent<EnemyAgentMover>();
    mover.Configure(
        {.animator = &driver, .enemyBase = &base, .agent = &agent, .triggerRange = 10.0f, .maxSpeed = kind.speed});
    auto& flash = root.AddComponent<EnemyDamageIndication>();
    flash.Configure({.meshRenderer = &bodyRenderer, .armorParts = armor, .colorToPunch = Color(1.0f, 0.35f, 0.3f)});
    auto& equipment = root.AddComponent<EnemyEquipment>();
    // Only the weapon goes in here; the helmet reaches EnemyBase as extractWhenDead. Either piece
    // starts to fall once it has no parent, through its own EnemyLooseGear.
    equipment.Configure(&weapon.GetTransform());
    root.AddComponent<EnemyVisualEffectsManager>().Configure(
        {.meshRenderer = &bodyRenderer, .damageParticles = EnemyHitParticles(), .enemyMaterials = kind.looks});
    root.AddComponent<Outline>().SetOutlineColor(Color::Hex(0x151018));

    // The health bar floats over the head; it sits on its own child so that it can shrink away.
    GameObject& barObject = ChildAt(root, "HealthBar", {});
    auto& bar = barObject.AddComponent<ProgressBar>();
    bar.SetFillColor(Color::Hex(0xd83a3a));
    auto& worldBar = barObject.AddComponent<WorldBar>();
    // The offset is scaled by hand: 2.45 becomes 4.41 for the boss at 1.8. The width grows
    // likewise, from 0.9 to 1.62, while the bar's thickness stays 0.11 for each kind.
    worldBar.SetOffset({0.0f, 2.45f * kind.scale, 0.0f});
    worldBar.SetSize(0.9f * kind.scale, 0.11f);

    // Has to stay last, since it collects pointers to the components made above.
    base.Configure({.agentMover = &mover,
                    .attackModule = attack,
                    .animator = &driver,
                    .damageIndication = &flash,
                    .necroficationModule = necrofication,
                    .equipment = &equipment,
                    .deadFloorParticles = DeadFloorParticles(),
                    .deadParticles = DeadBurstParticles(),
                    .healthBar = &bar,
                    .particlesSizeModifier = kind.scale,
                    .maxHp = kind.maxHp,
                    .extractWhenDead = &helmet.GetTransform()});
}

Template<EnemyBase> EnemyTemplate(Kind kind) {
    // The closure captures the kind by value, because the parameter is gone once this function
    // returns. The name is copied only as a pointer, so it has to be a string literal or otherwise
    // outlive the template.
    return Template<EnemyBase>(Prefab(kind.name, [kind](GameObject& root) { BuildEnemy(root, kind); }));
}

}  // namespace

Template<ParticleSystem> DeadFloorParticles() {
    // All 40 particles leave at time 0 in a very wide cone, then grow to 1.6 times their size
    // while fading out. They live up to 2 seconds, well beyond the duration of 0.6.
    return ParticleEffect("DeadFloorParticles", {.duration = 0.6f,
                                                  .startLifetime = {1.2f, 2.0f},
                                                  .startSpeed = {1.5f, 3.0f},
                                                  .startSize = {0.25f, 0.45f},
                                                  .startColor = Color::Hex(0x5a0d0d),
                                                  .colorOverLifetimeEnd = Color(1, 1, 1, 0),
                                                  .sizeOverLifetimeEnd = 1.6f,
                                                  .bursts = {{0.0f, 40}},
                                                  .shape = ParticleShape::Cone,
                                                  .shapeRadius = 0.5f,
                                                  .coneAngle = 85.0f});
}

Template<ParticleSystem> DeadBurstParticles() {
    // Faster than the floor effect, and pulled down by gravity while the particles shrink to 0.4
    // of their size, so it reads as a spray rather than a spreading cloud.
    return ParticleEffect("DeadBurstParticles", {.duration = 0.5f,
                                                  .startLifetime = {0.7f, 1.1f},
                                                  .startSpeed = {3.0f, 6.5f},
                                                  .startSize = {0.12f, 0.3f},
                                                  .startColor = Color::Hex(0xb3261e),
                                                  .colorOverLifetimeEnd = Color(0.9f, 0.85f, 0.75f, 0.0f),
                                                  .sizeOverLifetimeEnd = 0.4f,
                                                  .gravityModifier = 1.2f,
                                                  .bursts = {{0.0f, 60}},
                                                  .shapeRadius = 0.4f});
}

Template<ParticleSystem> EnemyHitParticles() {
    return ParticleEffect("EnemyHitParticles", {.duration = 0.4f,
                                                 .startLifetime = {0.25f, 0.45f},
                                                 .startSpeed = {2.0f, 4.0f},
                                                 .startSize = {0.08f, 0.16f},
                                                 .startColor = Color::Hex(0xff5a3c),
                                                 .colorOverLifetimeEnd = Color(1, 1, 1, 0),
                                                 .gravityModifier = 0.6f,
                                                 .bursts = {{0.0f, 14}}});
}

Template<EnemyBase> GruntPrefab() {
    // Designated initializers must follow the order of the fields in Kind. Fields left out keep
    // their defaults, here a scale of 1, an agent radius of 0.55 and the grey armour.
    return EnemyTemplate({.name = "Grunt",
                          .maxHp = 30.0f,
                          .damage = 8.0f,
                          .attackRange = 2.0f,
                          .speed = 3.5f,
                          .looks = {Color::Hex(0xc9a58a), Color::Hex(0xa97e62), Color::Hex(0xe0c0a4), Color::Hex(0x8f6a50)},
                          .weapon = EnemyWeaponKind::Sword,
                          .helmet = EnemyHelmetKind::Cap,
                          .minion = GruntMinionPrefab});
}

Template<EnemyBase> SpearmanPrefab() {
    return EnemyTemplate({.name = "Spearman",
                          .maxHp = 20.0f,
                          .damage = 6.0f,
                          .attackRange = 2.8f,
                          .speed = 3.8f,
                          .looks = {Color::Hex(0x9ab07a), Color::Hex(0x7f9a64), Color::Hex(0xb7c995)},
                          .armor = Color::Hex(0x6f7a5a),
                          .weapon = EnemyWeaponKind::Spear,
                          .helmet = EnemyHelmetKind::Cap,
                          .minion = SpearmanMinionPrefab});
}

Template<EnemyBase> BrutePrefab() {
    return EnemyTemplate({.name = "Brute",
                          .scale = 1.45f,
                          .maxHp = 80.0f,
                          .damage = 22.0f,
                          .attackRange = 2.4f,
                          .speed = 2.4f,
                          .agentRadius = 0.55f,
                          .looks = {Color::Hex(0x7d8f6a), Color::Hex(0x6a7d5c), Color::Hex(0x8e9a73)},
                          .armor = Color::Hex(0x5b4a3a),
                          .weapon = EnemyWeaponKind::Club,
                          .helmet = EnemyHelmetKind::Horned,
                          .minion = BruteMinionPrefab});
}

Template<EnemyBase> BossPrefab() {
    // The boss flag belongs with the axe: BuildEnemy places the hurting trigger at the axe's
    // blade, and with another weapon it would hang beside the mesh.
    return EnemyTemplate({.name = "Boss",
                          .scale = 1.8f,
                          .maxHp = 220.0f,
                          .damage = 18.0f,
                          .attackRange = 2.6f,
                          .speed = 2.8f,
                          .agentRadius = 0.6f,
                          .boss = true,
                          .looks = {Color::Hex(0x8a5a7a), Color::Hex(0x6e4a66)},
                          .armor = Color::Hex(0x2f2a35),
                          .weapon = EnemyWeaponKind::Axe,
                          .helmet = EnemyHelmetKind::Crown,
                          .minion = BossMinionPrefab});
}

}  // namespace bc::content
