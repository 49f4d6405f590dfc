/*
 * Builds the melee weapons, the bow, its arrow and the attack range ring in code, and fits the
 * hero with what he needs to fight with them. Each prefab function wraps a builder that adds
 * meshes, physics and effects, and ends with the gameplay component that receives pointers to
 * them. ArmHero adds the attack module, the melee and range attacks and the ring, links them to
 * one another, and then hands over a first weapon if there is one. GiveWeapon hangs a weapon in
 * the hero's hand and can also be used alone on a hero whose bones exist.
 */
#include "content/Weapons.h"

#include "content/HeroPrefab.h"
#include "content/Parts.h"
#include "hero/AttackRadius.h"
#include "hero/Bow.h"
#include "hero/MissileBase.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerRangeAttack.h"
#include "hero/Scythe.h"
#include "hero/SwordOneHanded.h"
#include "hero/WeaponBase.h"
#include "platform/core/Scene.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/graphics/WorldCircle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace bc::content {

namespace {

const Color Shaft = Color::Hex(0x3d2b1f);
const Color Blade = Color::Hex(0xcfd6de);
const Color Bone = Color::Hex(0xd9d1bb);
// Marks the glowing parts, which are drawn unlit so that shade does not dull them, and the
// scythe's trail.
const Color Ghost = Color::Hex(0x7dff8a);

/// The parts every melee weapon shares. The weapon's local +Z runs from the grip to the tip; the
/// hand holds it pointing forward-down, so a swing of the arm sweeps the volume through whatever
/// stands in front of the hero. The volume runs on past the tip, to where the swing's sweep reaches:
/// every swing must land on an enemy anywhere within the hero's melee reach.
template <class W>
void BuildWeapon(GameObject& root, Vector3 volumeCenter, Vector3 volumeSize, Vector3 tip, Color trailColor) {
    auto& body = root.AddComponent<Rigidbody>();
    // Kinematic, so gravity and collisions do not pull the weapon away from the hand that carries
    // it.
    body.SetIsKinematic(true);
    auto& volume = root.AddComponent<BoxCollider>();
    // A trigger reports what it overlaps without pushing it, so a swing passes through an enemy
    // instead of shoving him.
    volume.SetIsTrigger(true);
    volume.SetCenter(volumeCenter);
    volume.SetSize(volumeSize);

    // The trail needs an object of its own at the tip, because a ribbon follows the object it sits
    // on and the root moves with the grip.
    GameObject& tipObject = ChildAt(root, "TrailTip", tip);
    auto& trail = tipObject.AddComponent<TrailRenderer>();
    trail.SetTime(0.25f);
    trail.SetWidths(0.35f, 0.0f);
    // Fades to the same colour with zero alpha, not to transparent black, so the tail does not
    // darken as it vanishes.
    trail.SetColors(trailColor, Color(trailColor.r, trailColor.g, trailColor.b, 0.0f));
    // Off at first, so a weapon at rest draws no streak; the weapon component gets the pointer
    // below.
    trail.SetEnabled(false);

    auto& contact = ChildAt(root, "ContactFeedback", {}).AddComponent<FeedbackPlayer>();
    contact.SetBundleName("MeleeContact");
    // The blow's sound is the enemy's own ("hit_enemy"); a second one here would double every hit.
    contact.Add(FeedbackEntry::Shake(0.12f, 0.12f)).Add(FeedbackEntry::Haptic(0.4f, 0.06f));
    auto& rise = ChildAt(root, "RiseFeedback", {}).AddComponent<FeedbackPlayer>();
    rise.SetBundleName("NecroficationRise");
    rise.Add(FeedbackEntry::Flash(Color(0.5f, 1.0f, 0.55f, 0.35f), 0.4f)).Add(FeedbackEntry::Sound("rise", 0.5f));

    // Comes last because it needs the trail and both feedback players. Any W used here must accept
    // these three fields in its Configure.
    root.AddComponent<W>().Configure(
        {.trailRenderer = &trail, .onContactFeedback = &contact, .onNecrofication = &rise});
}

}  // namespace

Template<WeaponBase> ScythePrefab() {
    return Template<WeaponBase>(Prefab("Scythe", [](GameObject& root) {
        // Cylinders stand along Y, so 90 degrees about X lays them along the weapon's Z. The 1.9
        // long snath centred at 0.55 runs from -0.4 behind the grip to 1.5, where the collar caps
        // it.
        MeshPart(root, "Snath", Mesh::Cylinder(0.04f, 1.9f, 8), Shaft, {0, 0, 0.55f}, {90, 0, 0});
        MeshPart(root, "Grip", Mesh::Cylinder(0.055f, 0.14f, 8), Bone, {0, 0, 0.0f}, {90, 0, 0});
        MeshPart(root, "Collar", Mesh::Sphere(0.07f, 8, 6), Bone, {0, 0, 1.5f});
        MeshPart(root, "Blade", Mesh::Box({0.9f, 0.03f, 0.16f}), Blade, {0.42f, 0, 1.46f}, {0, -12, 0});
        MeshPart(root, "BladeTip", Mesh::Cone(0.08f, 0.3f, 6), Blade, {0.92f, 0, 1.36f}, {0, 0, -90});
        MeshPart(root, "Rune", Mesh::Sphere(0.04f, 6, 4), Ghost, {0, 0.05f, 1.5f}).SetUnlit(true);
        // The volume covers z from 1.3 - 1 = 0.3 to 2.3 and x from -0.3 to 1. It is shifted
        // sideways because the blade sticks out toward +X only.
        BuildWeapon<Scythe>(root, {0.35f, 0, 1.3f}, {1.3f, 0.5f, 2.0f}, {0.9f, 0, 1.4f}, Ghost);
    }));
}

Template<WeaponBase> SwordOneHandedPrefab() {
    return Template<WeaponBase>(Prefab("SwordOneHanded", [](GameObject& root) {
        MeshPart(root, "Grip", Mesh::Box({0.06f, 0.06f, 0.22f}), Shaft, {0, 0, 0});
        MeshPart(root, "Guard", Mesh::Box({0.32f, 0.05f, 0.06f}), Bone, {0, 0, 0.13f});
        MeshPart(root, "Blade", Mesh::Box({0.1f, 0.025f, 1.0f}), Blade, {0, 0, 0.65f});
        // The blade ends at 0.65 + 0.5 = 1.15, where the trail sits. The volume runs from 0 to
        // 2.1, nearly twice as far, to keep the reach described above BuildWeapon.
        BuildWeapon<SwordOneHanded>(root, {0, 0, 1.05f}, {0.6f, 0.5f, 2.1f}, {0, 0, 1.15f}, Color::Hex(0xd6e6ff));
    }));
}

Template<WeaponBase> ClubPrefab() {
    return Template<WeaponBase>(Prefab("Club", [](GameObject& root) {
        MeshPart(root, "Handle", Mesh::Cylinder(0.05f, 0.6f, 8), Shaft, {0, 0, 0.2f}, {90, 0, 0});
        MeshPart(root, "Head", Mesh::Cylinder(0.17f, 0.6f, 10), Color::Hex(0x6b4a2b), {0, 0, 0.75f}, {90, 0, 0});
        MeshPart(root, "Stud", Mesh::Sphere(0.06f, 6, 4), Bone, {0.16f, 0, 0.8f});
        // Uses WeaponBase itself, as the club has no class of its own. The head ends at 0.75 + 0.3
        // = 1.05, the trail's place, and the volume reaches on to 1.95.
        BuildWeapon<WeaponBase>(root, {0, 0, 1.0f}, {0.8f, 0.6f, 1.9f}, {0, 0, 1.05f}, Color::Hex(0xffd9a0));
    }));
}

Template<AttackRadius> AttackRadiusDiscPrefab() {
    return Template<AttackRadius>(Prefab("AttackRadius", [](GameObject& root) {
        auto& image = root.AddComponent<Image>();
        // Alpha is zero, so the ring is unseen at first; ArmHero passes this image to
        // AttackRadius.
        image.SetColor(Color(0.55f, 0.9f, 1.0f, 0.0f));
        auto& circle = root.AddComponent<WorldCircle>();
        circle.SetRadius(1.0f);
        circle.SetInnerFraction(0.93f);
        circle.SetFacing(CircleFacing::Ground);
        root.AddComponent<AttackRadius>();
    }));
}

Template<ParticleSystem> ArrowPuffPrefab() {
    ParticleSettings puff;
    puff.duration = 0.2f;
    puff.startLifetime = {0.25f, 0.4f};
    puff.startSpeed = {0.8f, 1.8f};
    puff.startSize = {0.12f, 0.22f};
    puff.startColor = Color::Hex(0xd8d2c4);
    puff.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    puff.sizeOverLifetimeEnd = 0.3f;
    // One burst of ten at time zero; the last of them is gone after 0.4 seconds.
    puff.bursts = {{0.0f, 10}};
    puff.shapeRadius = 0.05f;
    return ParticleEffect("ArrowPuff", puff);
}

Template<MissileBase> ArrowPrefab() {
    return Template<MissileBase>(Prefab("Arrow", [](GameObject& root) {
        MeshPart(root, "ArrowShaft", Mesh::Cylinder(0.02f, 0.8f, 6), Shaft, {0, 0, 0}, {90, 0, 0});
        MeshPart(root, "ArrowHead", Mesh::Cone(0.05f, 0.14f, 6), Blade, {0, 0, 0.45f}, {90, 0, 0});
        MeshPart(root, "Fletching", Mesh::Box({0.1f, 0.01f, 0.16f}), Ghost, {0, 0, -0.34f}).SetUnlit(true);
        // Left dynamic, unlike the held weapons, because the arrow flies by itself from its
        // starting force.
        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(0.1f);
        // Straight to the target: the bow shoots flat at the height of his chest.
        body.SetUseGravity(false);
        auto& volume = root.AddComponent<BoxCollider>();
        volume.SetIsTrigger(true);
        // Slightly longer than the 0.8 shaft and four times its 0.04 thickness, so an arrow that
        // passes very close still touches.
        volume.SetSize({0.16f, 0.16f, 0.9f});
        root.AddComponent<MissileBase>().Configure(
            {.damage = 10.0f, .lifeTime = 2.5f, .startForce = 2.4f, .destroyEffect = ArrowPuffPrefab()});
    }));
}

// Does not go through BuildWeapon: it has no trail and no contact feedback, and adds a feedback
// for the shot instead.
Template<WeaponBase> BowPrefab() {
    return Template<WeaponBase>(Prefab("Bow", [](GameObject& root) {
        // The bow's local +Z runs along its limbs; the string lies behind them, toward -Y.
        MeshPart(root, "Riser", Mesh::Cylinder(0.04f, 0.3f, 8), Shaft, {0, 0, 0}, {90, 0, 0});
        MeshPart(root, "LimbUpper", Mesh::Cylinder(0.025f, 0.6f, 6), Shaft, {0, -0.08f, 0.42f}, {70, 0, 0});
        MeshPart(root, "LimbLower", Mesh::Cylinder(0.025f, 0.6f, 6), Shaft, {0, -0.08f, -0.42f}, {110, 0, 0});
        MeshPart(root, "String", Mesh::Cylinder(0.006f, 1.5f, 4), Bone, {0, -0.2f, 0}, {90, 0, 0});
        MeshPart(root, "Gem", Mesh::Sphere(0.05f, 6, 4), Ghost, {0, 0.04f, 0}).SetUnlit(true);
        auto& body = root.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        // Its volume touches nothing while held (the bow never swings); dropped, it is its body.
        auto& volume = root.AddComponent<BoxCollider>();
        volume.SetIsTrigger(true);
        // As long as the string, 1.5 along Z.
        volume.SetSize({0.12f, 0.3f, 1.5f});
        auto& rise = ChildAt(root, "RiseFeedback", {}).AddComponent<FeedbackPlayer>();
        rise.SetBundleName("NecroficationRise");
        rise.Add(FeedbackEntry::Flash(Color(0.5f, 1.0f, 0.55f, 0.35f), 0.4f)).Add(FeedbackEntry::Sound("rise", 0.5f));
        auto& shot = ChildAt(root, "ShotFeedback", {}).AddComponent<FeedbackPlayer>();
        shot.SetBundleName("BowShot");
        // The arrow makes the shot's sound as it leaves; the bow only gives the haptic tick.
        shot.Add(FeedbackEntry::Haptic(0.2f, 0.04f));
        Bow& bow = root.AddComponent<Bow>();
        // Only the rise feedback is given here; the shot's feedback belongs to Bow alone and has
        // its own setter.
        bow.Configure({.onNecrofication = &rise});
        bow.SetOnShootFeedbacks(&shot);
    }));
}

// Call once per hero, since each call adds another set of components. The hero's mover and bones
// must exist already, because they are looked up here. An empty `weapon` leaves him unarmed but
// otherwise ready.
PlayerAttackModule& ArmHero(Player& hero, const Template<WeaponBase>& weapon, float defaultDamage, float bowAttackRange) {
    GameObject& root = hero.GetGameObject();
    // All the parts are created before any is configured, because they point at one another: the
    // module needs both attacks and the ring, and each of those needs the module.
    auto& attack = root.AddComponent<PlayerAttackModule>();
    auto& melee = root.AddComponent<PlayerMeleeAttack>();
    auto& range = root.AddComponent<PlayerRangeAttack>();
    // Melee until a bow is put on.
    range.SetEnabled(false);
    AttackRadius& disc = Instantiate(AttackRadiusDiscPrefab(), &root.GetTransform());
    // Lifted by 0.03 so the ring does not flicker against the ground he stands on.
    disc.GetTransform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    // The same bow range goes to the ring and to the range attack below, so the two cannot drift
    // apart.
    disc.Configure({.attackRangeImage = disc.GetGameObject().GetComponent<Image>(),
                    .attackModule = &attack,
                    .bowAttackRange = bowAttackRange});

    attack.Configure({.meleeAttack = &melee,
                      .rangeAttack = &range,
                      .player = &hero,
                      .attackRadius = &disc,
                      .aimObject = root.GetTransform().Find(hero_bones::Aim),
                      .defaultDamage = defaultDamage});
    // Melee reach is fixed at 3 while the bow's comes from the caller. The weapon volumes above
    // are sized for this reach, so change them together.
    melee.Configure({.attackModule = &attack, .playerMovement = hero.GetPlayerMover(), .attackRange = 3.0f});
    range.Configure({.attackModule = &attack,
                     .playerMovement = hero.GetPlayerMover(),
                     .missile = ArrowPrefab(),
                     .shotPoint = root.GetTransform().Find(hero_bones::ShotPoint),
                     .attackRange = bowAttackRange});
    hero.SetAttackModule(&attack);
    // Done last, when the hero already has his configured attack module.
    if (weapon) GiveWeapon(hero, weapon);
    return attack;
}

// Returns the new weapon, or null when the hand bone is missing or the template is empty; in both
// cases nothing is created.
WeaponBase* GiveWeapon(Player& hero, const Template<WeaponBase>& weapon) {
    Transform* hand = hero.GetGameObject().GetTransform().Find(hero_bones::WeaponPoint);
    if (!hand || !weapon) return nullptr;
    // Created as a child of the hand, so it follows the arm's animation.
    WeaponBase& held = Instantiate(weapon, hand);
    // Without an equipment manager the weapon still hangs in the hand and is returned, but it is
    // not registered as the current one.
    if (PlayerEquipmentManager* equipment = hero.EquipmentManager()) {
        // Must come before the call below, which takes no argument and so depends on what the
        // manager already holds. That call is made whatever the weapon is, not just for a scythe.
        equipment->SetCurrentWeapon(&held);
        // A scythe rests across his body until the first swing.
        equipment->SetScytheToTwoHanded();
    }
    return &held;
}

}  // namespace bc::content
