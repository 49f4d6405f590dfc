/*
 * Builds what the hero digs and picks up, as templates whose builder functions assemble the object
 * in code. Deposits carry the coin template as their drop, and a level's loot table carries the
 * money piece and magnet templates, so a change to one of these builders reaches whatever hands it
 * out. On the hero's side a wide trigger on a layer of its own collects pickups, while the harvest
 * module and the backpack are each given one of the two pickaxes.
 */
#include "content/ResourcePrefabs.h"

#include "content/HumanoidBones.h"
#include "content/Layers.h"
#include "content/Parts.h"
#include "hero/Player.h"
#include "hero/PlayerBackpack.h"
#include "hero/PlayerHarvestModule.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "resources/GemRock.h"
#include "resources/HarvestableUnitBase.h"
#include "resources/LevelResourceDropChance.h"
#include "resources/Magnet.h"
#include "hero/PlayerNonRotatingTransformObject.h"
#include "resources/PlayerTaker.h"
#include "resources/ResourceUnit.h"

#include <cmath>
#include <string>
#include <vector>

namespace bc::content {

namespace {

const Color CoinGold = Color::Hex(0xf2c744);
const Color CoinRim = Color::Hex(0xb8891f);
const Color RockGrey = Color::Hex(0x6f6a66);
const Color RockDark = Color::Hex(0x4f4b48);
const Color GoldVein = Color::Hex(0xe8b53a);
const Color GemStone = Color::Hex(0x4a3f5c);
const Color GemCrystal = Color::Hex(0x53d6e8);
const Color MagnetRed = Color::Hex(0xd33a3a);
const Color MagnetSteel = Color::Hex(0xd8dde3);
const Color Wood = Color::Hex(0x7a5432);
const Color Iron = Color::Hex(0x8d949c);

// The hero's pickup trigger reaches this far round his middle, so a coin landing at the centre
// of the deposit he digs (offset 0, 0) is taken from where he stands.
constexpr float TakerRadius = 2.6f;
// A deposit's volume: he digs standing anywhere within it.
constexpr float DepositVolumeRadius = 2.6f;
// Dig spots lie on a ring this far out, on the nav mesh round the stump.
constexpr float DigSpotRadius = 1.8f;

/// A full turn about Y every 1.5 s.
AnimationClipPtr SpinClip(const char* path) {
    // The last key, 360, is the same facing as the first, so the loop has no visible jump, and the
    // linear keys keep the speed even at 240 degrees a second.
    return ClipBuilder("Spin", 1.5f)
        .Loop()
        .Linear()
        .Rotate(path, {{0.0f, {0, 0, 0}}, {0.75f, {0, 180, 0}}, {1.5f, {0, 360, 0}}})
        .Build();
}

/// Hovers up and down while turning.
AnimationClipPtr HoverClip(const char* path) {
    // The keys begin and end at 0.7, the height at which MagnetPrefab places its model. Change the
    // two together, or the model will not start where the clip does.
    return ClipBuilder("Hover", 2.0f)
        .Loop()
        .Smooth()
        .Move(path, {{0.0f, {0.0f, 0.7f, 0.0f}}, {1.0f, {0.0f, 0.95f, 0.0f}}, {2.0f, {0.0f, 0.7f, 0.0f}}})
        .Rotate(path, {{0.0f, {0, 0, 0}}, {1.0f, {0, 180, 0}}, {2.0f, {0, 360, 0}}})
        .Build();
}

void CoinModel(GameObject& parent, float radius) {
    // Standing on its edge, so its spin shows both faces.
    MeshPart(parent, "Face", Mesh::Cylinder(radius, 0.06f, 14), CoinGold, {}, {90, 0, 0});
    // Despite its name this is a smaller, thicker disc: 0.075 against 0.06, so it stands 0.0075
    // proud of both faces and shows as a darker centre.
    MeshPart(parent, "Rim", Mesh::Cylinder(radius * 0.7f, 0.075f, 10), CoinRim, {}, {90, 0, 0});
}

struct SizeInfo {
    int parts;
    // Multiplies the stump and the parts alike. Together with the part counts it makes heaps about
    // 1.23, 1.92 and 2.76 tall for small, medium and large.
    float scale;
};
SizeInfo Size(DepositSize size) {
    switch (size) {
        case DepositSize::Small: return {3, 0.8f};
        case DepositSize::Medium: return {4, 1.0f};
        case DepositSize::Large: return {5, 1.2f};
    }
    return {4, 1.0f};
}

Template<ParticleSystem> DigDust(Color color) {
    ParticleSettings s;
    s.duration = 0.4f;
    s.playOnAwake = false;
    s.startLifetime = {0.4f, 0.8f};
    s.startSpeed = {1.5f, 3.5f};
    s.startSize = {0.12f, 0.26f};
    s.startColor = color;
    s.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.gravityModifier = 0.6f;
    s.bursts = {{0.0f, 18}};
    s.shapeRadius = 0.4f;
    return ParticleEffect("DigDust", s);
}

void BuildDeposit(GameObject& root, DepositKind kind, DepositSize size) {
    const SizeInfo info = Size(size);
    const float s = info.scale;
    const bool gems = kind == DepositKind::GemRock;
    Scene& scene = root.GetScene();
    root.SetLayer(layers::Deposits);

    // The stump stays when every part is gone; it is what blocks him and the agents.
    const float stumpHeight = 0.4f * s;
    const Vector3 stumpSize{1.5f * s, stumpHeight, 1.3f * s};
    // Centred at half its height, so it stands on the ground. It hangs under the root, not under
    // the model, and is left out of the parts list.
    Obstacle(scene, "Stump", &root.GetTransform(), {0.0f, stumpHeight * 0.5f, 0.0f}, stumpSize, RockDark);

    GameObject& model = ChildAt(root, "Model", {});
    std::vector<Transform*> parts;
    const float partHeight = 0.38f * s;
    for (int i = 0; i < info.parts; ++i) {
        // Each part is a little narrower than the one below, turned a little: a rough heap.
        const float k = 1.0f - 0.13f * static_cast<float>(i);
        // Centres start half a part above the stump and go up one part at a time, so the boxes
        // touch. At medium size the stump is 0.4 and a part 0.38 high, which puts the centres at
        // 0.59, 0.97, 1.35 and 1.73, with k falling from 1 to 0.87, 0.74 and 0.61.
        const float y = stumpHeight + partHeight * (static_cast<float>(i) + 0.5f);
        GameObject& part = ChildAt(model, ("Part" + std::to_string(i)).c_str(), {0.0f, y, 0.0f},
                                   {0.0f, 17.0f * static_cast<float>(i), 0.0f});
        MeshPart(part, "Rock", Mesh::Box({1.3f * s * k, partHeight, 1.15f * s * k}), gems ? GemStone : RockGrey, {});
        if (gems) {
            MeshPart(part, "Crystal", Mesh::Cone(0.16f * s, 0.55f * s, 6), GemCrystal, {0.3f * s * k, 0.2f * s, 0.1f},
                     {0, 0, -20})
                .SetUnlit(true);
            MeshPart(part, "Crystal", Mesh::Cone(0.12f * s, 0.4f * s, 6), GemCrystal, {-0.35f * s * k, 0.15f * s, -0.2f},
                     {10, 0, 25})
                .SetUnlit(true);
        } else {
            // The vein is centred at 0.58 and the rock's face lies at 0.575, both times s and k,
            // so about half of its 0.05 thickness stands out instead of vanishing inside the box.
            MeshPart(part, "Vein", Mesh::Box({0.35f * s, 0.12f * s, 0.05f}), GoldVein, {0.2f * s * k, 0.02f, 0.58f * s * k});
            MeshPart(part, "Nugget", Mesh::Sphere(0.11f * s, 6, 4), GoldVein, {-0.45f * s * k, 0.1f, -0.3f * s * k});
        }
        parts.push_back(&part.GetTransform());
    }

    std::vector<Transform*> spots;
    for (int i = 0; i < 4; ++i) {
        // Quarter turns starting at 45 degrees. At medium size a spot is about 1.27 out on both
        // axes, where the stump ends at 0.75 and 0.65. The ring scales with the rock, so a small
        // one has its spots 1.44 from the centre.
        const float a = Mathf::Pi * 0.5f * static_cast<float>(i) + Mathf::Pi * 0.25f;
        const float r = DigSpotRadius * s;
        spots.push_back(&ChildAt(root, "DigSpot", {std::cos(a) * r, 0.0f, std::sin(a) * r}).GetTransform());
    }

    ParticleSystem& dust = Instantiate(DigDust(gems ? GemCrystal : GoldVein), &root.GetTransform());
    dust.GetTransform().SetLocalPosition({0.0f, stumpHeight + partHeight * static_cast<float>(info.parts), 0.0f});

    auto& volume = root.AddComponent<SphereCollider>();
    volume.SetIsTrigger(true);
    // Scaled like the dig spots, so their ring of 1.8 stays well inside this 2.6 at all three
    // sizes.
    volume.SetRadius(DepositVolumeRadius * s);
    volume.SetCenter({0.0f, 1.0f, 0.0f});
    auto& sound = root.AddComponent<AudioSource>();
    sound.SetVolume(0.7f);

    HarvestableUnitBase& deposit =
        gems ? static_cast<HarvestableUnitBase&>(root.AddComponent<GemRock>()) : root.AddComponent<HarvestableUnitBase>();
    HarvestableUnitBase::Config config;
    config.model = &model.GetTransform();
    config.parts = std::move(parts);
    // Both kinds drop the same coin and differ in count: a small gold rock has 3 parts at 1 coin,
    // a large gem rock 5 parts at 2, so 10 in all.
    config.dropTemplate = CoinPickupPrefab();
    // Gems are rarer than gold: a gem rock pays twice the coins per part.
    config.dropCountPerPart = gems ? 2 : 1;
    config.harvestParticles = {&dust};
    config.pointsForHelpers = std::move(spots);
    config.digSound = &sound;
    deposit.Configure(config);
}

}  // namespace

Template<ResourceUnit> CoinPickupPrefab() {
    return Template<ResourceUnit>(Prefab("CoinPickup", [](GameObject& root) {
        root.SetLayer(layers::Pickups);
        // Kinematic, so that its trigger pairs with the ground it lands on.
        auto& body = root.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        GameObject& model = ChildAt(root, "Model", {0.0f, 0.45f, 0.0f});
        CoinModel(model, 0.22f);
        auto& collider = root.AddComponent<SphereCollider>();
        collider.SetIsTrigger(true);
        // With its centre at 0.35 and a radius of 0.4 the sphere dips 0.05 below the origin, so it
        // touches the ground when the coin rests there.
        collider.SetRadius(0.4f);
        collider.SetCenter({0.0f, 0.35f, 0.0f});
        // Off at first, so the coin cannot be taken until this collider, which is handed to the
        // unit below, is switched on.
        collider.SetEnabled(false);
        // Added with false so that it does not start on its own, as the coin is to spin after
        // landing. The path must match the child's name.
        auto& spin = root.AddComponent<Animation>(SpinClip("Model"), false);
        root.AddComponent<ResourceUnit>().Configure(
            {.model = &model.GetTransform(), .rotatingAnimation = &spin, .collider = &collider});
    }));
}

Template<Rigidbody> MoneyPiecePrefab() {
    return Template<Rigidbody>(Prefab("MoneyPiece", [](GameObject& root) {
        root.SetLayer(layers::Pickups);
        // Heavy for its size: the loot burst's push of 50 then throws it a couple of metres, not
        // out of sight.
        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(10.0f);
        body.SetDrag(0.3f);
        body.SetAngularDrag(2.0f);
        // Solid, not a trigger, and on a body that is not kinematic: these pieces really fall and
        // roll, unlike the coin above.
        auto& collider = root.AddComponent<SphereCollider>();
        collider.SetRadius(0.2f);
        CoinModel(ChildAt(root, "Model", {}), 0.2f);
    }));
}

Template<Magnet> MagnetPrefab() {
    return Template<Magnet>(Prefab("Magnet", [](GameObject& root) {
        root.SetLayer(layers::Collectables);
        GameObject& model = ChildAt(root, "Model", {0.0f, 0.7f, 0.0f});
        MeshPart(model, "Bow", Mesh::Ring(0.18f, 0.34f, 20), MagnetRed, {0.0f, 0.1f, 0.0f}, {90, 0, 0});
        MeshPart(model, "PoleL", Mesh::Box({0.16f, 0.3f, 0.12f}), MagnetRed, {-0.26f, -0.1f, 0.0f});
        MeshPart(model, "PoleR", Mesh::Box({0.16f, 0.3f, 0.12f}), MagnetRed, {0.26f, -0.1f, 0.0f});
        // The tips are a hair bigger than the poles and overlap their ends by 0.02, so the steel
        // covers the red without two faces lying in one plane.
        MeshPart(model, "TipL", Mesh::Box({0.17f, 0.1f, 0.13f}), MagnetSteel, {-0.26f, -0.28f, 0.0f}).SetUnlit(true);
        MeshPart(model, "TipR", Mesh::Box({0.17f, 0.1f, 0.13f}), MagnetSteel, {0.26f, -0.28f, 0.0f}).SetUnlit(true);
        root.AddComponent<Animation>(HoverClip("Model"));
        // Sits on the root, which the hover clip leaves alone, so the pickup volume stays put
        // while the model bobs.
        auto& volume = root.AddComponent<SphereCollider>();
        volume.SetIsTrigger(true);
        volume.SetRadius(0.9f);
        volume.SetCenter({0.0f, 0.8f, 0.0f});
        root.AddComponent<Magnet>();
    }));
}

Template<HarvestableUnitBase> DepositPrefab(DepositKind kind, DepositSize size) {
    const char* name = kind == DepositKind::GemRock ? "GemRock" : "GoldRock";
    // Kind and size are captured by value, so the builder can still run after this call has
    // returned.
    return Template<HarvestableUnitBase>(Prefab(name, [kind, size](GameObject& root) { BuildDeposit(root, kind, size); }));
}

HarvestableUnitBase& PlaceDeposit(Transform* parent, DepositKind kind, DepositSize size, Vector3 localPosition,
                                  float yawDegrees) {
    // Built where it stands: its stump cuts the nav mesh where it is when it wakes.
    const Quaternion yaw = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
    // Position and turn are converted to world values before the deposit is created. A parent
    // turned 90 degrees about Y and a yaw of 30 make 120. Without a parent, the local values are
    // taken as world values.
    const Vector3 at = parent ? parent->TransformPoint(localPosition) : localPosition;
    const Quaternion turn = parent ? parent->Rotation() * yaw : yaw;
    return Instantiate(DepositPrefab(kind, size), at, turn, parent);
}

// A skeleton without the hand or torso bone leaves the matching pointer null in the result and
// adds no such component, so callers must check. The pickup trigger is added regardless.
HeroResourceParts AddHeroResourceParts(GameObject& heroRoot, Player& player) {
    Transform& root = heroRoot.GetTransform();
    HeroResourceParts out;

    // The pickaxe in his right hand, put away until he digs.
    if (Transform* hand = root.Find(humanoid_bones::HandR)) {
        GameObject& pickaxe = ChildAt(hand->GetGameObject(), "Pickaxe", {0.0f, -0.05f, 0.0f}, {100, 0, 0});
        MeshPart(pickaxe, "Handle", Mesh::Cylinder(0.035f, 0.95f, 8), Wood, {0.0f, 0.3f, 0.0f});
        MeshPart(pickaxe, "Head", Mesh::Box({0.62f, 0.08f, 0.08f}), Iron, {0.0f, 0.74f, 0.0f}, {0, 0, 8});
        pickaxe.SetActive(false);
        auto& module = heroRoot.AddComponent<PlayerHarvestModule>();
        module.Configure({.player = &player, .pickaxe = &pickaxe});
        out.harvestModule = &module;
    }
    // The one slung across his back, shown while he does not dig.
    if (Transform* torso = root.Find(humanoid_bones::Torso)) {
        GameObject& slung = ChildAt(torso->GetGameObject(), "BackPickaxe", {0.0f, 0.42f, -0.26f}, {0, 0, 40});
        MeshPart(slung, "Handle", Mesh::Cylinder(0.035f, 0.95f, 8), Wood, {});
        MeshPart(slung, "Head", Mesh::Box({0.62f, 0.08f, 0.08f}), Iron, {0.0f, 0.44f, 0.0f});
        auto& backpack = heroRoot.AddComponent<PlayerBackpack>();
        backpack.Configure(&slung.GetTransform());
        out.backpack = &backpack;
    }

    GameObject& takerObject = ChildAt(heroRoot, "PickupTaker", {0.0f, 1.0f, 0.0f});
    takerObject.SetLayer(layers::PickupTrigger);
    auto& trigger = takerObject.AddComponent<SphereCollider>();
    trigger.SetIsTrigger(true);
    // From a height of 1 the sphere meets the ground about 2.4 out, more than the 2.16 between a
    // large deposit's centre and its dig spots.
    trigger.SetRadius(TakerRadius);
    auto& coinSound = takerObject.AddComponent<AudioSource>();
    coinSound.SetVolume(0.5f);
    takerObject.AddComponent<PlayerTaker>().Configure(nullptr, &coinSound);
    return out;
}

LevelResourceDropChance& AddLevelLootTable(GameObject& levelRoot, float moneyDropChance, float magnetDropChance,
                                           float moneyMultiply) {
    auto& table = levelRoot.AddComponent<LevelResourceDropChance>();
    // The loot pieces go in as templates, the chances and the multiplier just as the caller gave
    // them.
    table.Configure({.moneyDropChance = moneyDropChance,
                     .magnetDropChance = magnetDropChance,
                     .moneyMultiply = moneyMultiply,
                     .moneyTemplate = MoneyPiecePrefab(),
                     .magnetTemplate = MagnetPrefab()});
    return table;
}

}  // namespace bc::content
