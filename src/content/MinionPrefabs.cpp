/*
 * Builds the four skeleton minion templates and sets up the hero's army around him. Each minion
 * getter fills a MinionKind, MinionTemplate captures it in a prefab builder, and BuildMinion turns
 * a bare root object into a minion with rig, body, movement, attack, digging and health bar. The
 * components reach each other through raw pointers given to Configure, so a component has to be
 * added before another is configured with it. LeadTheArmy works on the scene instead: it lays out
 * the follow points, hands them to the hero's roster and creates the necrofication manager.
 */
#include "content/MinionPrefabs.h"

#include "content/EnemyPrefabs.h"
#include "content/Layers.h"
#include "content/Parts.h"
#include "enemies/EnemyDamageIndication.h"
#include "hero/Player.h"
#include "hero/PlayerNonRotatingTransformObject.h"
#include "necromancy/GlobalNecroficationManager.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedAttack.h"
#include "necromancy/SummonedBase.h"
#include "necromancy/SummonedHarvestModule.h"
#include "necromancy/SummonedBossMelee.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/WorldBar.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/ProgressBar.h"

#include <cmath>
#include <string>

namespace bc::content {

namespace {

/// What makes one minion kind. Health and damage are the template's; necrofication multiplies
/// them by the enemy's scale (brute 1.45, boss 1.8).
struct MinionKind {
    // Has no default and is turned into a std::string, so every kind must give one. The pointer is
    // copied along with the kind, so it must outlive the template; string literals do.
    const char* name;
    // Multiplies the capsule, the agent radius and the bar's height and width in BuildMinion.
    // Health, damage and attack range are passed on without it.
    float scale = 1.0f;
    float maxHp = 40.0f;
    float damage = 8.0f;
    float attackRange = 2.2f;
    // Given before scaling: the brute's 0.5 becomes 0.5 * 1.45 = 0.725 on the agent.
    float agentRadius = 0.45f;
    EnemyWeaponKind weapon = EnemyWeaponKind::Sword;
    // Chooses SummonedBossMelee with a trigger on the weapon over the plain SummonedAttack, and
    // leaves the animator's culling mode at its default.
    bool boss = false;
};

// Ghostly green: unlike the enemies' red at a glance, also on the bars.
const Color BarGreen = Color::Hex(0x5fe3a1);
const Color OutlineGreen = Color::Hex(0x1d5c3a);
const Color RiseGreen = Color::Hex(0x7dff9a);

// Negative gravity lets the particles drift upwards, and the end colour has zero alpha, so they
// fade out instead of popping away.
ParticleSettings StandUpParticles() {
    return ParticleSettings{.duration = 0.5f,
                                                  .startLifetime = {0.6f, 1.0f},
                                                  .startSpeed = {1.0f, 2.5f},
                                                  .startSize = {0.15f, 0.3f},
                                                  .startColor = RiseGreen,
                                                  .colorOverLifetimeEnd = Color(0.8f, 1.0f, 0.85f, 0.0f),
                                                  .sizeOverLifetimeEnd = 0.3f,
                                                  .gravityModifier = -0.4f,
                                                  .bursts = {{0.0f, 30}},
                                                  .shape = ParticleShape::Cone,
                                                  .shapeRadius = 0.6f,
                                                  .coneAngle = 25.0f};
}

// A minion notices deposits this far round a point a metre above its feet.
constexpr float HarvestDetectorRadius = 6.0f;
// Not multiplied by the kind's scale, so every kind searches the same sphere. With the centre 1
// above the feet, the radius of 6 reaches sqrt(36 - 1), about 5.9, along the ground.
constexpr Vector3 HarvestDetectorCenter{0.0f, 1.0f, 0.0f};

// Needs the driver and the mover to exist already, as the harvest module is given their addresses;
// BuildMinion therefore calls it after both are configured.
void AddMinionDigging(GameObject& root, SummonedBase& base, SummonedAnimator& driver, SummonedAgentMover& mover) {
    root.AddComponent<SummonedHarvestModule>().Configure({.summonedBase = &base,
                                                          .animator = &driver,
                                                          .mover = &mover,
                                                          .detectorCenter = HarvestDetectorCenter,
                                                          .detectorRadius = HarvestDetectorRadius});
}

// Assembles one minion on `root`. SummonedBase is added early because the attack, mover and
// harvest module need its address, but it is configured at the very end, when all the parts it
// points to exist.
void BuildMinion(GameObject& root, const MinionKind& kind) {
    root.SetTag("Summoned");
    root.SetLayer(layers::Units);
    const HumanoidRig rig = BuildHumanoidRig(root, RigDress::Bones, BoneWhite, BoneWhite);
    // Built on the right hand of the rig, so the weapon, and the boss's edge trigger below it,
    // follow the hand through a swing.
    GameObject& weapon = EnemyWeapon(kind.weapon, *rig.handR);

    auto& base = root.AddComponent<SummonedBase>();
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    // Centre and height grow together, which keeps the capsule's lower end at the root's origin:
    // for the brute the centre is at 1.45 and the height 2.9, so it spans 0 to 2.9.
    capsule.SetCenter({0, 1.0f * kind.scale, 0});
    capsule.SetRadius(0.4f * kind.scale);
    capsule.SetHeight(2.0f * kind.scale);
    auto& agent = root.AddComponent<NavMeshAgent>();
    agent.SetRadius(kind.agentRadius * kind.scale);
    agent.SetSpeed(minion::Speed);
    agent.SetAcceleration(16.0f);
    agent.SetAngularSpeed(540.0f);
    // On only after the minion's first second (its start-up switches it on).
    agent.SetEnabled(false);
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(MinionController());
    // Off screen nobody sees the pose, and the rules only read the animator's states and events;
    // but a boss's blows land through the trigger its swing carries, so it swings unseen too.
    if (!kind.boss) animator.SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
    auto& outline = root.AddComponent<Outline>();
    outline.SetOutlineColor(OutlineGreen);
    auto& driver = root.AddComponent<SummonedAnimator>();
    driver.Configure(&animator, &outline);

    // Both branches leave their component in this one pointer, so the configuration, the mover and
    // the base below need not know which kind of attack they hold.
    SummonedAttack* attack = nullptr;
    if (kind.boss) {
        auto& melee = root.AddComponent<SummonedBossMelee>();
        // The axe's edge: a trigger riding with the axe, its entries handed on by a relay.
        GameObject& edge = ChildAt(weapon, "Edge", {0.25f, 0, 1.15f});
        // Centred at 1.15 along the weapon's z axis with a depth of 0.7, the box covers 0.8 to 1.5
        // there, leaving the shaft nearer the hand outside it.
        auto& edgeBox = edge.AddComponent<BoxCollider>();
        edgeBox.SetIsTrigger(true);
        edgeBox.SetSize({0.8f, 0.3f, 0.7f});
        edge.AddComponent<SummonedWeaponContact>().Configure(&melee);
        attack = &melee;
    } else {
        attack = &root.AddComponent<SummonedAttack>();
    }
    attack->Configure({.enemyBase = &base, .damage = kind.damage, .attackRange = kind.attackRange});
    auto& mover = root.AddComponent<SummonedAgentMover>();
    // Gets the same minion::Speed as the agent above; change the shared constant rather than one
    // of the two, or they will disagree.
    mover.Configure({.animator = &driver,
                     .summonedBase = &base,
                     .attack = attack,
                     .agent = &agent,
                     .maxSpeed = minion::Speed,
                     .triggerRange = minion::NoticeRange,
                     .returnToPlayerRange = minion::ReturnRange});
    AddMinionDigging(root, base, driver, mover);
    auto& flash = root.AddComponent<EnemyDamageIndication>();
    EnemyDamageIndication::Config flashConfig;
    flashConfig.meshRenderer = rig.body;
    flashConfig.colorToPunch = Color(1.0f, 0.45f, 0.35f);
    flash.Configure(flashConfig);

    // Sits at the root's origin because the WorldBar offset below does the lifting. For the boss
    // that is 2.45 * 1.8 = 4.41, above his capsule's top at 3.6.
    GameObject& barObject = ChildAt(root, "HealthBar", {});
    auto& bar = barObject.AddComponent<ProgressBar>();
    bar.SetFillColor(BarGreen);
    auto& worldBar = barObject.AddComponent<WorldBar>();
    worldBar.SetOffset({0.0f, 2.45f * kind.scale, 0.0f});
    // Only the width follows the scale; the thickness stays 0.1 for every kind.
    worldBar.SetSize(0.8f * kind.scale, 0.1f);
    // A bone with its fill in cells: told from the enemies' plain red strip without the colour.
    worldBar.SetShape(WorldBar::Shape::Bone);

    // It stands up in a green puff with the rising sound.
    GameObject& rise = ChildAt(root, "RiseEffect", {0, 0.1f, 0});
    rise.AddComponent<ParticleSystem>().SetSettings(StandUpParticles());
    auto& sound = rise.AddComponent<AudioSource>();
    sound.SetClip("rise");
    sound.SetVolume(0.5f);
    sound.SetPlayOnAwake(true);

    // Comes last: the mover, attack, driver, flash and bar handed over here must all have been
    // created.
    base.Configure({.agentMover = &mover,
                    .attackModule = attack,
                    .animator = &driver,
                    .damageIndication = &flash,
                    .healthBar = &bar,
                    .maxHp = kind.maxHp,
                    .model = &rig.model->GetTransform()});
}

// Takes the kind by value and captures a copy, so the builder does not depend on the temporary its
// caller passed, whenever it runs.
Template<SummonedBase> MinionTemplate(MinionKind kind) {
    return Template<SummonedBase>(Prefab(std::string(kind.name), [kind](GameObject& root) { BuildMinion(root, kind); }));
}

}  // namespace

// The static is built on the first call and shared by later ones. Fields not named keep
// MinionKind's defaults: scale 1, range 2.2, a sword.
Template<SummonedBase> GruntMinionPrefab() {
    static const Template<SummonedBase> t = MinionTemplate({.name = "SkeletonGrunt", .maxHp = 60.0f, .damage = 12.0f});
    return t;
}

Template<SummonedBase> SpearmanMinionPrefab() {
    static const Template<SummonedBase> t = MinionTemplate(
        {.name = "SkeletonSpearman", .maxHp = 45.0f, .damage = 10.0f, .attackRange = 2.9f, .weapon = EnemyWeaponKind::Spear});
    return t;
}

// The attack range of 2.6 is final, not scaled, while the agent radius is multiplied by 1.45 in
// BuildMinion.
Template<SummonedBase> BruteMinionPrefab() {
    static const Template<SummonedBase> t = MinionTemplate({.name = "SkeletonBrute",
                                                            .scale = 1.45f,
                                                            .maxHp = 90.0f,
                                                            .damage = 18.0f,
                                                            .attackRange = 2.6f,
                                                            .agentRadius = 0.5f,
                                                            .weapon = EnemyWeaponKind::Club});
    return t;
}

Template<SummonedBase> BossMinionPrefab() {
    static const Template<SummonedBase> t = MinionTemplate({.name = "SkeletonBoss",
                                                            .scale = 1.8f,
                                                            .maxHp = 150.0f,
                                                            .damage = 20.0f,
                                                            .attackRange = 2.8f,
                                                            .agentRadius = 0.55f,
                                                            .weapon = EnemyWeaponKind::Axe,
                                                            .boss = true});
    return t;
}

// Makes a new template on each call, unlike the minion getters, which keep theirs in a static.
Template<ParticleSystem> RiseParticles() {
    return ParticleEffect("RiseParticles", {.duration = 1.0f,
                                            .startLifetime = {0.8f, 1.4f},
                                            .startSpeed = {2.0f, 4.0f},
                                            .startSize = {0.2f, 0.4f},
                                            .startColor = RiseGreen,
                                            .colorOverLifetimeEnd = Color(0.6f, 1.0f, 0.7f, 0.0f),
                                            .sizeOverLifetimeEnd = 0.2f,
                                            .gravityModifier = -0.3f,
                                            .bursts = {{0.0f, 60}},
                                            .shapeRadius = 1.2f});
}

// Places the army object on the hero before hanging 36 follow points on it. The points are stored
// from the inner ring outwards: indexes 0 to 7, 8 to 19 and 20 to 35.
void LeadTheArmy(Scene& scene, Transform& managers, Player& hero, Text* minionCount) {
    GameObject& army = scene.CreateObject("PlayerNonRotatingTransformObject");
    army.GetTransform().SetPosition(hero.GetTransform().Position());
    army.AddComponent<PlayerNonRotatingTransformObject>();
    // Rings of 8, 12 and 16 points, each ring turned half a step against the one inside it.
    std::vector<Transform*> points;
    // Counts grow with the radius to keep neighbours about 2 apart along each ring: 2 * pi * 2.5 /
    // 8 is 1.96, and the outer rings give 2.09 and 2.16.
    const struct {
        float radius;
        int count;
    } rings[] = {{2.5f, 8}, {4.0f, 12}, {5.5f, 16}};
    for (const auto& ring : rings) {
        for (int i = 0; i < ring.count; ++i) {
            // Only the ring of 12 is shifted: its first point lies at 0.5 * 360 / 12 = 15 degrees,
            // the other rings start at 0. Angle 0 points along negative z, so the first inner
            // point is (0, 0, -2.5).
            const float a = (float(i) + (ring.count == 12 ? 0.5f : 0.0f)) * 6.2831853f / float(ring.count);
            points.push_back(&ChildAt(army, "FollowPoint", {std::sin(a) * ring.radius, 0, -std::cos(a) * ring.radius}).GetTransform());
        }
    }
    // A hero without a roster gets neither points nor counter, but the manager below is still
    // created.
    if (PlayerSummonedManager* roster = hero.PlayerSummonedManager()) {
        roster->SetFollowPoints(points);
        roster->SetCountText(minionCount);
    }
    auto& manager = scene.CreateObject("GlobalNecroficationManager", &managers).AddComponent<GlobalNecroficationManager>();
    manager.SetRiseParticles(RiseParticles());
}

}  // namespace bc::content
