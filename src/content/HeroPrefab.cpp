#include "content/HeroPrefab.h"

#include "content/Layers.h"
#include "content/Parts.h"
#include "content/ResourcePrefabs.h"
#include "content/Weapons.h"
#include "hero/Player.h"
#include "hero/PlayerDamageIndication.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "necromancy/PlayerSummonedManager.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigLayer.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/CharacterController.h"

#include <string>
#include <vector>

namespace bc::content {

namespace {

namespace b = hero_bones;

constexpr const HumanoidRest& Rest = HeroRigRest;

constexpr float HeroMoveSpeed = 5.0f;
constexpr float HeroRotationSpeed = 12.0f;

// ---- the rig ---------------------------------------------------------------------------------

const Color Robe = Color::Hex(0x3b2352);
const Color RobeDark = Color::Hex(0x24162f);
const Color Bone = Color::Hex(0xd9d1bb);
const Color Horn = Color::Hex(0x4a4038);
const Color Gold = Color::Hex(0xc9a23a);
const Color Glow = Color::Hex(0x7dff8a);
const Color Boot = Color::Hex(0x1b1420);

void BuildBody(GameObject& root) {
    GameObject& model = ChildAt(root, "Model", {});
    GameObject& hips = ChildAt(model, "Hips", Rest.hips);
    // The robe's skirt hangs from the waist to the knees: a cone whose tip hides in the chest.
    MeshPart(hips, "Skirt", Mesh::Cone(0.44f, 1.15f, 12), Robe, {0.0f, -0.62f, 0.0f});

    GameObject& torso = ChildAt(hips, "Torso", Rest.torso);
    MeshPart(torso, "Chest", Mesh::Box({0.62f, 0.72f, 0.38f}), Robe, {0.0f, 0.36f, 0.0f});
    MeshPart(torso, "Belt", Mesh::Box({0.66f, 0.09f, 0.42f}), Gold, {0.0f, 0.03f, 0.0f});
    MeshPart(torso, "Mantle", Mesh::Box({0.8f, 0.14f, 0.44f}), RobeDark, {0.0f, 0.7f, 0.0f});
    MeshPart(torso, "Skull", Mesh::Sphere(0.07f, 8, 6), Bone, {0.0f, 0.45f, 0.2f});

    GameObject& head = ChildAt(torso, "Head", Rest.head);
    MeshPart(head, "Face", Mesh::Sphere(0.19f, 12, 8), Bone, {0.0f, 0.2f, 0.03f});
    MeshPart(head, "Hood", Mesh::Sphere(0.27f, 12, 8), RobeDark, {0.0f, 0.23f, -0.07f});
    MeshPart(head, "HoodTip", Mesh::Cone(0.2f, 0.42f, 10), RobeDark, {0.0f, 0.36f, -0.13f}, {-25, 0, 0});
    MeshRenderer& eyeL = MeshPart(head, "EyeL", Mesh::Sphere(0.035f, 6, 4), Glow, {-0.07f, 0.23f, 0.19f});
    MeshRenderer& eyeR = MeshPart(head, "EyeR", Mesh::Sphere(0.035f, 6, 4), Glow, {0.07f, 0.23f, 0.19f});
    eyeL.SetUnlit(true);
    eyeR.SetUnlit(true);
    ChildAt(head, "HelmPoint", {0.0f, 0.2f, 0.0f});
    GameObject& horns = ChildAt(head, "Horns", {});
    MeshPart(horns, "HornL", Mesh::Cone(0.065f, 0.34f, 8), Horn, {-0.2f, 0.36f, -0.02f}, {0, 0, 42});
    MeshPart(horns, "HornR", Mesh::Cone(0.065f, 0.34f, 8), Horn, {0.2f, 0.36f, -0.02f}, {0, 0, -42});

    GameObject& armL = ChildAt(torso, "ArmL", Rest.shoulderL);
    MeshPart(armL, "SleeveL", Mesh::Box({0.19f, 0.6f, 0.19f}), Robe, {0.0f, -0.28f, 0.0f});
    MeshPart(armL, "CuffL", Mesh::Box({0.23f, 0.08f, 0.23f}), Gold, {0.0f, -0.56f, 0.0f});
    GameObject& handL = ChildAt(armL, "HandL", {0.0f, -0.66f, 0.0f});
    MeshPart(handL, "PalmL", Mesh::Sphere(0.085f, 8, 6), Bone, {});
    // The bow stands upright in the fist, its string toward him.
    ChildAt(handL, "BowPoint", {0.0f, -0.02f, 0.0f}, {90, 0, 0});
    ChildAt(armL, "BracerPointL", {0.0f, -0.44f, 0.0f});

    GameObject& armR = ChildAt(torso, "ArmR", Rest.shoulderR);
    MeshPart(armR, "SleeveR", Mesh::Box({0.19f, 0.6f, 0.19f}), Robe, {0.0f, -0.28f, 0.0f});
    MeshPart(armR, "CuffR", Mesh::Box({0.23f, 0.08f, 0.23f}), Gold, {0.0f, -0.56f, 0.0f});
    GameObject& handR = ChildAt(armR, "HandR", {0.0f, -0.66f, 0.0f});
    MeshPart(handR, "PalmR", Mesh::Sphere(0.085f, 8, 6), Bone, {});
    // Held forward and a little down, the blade out to the right.
    ChildAt(handR, "WeaponPoint", {0.0f, -0.05f, 0.0f}, {100, 0, 0});
    ChildAt(armR, "BracerPointR", {0.0f, -0.44f, 0.0f});
    ChildAt(torso, "ArmorPoint", {0.0f, 0.36f, 0.0f});
    ChildAt(torso, "CapePoint", {0.0f, 0.25f, -0.24f});
    // Between the hands of the closed arm rig: the snath slants up to his left, the blade high.
    ChildAt(torso, "ScytheTwoHandedPoint", {0.12f, 0.12f, 0.5f}, {-55, -35, 0});

    for (auto [name, hip] : {std::pair{"LegL", Rest.hipL}, std::pair{"LegR", Rest.hipR}}) {
        GameObject& leg = ChildAt(hips, name, hip);
        MeshPart(leg, "Shin", Mesh::Box({0.17f, 0.82f, 0.2f}), RobeDark, {0.0f, -0.45f, 0.0f});
        MeshPart(leg, "Foot", Mesh::Box({0.19f, 0.1f, 0.32f}), Boot, {0.0f, -0.86f, 0.06f});
        ChildAt(leg, name == std::string("LegL") ? "BootPointL" : "BootPointR", {0.0f, -0.82f, 0.04f});
    }
}

}  // namespace

Template<Player> HeroPrefab(const HeroSceneLinks& links) {
    return Template<Player>(Prefab("Hero", [links](GameObject& root) {
        root.SetTag("Player");
        root.SetLayer(layers::Hero);
        BuildBody(root);

        // The aim object: its forward follows the aim direction, at the height the bow shoots from.
        GameObject& aimObject = ChildAt(root, "Aim", {0.0f, 1.3f, 0.0f});
        ChildAt(aimObject, "ShotPoint", {0.0f, 0.0f, 0.6f});

        auto& controller = root.AddComponent<CharacterController>();
        controller.SetRadius(0.42f);
        controller.SetHeight(2.0f);
        controller.SetCenter({0.0f, 1.0f, 0.0f});
        controller.SetStepOffset(0.3f);
        controller.SetSlopeLimit(45.0f);

        // The crowd walks around him and never into him: enemies and minions stand clear of his
        // body however he moves.
        root.AddComponent<NavMeshObstacle>().SetRadius(controller.Radius());

        auto& animator = root.AddComponent<Animator>();
        animator.SetController(HeroMeleeController());
        // Arms closed on a two-handed grip in front of the chest.
        auto& armsRig = root.AddComponent<RigLayer>();
        armsRig.SetTargetEuler(b::ArmL, {-55, 28, 0});
        armsRig.SetTargetEuler(b::ArmR, {-55, -28, 0});
        armsRig.SetWeight(1.0f);

        Player& player = root.AddComponent<Player>();
        auto& unitAnimator = root.AddComponent<UnitAnimator>();
        auto& stats = root.AddComponent<PlayerStats>();
        auto& mover = root.AddComponent<PlayerMover>();
        auto& flash = root.AddComponent<PlayerDamageIndication>();
        auto& roster = root.AddComponent<PlayerSummonedManager>();
        auto& equipment = root.AddComponent<PlayerEquipmentManager>();

        GameObject* model = root.GetTransform().Find(b::Model) ? &root.GetTransform().Find(b::Model)->GetGameObject()
                                                               : nullptr;
        auto& body = model->AddComponent<SkinnedMeshRenderer>();
        // Before the body's parts are collected: the pickaxes flash with him.
        const HeroResourceParts digging = AddHeroResourceParts(root, player);
        body.CollectParts();

        Player::Modules modules;
        modules.stats = &stats;
        modules.mover = &mover;
        modules.damageIndication = &flash;
        modules.unitAnimator = &unitAnimator;
        modules.summonedManager = &roster;
        modules.harvestModule = digging.harvestModule;
        modules.backpack = digging.backpack;
        modules.equipmentManager = &equipment;
        player.Configure({.modules = modules,
                          .moneyCountText = links.moneyCountText,
                          .gemCountText = links.gemCountText,
                          .money = links.money,
                          .gems = links.gems});
        unitAnimator.Configure({.player = &player,
                                .meleeController = HeroMeleeController(),
                                .rangedController = HeroBowController(),
                                .armsRig = &armsRig});
        stats.Configure({.player = &player, .hpSlider = links.healthBar});
        mover.Configure({.moveSpeed = HeroMoveSpeed,
                         .rotationSpeed = HeroRotationSpeed,
                         .joystick = links.joystick,
                         .animator = &unitAnimator,
                         .controller = &controller});
        flash.Configure(&body);
        const auto bone = [&root](const char* path) { return root.GetTransform().Find(path); };
        equipment.Configure({.player = &player,
                             .scytheTwoHandedPoint = bone(b::ScytheTwoHandedPoint),
                             .weaponOneHandedPoint = bone(b::WeaponPoint),
                             .horns = bone(b::Horns),
                             .club = ClubPrefab(),
                             .droppedWeaponLayer = layers::LooseGear});
    }));
}

}  // namespace bc::content
