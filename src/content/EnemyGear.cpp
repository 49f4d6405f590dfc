/*
 * Builds weapons and helmets out of primitive meshes and hangs each under the hand or head object
 * it is given. The two public functions pick a builder by kind and return the root of the piece,
 * which carries a kinematic body, one collider and an EnemyLooseGear. That component turns the
 * collider off in its Awake, and turns it on and frees the body once the root has lost its parent.
 * The decorative parts are children of the root, so they travel with it in the hand and on the
 * ground alike.
 */
#include "content/EnemyGear.h"

#include "content/EnemyLooseGear.h"
#include "content/EnemyPrefabs.h"
#include "content/Parts.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace bc::content {

namespace {

/// A weapon held in the hand: a kinematic body with a box that is off while held and lands on the
/// ground once the weapon is dropped.
GameObject& WeaponRoot(GameObject& hand, const char* name, Vector3 boxCenter, Vector3 boxSize) {
    // Weapons are modelled along their local Z; the quarter turn about X lays that length along
    // the hand's Y axis.
    GameObject& weapon = ChildAt(hand, name, {0.0f, -0.05f, 0.0f}, {90, 0, 0});
    weapon.SetLayer(EnemyGearLayer);
    auto& body = weapon.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetMass(2.0f);
    auto& box = weapon.AddComponent<BoxCollider>();
    box.SetCenter(boxCenter);
    box.SetSize(boxSize);
    // Its Awake fetches the collider and the body from this object and skips whichever it does not
    // find, so both are added first.
    weapon.AddComponent<EnemyLooseGear>();
    return weapon;
}

const Color Steel = Color::Hex(0xb8bec8);
const Color Wood = Color::Hex(0x6b4a2b);
const Color Leather = Color::Hex(0x4b3524);

GameObject& Sword(GameObject& hand) {
    // The box spans z from 0 to 1.1 (0.55 plus or minus 0.55) and so encloses the blade, which
    // runs from 0.135 to 0.985.
    GameObject& w = WeaponRoot(hand, "Sword", {0, 0, 0.55f}, {0.1f, 0.04f, 1.1f});
    MeshPart(w, "Grip", Mesh::Box({0.06f, 0.06f, 0.22f}), Leather, {0, 0, 0.0f});
    MeshPart(w, "Guard", Mesh::Box({0.28f, 0.05f, 0.05f}), Steel, {0, 0, 0.12f});
    MeshPart(w, "Blade", Mesh::Box({0.09f, 0.025f, 0.85f}), Steel, {0, 0, 0.56f});
    return w;
}

GameObject& Spear(GameObject& hand) {
    GameObject& w = WeaponRoot(hand, "Spear", {0, 0, 0.7f}, {0.08f, 0.08f, 2.2f});
    MeshPart(w, "Shaft", Mesh::Cylinder(0.035f, 2.1f, 8), Wood, {0, 0, 0.6f}, {90, 0, 0});
    MeshPart(w, "Head", Mesh::Cone(0.08f, 0.35f, 8), Steel, {0, 0, 1.75f}, {90, 0, 0});
    return w;
}

GameObject& Club(GameObject& hand) {
    GameObject& w = WeaponRoot(hand, "Club", {0, 0, 0.45f}, {0.2f, 0.2f, 1.0f});
    MeshPart(w, "Handle", Mesh::Cylinder(0.05f, 0.5f, 8), Wood, {0, 0, 0.15f}, {90, 0, 0});
    MeshPart(w, "Knob", Mesh::Cylinder(0.16f, 0.6f, 10), Wood, {0, 0, 0.65f}, {90, 0, 0});
    MeshPart(w, "Spike", Mesh::Cone(0.05f, 0.18f, 6), Steel, {0.16f, 0, 0.7f}, {0, 0, -90});
    return w;
}

GameObject& Axe(GameObject& hand) {
    GameObject& w = WeaponRoot(hand, "Axe", {0, 0, 0.65f}, {0.12f, 0.1f, 1.5f});
    MeshPart(w, "Haft", Mesh::Cylinder(0.045f, 1.4f, 8), Wood, {0, 0, 0.55f}, {90, 0, 0});
    // The blade sits to one side of the haft, x from -0.055 to 0.495; the bright edge strip starts
    // at 0.47, so the two overlap without a gap.
    MeshPart(w, "Blade", Mesh::Box({0.55f, 0.04f, 0.4f}), Steel, {0.22f, 0, 1.15f});
    MeshPart(w, "Edge", Mesh::Box({0.06f, 0.05f, 0.48f}), Color::Hex(0xe8ecf2), {0.5f, 0, 1.15f});
    // Leaned in toward his middle: only the axe hurts, and held straight out from his right hand its
    // head comes down a good metre beside whoever he faces, so his overhead and thrust swings miss.
    Transform& t = w.GetTransform();
    // Multiplying from the left turns the axe about the hand's Z axis, on top of the quarter turn
    // from WeaponRoot. In the other order it would only roll about its own length.
    t.SetLocalRotation(Quaternion::AngleAxis(-20.0f, Vector3{0.0f, 0.0f, 1.0f}) * t.LocalRotation());
    return w;
}

GameObject& Cap(GameObject& head) {
    GameObject& h = ChildAt(head, "Helmet", {0.0f, 0.27f, 0.0f});
    h.SetLayer(EnemyGearLayer);
    h.AddComponent<MeshRenderer>(Mesh::Sphere(0.25f, 12, 6), Steel);
    h.AddComponent<Rigidbody>().SetIsKinematic(true);
    h.AddComponent<SphereCollider>().SetRadius(0.25f);
    h.AddComponent<EnemyLooseGear>();
    MeshPart(h, "Rim", Mesh::Cylinder(0.29f, 0.04f, 12), Steel, {0, -0.06f, 0});
    return h;
}

GameObject& Horned(GameObject& head) {
    GameObject& h = Cap(head);
    MeshPart(h, "HornL", Mesh::Cone(0.06f, 0.3f, 6), Color::Hex(0xe8dcc0), {-0.24f, 0.08f, 0}, {0, 0, 50});
    MeshPart(h, "HornR", Mesh::Cone(0.06f, 0.3f, 6), Color::Hex(0xe8dcc0), {0.24f, 0.08f, 0}, {0, 0, -50});
    return h;
}

GameObject& Crown(GameObject& head) {
    GameObject& h = Cap(head);
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 72.0f;
        const Quaternion q = Quaternion::Euler(0, a, 0);
        // Only the place is turned, so the cones stay upright. Point 0 stands at (0, 0.12, 0.22),
        // point 1 at about (0.21, 0.12, 0.07), and five steps of 72 degrees close the ring.
        MeshPart(h, "Point", Mesh::Cone(0.05f, 0.2f, 5), Color::Hex(0xd4af37), q * Vector3{0, 0.12f, 0.22f});
    }
    return h;
}

}  // namespace

GameObject& EnemyWeapon(EnemyWeaponKind kind, GameObject& hand) {
    switch (kind) {
        case EnemyWeaponKind::Sword: return Sword(hand);
        case EnemyWeaponKind::Spear: return Spear(hand);
        case EnemyWeaponKind::Club: return Club(hand);
        // Axe has no case of its own: it and a value outside the enum both end here, so a new kind
        // needs its own case.
        default: return Axe(hand);
    }
}

GameObject& EnemyHelmet(EnemyHelmetKind kind, GameObject& head) {
    switch (kind) {
        case EnemyHelmetKind::Cap: return Cap(head);
        case EnemyHelmetKind::Horned: return Horned(head);
        default: return Crown(head);
    }
}

}  // namespace bc::content
