/*
 * Builds the hero's object tree inside a prefab callback and wires its components to each other
 * and to the scene. Rig and aim objects come first, since bone paths and attach points refer to
 * them. The gameplay components are then all added before the configuring starts, because they
 * point at one another: the player takes its modules, and several modules take the player. Scene
 * links and rig pointers reach the components through their Configure calls.
 */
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
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/CharacterController.h"


namespace bc::content {

namespace {

namespace b = hero_bones;

constexpr float HeroMoveSpeed = 5.0f;
constexpr float HeroRotationSpeed = 12.0f;

const Color Robe = Color::Hex(0x3b2352);
const Color Gold = Color::Hex(0xc9a23a);

}  // namespace

// The callback captures `links` by value, so the caller's struct may go away, but the scene
// objects it points to must still exist when the callback runs.
Template<Player> HeroPrefab(const HeroSceneLinks& links) {
    return Template<Player>(Prefab("Hero", [links](GameObject& root) {
        root.SetTag("Player");
        root.SetLayer(layers::Hero);
        // For the robe dress the two colours are cloth and trim. Only this dress fills
        // `rig.attach`, which the equipment manager needs below; another would leave those
        // pointers null.
        const HumanoidRig rig = BuildHumanoidRig(root, RigDress::Robe, Robe, Gold);

        // The aim object: its forward follows the aim direction, at the height the bow shoots from.
        GameObject& aimObject = ChildAt(root, "Aim", {0.0f, 1.3f, 0.0f});
        // Being a child of the aim object, it swings round with it, 0.6 ahead of the pivot. The
        // two names must match the path in `hero_bones::ShotPoint`.
        ChildAt(aimObject, "ShotPoint", {0.0f, 0.0f, 0.6f});

        auto& controller = root.AddComponent<CharacterController>();
        controller.SetRadius(0.42f);
        controller.SetHeight(2.0f);
        // Half the height, so the capsule spans y 0 to 2 and the root's origin lies at his feet.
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
        // The arms mirror each other: same pitch, opposite yaw.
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

        // The pickaxes join his body: they flash with him.
        const HeroResourceParts digging = AddHeroResourceParts(root, player);
        // BuildHumanoidRig already collected the robe's parts, but before the digging parts
        // existed, so this second pass must follow AddHeroResourceParts.
        rig.body->CollectParts();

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
        // The melee set given here is the one the animator already starts with.
        unitAnimator.Configure({.player = &player,
                                .meleeController = HeroMeleeController(),
                                .rangedController = HeroBowController(),
                                .armsRig = &armsRig});
        stats.Configure({.player = &player, .hpSlider = links.healthBar});
        // Movement gets the UnitAnimator, not the raw Animator.
        mover.Configure({.moveSpeed = HeroMoveSpeed,
                         .rotationSpeed = HeroRotationSpeed,
                         .joystick = links.joystick,
                         .animator = &unitAnimator,
                         .controller = &controller});
        flash.Configure(rig.body);
        equipment.Configure({.player = &player,
                             .scytheTwoHandedPoint = rig.attach.scytheTwoHanded,
                             .weaponOneHandedPoint = rig.attach.weapon,
                             .horns = rig.attach.horns,
                             .club = ClubPrefab(),
                             .droppedWeaponLayer = layers::LooseGear});
    }));
}

}  // namespace bc::content
