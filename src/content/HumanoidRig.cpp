#include "content/HumanoidRig.h"

#include "content/EnemyPrefabs.h"
#include "content/Parts.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"

#include <memory>
#include <utility>

namespace bc::content {

namespace {

const Color Leather = Color::Hex(0x4b3524);
const Color DarkCloth = Color::Hex(0x2c2a33);

// The robe's own colours; its cloth and trim are the builder's.
const Color RobeDark = Color::Hex(0x24162f);
const Color RobeBone = Color::Hex(0xd9d1bb);
const Color Horn = Color::Hex(0x4a4038);
const Color EyeGlow = Color::Hex(0x7dff8a);
const Color RobeBoot = Color::Hex(0x1b1420);

/// The bones every dress hangs its parts on.
struct Skeleton {
    GameObject& hips;
    GameObject& torso;
    GameObject& head;
    GameObject& armL;
    GameObject& armR;
    GameObject& handR;
};

/// Adds the parts tinted with the body: each a child of its bone showing a mesh at a local pose.
struct BodyPart {
    SkinnedMeshRenderer& body;
    Color look;
    void operator()(GameObject& bone, const char* name, std::shared_ptr<const Mesh> mesh, Vector3 at) const {
        body.AddPart(MeshPart(bone, name, std::move(mesh), look, at));
    }
};

void DressFlesh(const Skeleton& s, const BodyPart& bodyPart, Color armorColor, HumanoidRig& rig) {
    bodyPart(s.hips, "Pelvis", Mesh::Box({0.5f, 0.22f, 0.3f}), {0, 0, 0});
    bodyPart(s.torso, "Chest", Mesh::Box({0.6f, 0.68f, 0.36f}), {0, 0.34f, 0});
    rig.armor.push_back(&MeshPart(s.torso, "Breastplate", Mesh::Box({0.64f, 0.42f, 0.4f}), armorColor, {0, 0.42f, 0.01f}));
    rig.armor.push_back(&MeshPart(s.torso, "Belt", Mesh::Box({0.62f, 0.08f, 0.4f}), Leather, {0, 0.04f, 0}));
    bodyPart(s.head, "Face", Mesh::Sphere(0.21f, 12, 8), {0, 0.18f, 0});
    MeshPart(s.head, "EyeL", Mesh::Sphere(0.03f, 6, 4), DarkCloth, {-0.07f, 0.21f, 0.18f});
    MeshPart(s.head, "EyeR", Mesh::Sphere(0.03f, 6, 4), DarkCloth, {0.07f, 0.21f, 0.18f});
    bodyPart(s.armL, "UpperArmL", Mesh::Box({0.17f, 0.62f, 0.17f}), {0, -0.3f, 0});
    rig.armor.push_back(&MeshPart(s.armL, "PauldronL", Mesh::Sphere(0.15f, 8, 6), armorColor, {0, -0.02f, 0}));
    bodyPart(s.armR, "UpperArmR", Mesh::Box({0.17f, 0.62f, 0.17f}), {0, -0.3f, 0});
    rig.armor.push_back(&MeshPart(s.armR, "PauldronR", Mesh::Sphere(0.15f, 8, 6), armorColor, {0, -0.02f, 0}));
    bodyPart(s.handR, "FistR", Mesh::Sphere(0.08f, 8, 6), {});
}

// The same figure as bare bones: a pelvis, a spine under a ribcage, a skull with glowing
// sockets, thin limbs with knobbed joints.
void DressBones(const Skeleton& s, const BodyPart& bodyPart) {
    bodyPart(s.hips, "Pelvis", Mesh::Box({0.42f, 0.14f, 0.2f}), {0, 0, 0});
    bodyPart(s.torso, "Spine", Mesh::Cylinder(0.05f, 0.7f, 6), {0, 0.35f, -0.06f});
    for (int i = 0; i < 4; ++i)
        bodyPart(s.torso, "Rib", Mesh::Box({0.5f - 0.05f * float(i), 0.05f, 0.28f}), {0, 0.62f - 0.12f * float(i), 0.0f});
    bodyPart(s.torso, "Collarbone", Mesh::Box({0.7f, 0.05f, 0.08f}), {0, 0.6f, 0});
    bodyPart(s.head, "Skull", Mesh::Sphere(0.2f, 10, 8), {0, 0.2f, 0});
    bodyPart(s.head, "Jaw", Mesh::Box({0.2f, 0.07f, 0.16f}), {0, 0.04f, 0.06f});
    MeshPart(s.head, "SocketL", Mesh::Sphere(0.045f, 6, 4), SocketGlow, {-0.075f, 0.22f, 0.165f});
    MeshPart(s.head, "SocketR", Mesh::Sphere(0.045f, 6, 4), SocketGlow, {0.075f, 0.22f, 0.165f});
    for (GameObject* arm : {&s.armL, &s.armR}) {
        bodyPart(*arm, "Shoulder", Mesh::Sphere(0.07f, 6, 4), {0, 0, 0});
        bodyPart(*arm, "ArmBone", Mesh::Cylinder(0.04f, 0.6f, 6), {0, -0.3f, 0});
    }
    bodyPart(s.handR, "Knuckles", Mesh::Sphere(0.065f, 6, 4), {});
}

// The necromancer: a hooded robe over a bone face with glowing eyes, horns through the hood, gold
// trim; and the points where the wardrobe and the weapons hang what he holds and wears.
void DressRobe(const Skeleton& s, Color cloth, Color trim, HumanoidRig& rig) {
    // The skirt hangs from the waist to the knees: a cone whose tip hides in the chest.
    MeshPart(s.hips, "Skirt", Mesh::Cone(0.44f, 1.15f, 12), cloth, {0.0f, -0.62f, 0.0f});
    MeshPart(s.torso, "Chest", Mesh::Box({0.62f, 0.72f, 0.38f}), cloth, {0.0f, 0.36f, 0.0f});
    MeshPart(s.torso, "Belt", Mesh::Box({0.66f, 0.09f, 0.42f}), trim, {0.0f, 0.03f, 0.0f});
    MeshPart(s.torso, "Mantle", Mesh::Box({0.8f, 0.14f, 0.44f}), RobeDark, {0.0f, 0.7f, 0.0f});
    MeshPart(s.torso, "Skull", Mesh::Sphere(0.07f, 8, 6), RobeBone, {0.0f, 0.45f, 0.2f});

    MeshPart(s.head, "Face", Mesh::Sphere(0.19f, 12, 8), RobeBone, {0.0f, 0.2f, 0.03f});
    MeshPart(s.head, "Hood", Mesh::Sphere(0.27f, 12, 8), RobeDark, {0.0f, 0.23f, -0.07f});
    MeshPart(s.head, "HoodTip", Mesh::Cone(0.2f, 0.42f, 10), RobeDark, {0.0f, 0.36f, -0.13f}, {-25, 0, 0});
    MeshPart(s.head, "EyeL", Mesh::Sphere(0.035f, 6, 4), EyeGlow, {-0.07f, 0.23f, 0.19f}).SetUnlit(true);
    MeshPart(s.head, "EyeR", Mesh::Sphere(0.035f, 6, 4), EyeGlow, {0.07f, 0.23f, 0.19f}).SetUnlit(true);
    rig.attach.helm = &ChildAt(s.head, "HelmPoint", {0.0f, 0.2f, 0.0f}).GetTransform();
    GameObject& horns = ChildAt(s.head, "Horns", {});
    MeshPart(horns, "HornL", Mesh::Cone(0.065f, 0.34f, 8), Horn, {-0.2f, 0.36f, -0.02f}, {0, 0, 42});
    MeshPart(horns, "HornR", Mesh::Cone(0.065f, 0.34f, 8), Horn, {0.2f, 0.36f, -0.02f}, {0, 0, -42});
    rig.attach.horns = &horns.GetTransform();

    MeshPart(s.armL, "SleeveL", Mesh::Box({0.19f, 0.6f, 0.19f}), cloth, {0.0f, -0.28f, 0.0f});
    MeshPart(s.armL, "CuffL", Mesh::Box({0.23f, 0.08f, 0.23f}), trim, {0.0f, -0.56f, 0.0f});
    GameObject& handL = ChildAt(s.armL, "HandL", RobeRigRest.hand);
    rig.handL = &handL;
    MeshPart(handL, "PalmL", Mesh::Sphere(0.085f, 8, 6), RobeBone, {});
    // The bow stands upright in the fist, its string toward him.
    rig.attach.bow = &ChildAt(handL, "BowPoint", {0.0f, -0.02f, 0.0f}, {90, 0, 0}).GetTransform();
    rig.attach.bracerL = &ChildAt(s.armL, "BracerPointL", {0.0f, -0.44f, 0.0f}).GetTransform();

    MeshPart(s.armR, "SleeveR", Mesh::Box({0.19f, 0.6f, 0.19f}), cloth, {0.0f, -0.28f, 0.0f});
    MeshPart(s.armR, "CuffR", Mesh::Box({0.23f, 0.08f, 0.23f}), trim, {0.0f, -0.56f, 0.0f});
    MeshPart(s.handR, "PalmR", Mesh::Sphere(0.085f, 8, 6), RobeBone, {});
    // Held forward and a little down, the blade out to the right.
    rig.attach.weapon = &ChildAt(s.handR, "WeaponPoint", {0.0f, -0.05f, 0.0f}, {100, 0, 0}).GetTransform();
    rig.attach.bracerR = &ChildAt(s.armR, "BracerPointR", {0.0f, -0.44f, 0.0f}).GetTransform();
    rig.attach.armor = &ChildAt(s.torso, "ArmorPoint", {0.0f, 0.36f, 0.0f}).GetTransform();
    // On his back, below the mantle.
    rig.attach.cape = &ChildAt(s.torso, "CapePoint", {0.0f, 0.25f, -0.24f}).GetTransform();
    // Between the hands of the closed arm rig: the snath slants up to his left, the blade high.
    rig.attach.scytheTwoHanded = &ChildAt(s.torso, "ScytheTwoHandedPoint", {0.12f, 0.12f, 0.5f}, {-55, -35, 0}).GetTransform();
}

}  // namespace

HumanoidRig BuildHumanoidRig(GameObject& root, RigDress dress, Color look, Color armorColor) {
    const HumanoidRest& rest = RigRest(dress);
    HumanoidRig rig;
    GameObject& model = ChildAt(root, "Model", {});
    rig.model = &model;
    auto& bodyRenderer = model.AddComponent<SkinnedMeshRenderer>();
    rig.body = &bodyRenderer;
    // Flesh and bones are tinted together by the body renderer on the model.
    const BodyPart bodyPart{bodyRenderer, look};
    GameObject& hips = ChildAt(model, "Hips", rest.hips);
    GameObject& torso = ChildAt(hips, "Torso", rest.torso);
    GameObject& head = ChildAt(torso, "Head", rest.head);
    GameObject& armL = ChildAt(torso, "ArmL", rest.shoulderL);
    GameObject& armR = ChildAt(torso, "ArmR", rest.shoulderR);
    GameObject& handR = ChildAt(armR, "HandR", rest.hand);
    rig.head = &head;
    rig.handR = &handR;
    const Skeleton skeleton{hips, torso, head, armL, armR, handR};
    switch (dress) {
        case RigDress::Flesh: DressFlesh(skeleton, bodyPart, armorColor, rig); break;
        case RigDress::Bones: DressBones(skeleton, bodyPart); break;
        case RigDress::Robe: DressRobe(skeleton, look, armorColor, rig); break;
    }
    const struct {
        const char* name;
        Vector3 hip;
        bool left;
    } legs[] = {{"LegL", rest.hipL, true}, {"LegR", rest.hipR, false}};
    for (const auto& [name, hip, left] : legs) {
        GameObject& leg = ChildAt(hips, name, hip);
        switch (dress) {
            case RigDress::Flesh:
                bodyPart(leg, "Leg", Mesh::Box({0.18f, 0.84f, 0.2f}), {0, -0.44f, 0});
                MeshPart(leg, "Boot", Mesh::Box({0.2f, 0.12f, 0.32f}), Leather, {0, -0.86f, 0.05f});
                break;
            case RigDress::Bones:
                bodyPart(leg, "LegBone", Mesh::Cylinder(0.045f, 0.84f, 6), {0, -0.44f, 0});
                bodyPart(leg, "Knee", Mesh::Sphere(0.06f, 6, 4), {0, -0.44f, 0.02f});
                bodyPart(leg, "Foot", Mesh::Box({0.12f, 0.06f, 0.26f}), {0, -0.86f, 0.05f});
                break;
            case RigDress::Robe: {
                MeshPart(leg, "Shin", Mesh::Box({0.17f, 0.82f, 0.2f}), RobeDark, {0.0f, -0.45f, 0.0f});
                MeshPart(leg, "Foot", Mesh::Box({0.19f, 0.1f, 0.32f}), RobeBoot, {0.0f, -0.86f, 0.06f});
                Transform& boot = ChildAt(leg, left ? "BootPointL" : "BootPointR", {0.0f, -0.82f, 0.04f}).GetTransform();
                (left ? rig.attach.bootL : rig.attach.bootR) = &boot;
                break;
            }
        }
    }
    // The robe's parts keep their own colours: all of them are the body, without a tint.
    if (dress == RigDress::Robe) bodyRenderer.CollectParts();
    return rig;
}

}  // namespace bc::content
