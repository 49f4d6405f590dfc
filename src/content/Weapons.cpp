#include "content/Weapons.h"

#include "content/HeroPrefab.h"
#include "content/Parts.h"
#include "hero/AttackRadius.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/Scythe.h"
#include "hero/SwordOneHanded.h"
#include "hero/WeaponBase.h"
#include "platform/anim/RigLayer.h"
#include "platform/core/Scene.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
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
const Color Ghost = Color::Hex(0x7dff8a);

/// The parts every melee weapon shares. The weapon's local +Z runs from the grip to the tip; the
/// hand holds it pointing forward-down, so a swing of the arm sweeps the volume through whatever
/// stands in front of the hero. The volume runs on past the tip, to where the swing's sweep reaches:
/// every swing must land on an enemy anywhere within the hero's melee reach.
template <class W>
void BuildWeapon(GameObject& root, Vector3 volumeCenter, Vector3 volumeSize, Vector3 tip, Color trailColor) {
    auto& body = root.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    auto& volume = root.AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetCenter(volumeCenter);
    volume.SetSize(volumeSize);

    GameObject& tipObject = ChildAt(root, "TrailTip", tip);
    auto& trail = tipObject.AddComponent<TrailRenderer>();
    trail.SetTime(0.25f);
    trail.SetWidths(0.35f, 0.0f);
    trail.SetColors(trailColor, Color(trailColor.r, trailColor.g, trailColor.b, 0.0f));
    trail.SetEnabled(false);

    auto& contact = ChildAt(root, "ContactFeedback", {}).AddComponent<FeedbackPlayer>();
    contact.SetBundleName("MeleeContact");
    contact.Add(FeedbackEntry::Shake(0.12f, 0.12f)).Add(FeedbackEntry::Sound("hit", 0.8f)).Add(FeedbackEntry::Haptic(0.4f, 0.06f));
    auto& rise = ChildAt(root, "RiseFeedback", {}).AddComponent<FeedbackPlayer>();
    rise.SetBundleName("NecroficationRise");
    rise.Add(FeedbackEntry::Flash(Color(0.5f, 1.0f, 0.55f, 0.35f), 0.4f)).Add(FeedbackEntry::Sound("rise"));

    root.AddComponent<W>().Configure(&trail, &contact, &rise);
}

}  // namespace

Template<WeaponBase> ScythePrefab() {
    return Template<WeaponBase>(Prefab("Scythe", [](GameObject& root) {
        MeshPart(root, "Snath", Mesh::Cylinder(0.04f, 1.9f, 8), Shaft, {0, 0, 0.55f}, {90, 0, 0});
        MeshPart(root, "Grip", Mesh::Cylinder(0.055f, 0.14f, 8), Bone, {0, 0, 0.0f}, {90, 0, 0});
        MeshPart(root, "Collar", Mesh::Sphere(0.07f, 8, 6), Bone, {0, 0, 1.5f});
        MeshPart(root, "Blade", Mesh::Box({0.9f, 0.03f, 0.16f}), Blade, {0.42f, 0, 1.46f}, {0, -12, 0});
        MeshPart(root, "BladeTip", Mesh::Cone(0.08f, 0.3f, 6), Blade, {0.92f, 0, 1.36f}, {0, 0, -90});
        MeshPart(root, "Rune", Mesh::Sphere(0.04f, 6, 4), Ghost, {0, 0.05f, 1.5f}).SetUnlit(true);
        BuildWeapon<Scythe>(root, {0.35f, 0, 1.3f}, {1.3f, 0.5f, 2.0f}, {0.9f, 0, 1.4f}, Ghost);
    }));
}

Template<WeaponBase> SwordOneHandedPrefab() {
    return Template<WeaponBase>(Prefab("SwordOneHanded", [](GameObject& root) {
        MeshPart(root, "Grip", Mesh::Box({0.06f, 0.06f, 0.22f}), Shaft, {0, 0, 0});
        MeshPart(root, "Guard", Mesh::Box({0.32f, 0.05f, 0.06f}), Bone, {0, 0, 0.13f});
        MeshPart(root, "Blade", Mesh::Box({0.1f, 0.025f, 1.0f}), Blade, {0, 0, 0.65f});
        BuildWeapon<SwordOneHanded>(root, {0, 0, 1.05f}, {0.6f, 0.5f, 2.1f}, {0, 0, 1.15f}, Color::Hex(0xd6e6ff));
    }));
}

Template<WeaponBase> ClubPrefab() {
    return Template<WeaponBase>(Prefab("Club", [](GameObject& root) {
        MeshPart(root, "Handle", Mesh::Cylinder(0.05f, 0.6f, 8), Shaft, {0, 0, 0.2f}, {90, 0, 0});
        MeshPart(root, "Head", Mesh::Cylinder(0.17f, 0.6f, 10), Color::Hex(0x6b4a2b), {0, 0, 0.75f}, {90, 0, 0});
        MeshPart(root, "Stud", Mesh::Sphere(0.06f, 6, 4), Bone, {0.16f, 0, 0.8f});
        BuildWeapon<WeaponBase>(root, {0, 0, 1.0f}, {0.8f, 0.6f, 1.9f}, {0, 0, 1.05f}, Color::Hex(0xffd9a0));
    }));
}

Template<AttackRadius> AttackRadiusDiscPrefab() {
    return Template<AttackRadius>(Prefab("AttackRadius", [](GameObject& root) {
        auto& image = root.AddComponent<Image>();
        image.SetColor(Color(0.55f, 0.9f, 1.0f, 0.0f));
        auto& circle = root.AddComponent<WorldCircle>();
        circle.SetRadius(1.0f);
        circle.SetInnerFraction(0.93f);
        circle.SetFacing(CircleFacing::Ground);
        root.AddComponent<AttackRadius>();
    }));
}

PlayerAttackModule& ArmHero(Player& hero, const Template<WeaponBase>& weapon, float defaultDamage, float bowAttackRange) {
    GameObject& root = hero.GetGameObject();
    auto& attack = root.AddComponent<PlayerAttackModule>();
    auto& melee = root.AddComponent<PlayerMeleeAttack>();
    AttackRadius& disc = Instantiate(AttackRadiusDiscPrefab(), &root.GetTransform());
    disc.GetTransform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    disc.Configure(disc.GetGameObject().GetComponent<Image>(), &attack, bowAttackRange);

    PlayerAttackModule::Config config;
    config.meleeAttack = &melee;
    config.player = &hero;
    config.attackRadius = &disc;
    Transform* aim = root.GetTransform().Find(hero_bones::Aim);
    config.aimObject = aim;
    config.defaultDamage = defaultDamage;
    attack.Configure(config);
    melee.Configure(&attack, hero.GetPlayerMover(), 3.0f);
    hero.SetAttackModule(&attack);

    // Until weapon handling switches the grip per swing, the arms swing free so that the blade
    // sweeps through what stands in front of him.
    if (RigLayer* arms = root.GetComponent<RigLayer>()) arms->SetWeight(0.0f);
    if (Transform* hand = root.GetTransform().Find(hero_bones::HandR)) {
        WeaponBase& held = Instantiate(weapon, hand);
        // Held forward and a little down, the blade out to the right.
        held.GetTransform().SetLocalPosition({0.0f, -0.05f, 0.0f});
        held.GetTransform().SetLocalEulerAngles({100, 0, 0});
    }
    return attack;
}

}  // namespace bc::content
