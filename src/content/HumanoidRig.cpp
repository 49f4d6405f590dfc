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

}  // namespace

HumanoidRig BuildHumanoidRig(GameObject& root, RigDress dress, Color look, Color armorColor) {
    HumanoidRig rig;
    // Every body part is tinted together by the body renderer on the model.
    GameObject& model = ChildAt(root, "Model", {});
    rig.model = &model;
    auto& bodyRenderer = model.AddComponent<SkinnedMeshRenderer>();
    rig.body = &bodyRenderer;
    const bool bones = dress == RigDress::Bones;
    auto bodyPart = [&](GameObject& bone, const char* name, std::shared_ptr<const Mesh> mesh, Vector3 at, Vector3 euler = {}) {
        MeshRenderer& r = MeshPart(bone, name, std::move(mesh), look, at, euler);
        bodyRenderer.AddPart(r);
        return &r;
    };
    GameObject& hips = ChildAt(model, "Hips", HumanoidRigRest.hips);
    GameObject& torso = ChildAt(hips, "Torso", HumanoidRigRest.torso);
    GameObject& head = ChildAt(torso, "Head", HumanoidRigRest.head);
    GameObject& armL = ChildAt(torso, "ArmL", HumanoidRigRest.shoulderL);
    GameObject& armR = ChildAt(torso, "ArmR", HumanoidRigRest.shoulderR);
    GameObject& handR = ChildAt(armR, "HandR", {0.0f, -0.62f, 0.0f});
    rig.head = &head;
    rig.handR = &handR;
    if (!bones) {
        bodyPart(hips, "Pelvis", Mesh::Box({0.5f, 0.22f, 0.3f}), {0, 0, 0});
        bodyPart(torso, "Chest", Mesh::Box({0.6f, 0.68f, 0.36f}), {0, 0.34f, 0});
        rig.armor.push_back(&MeshPart(torso, "Breastplate", Mesh::Box({0.64f, 0.42f, 0.4f}), armorColor, {0, 0.42f, 0.01f}));
        rig.armor.push_back(&MeshPart(torso, "Belt", Mesh::Box({0.62f, 0.08f, 0.4f}), Leather, {0, 0.04f, 0}));
        bodyPart(head, "Face", Mesh::Sphere(0.21f, 12, 8), {0, 0.18f, 0});
        MeshPart(head, "EyeL", Mesh::Sphere(0.03f, 6, 4), DarkCloth, {-0.07f, 0.21f, 0.18f});
        MeshPart(head, "EyeR", Mesh::Sphere(0.03f, 6, 4), DarkCloth, {0.07f, 0.21f, 0.18f});
        bodyPart(armL, "UpperArmL", Mesh::Box({0.17f, 0.62f, 0.17f}), {0, -0.3f, 0});
        rig.armor.push_back(&MeshPart(armL, "PauldronL", Mesh::Sphere(0.15f, 8, 6), armorColor, {0, -0.02f, 0}));
        bodyPart(armR, "UpperArmR", Mesh::Box({0.17f, 0.62f, 0.17f}), {0, -0.3f, 0});
        rig.armor.push_back(&MeshPart(armR, "PauldronR", Mesh::Sphere(0.15f, 8, 6), armorColor, {0, -0.02f, 0}));
        bodyPart(handR, "FistR", Mesh::Sphere(0.08f, 8, 6), {});
    } else {
        // The same figure as bare bones: a pelvis, a spine under a ribcage, a skull with glowing
        // sockets, thin limbs with knobbed joints.
        bodyPart(hips, "Pelvis", Mesh::Box({0.42f, 0.14f, 0.2f}), {0, 0, 0});
        bodyPart(torso, "Spine", Mesh::Cylinder(0.05f, 0.7f, 6), {0, 0.35f, -0.06f});
        for (int i = 0; i < 4; ++i)
            bodyPart(torso, "Rib", Mesh::Box({0.5f - 0.05f * float(i), 0.05f, 0.28f}), {0, 0.62f - 0.12f * float(i), 0.0f});
        bodyPart(torso, "Collarbone", Mesh::Box({0.7f, 0.05f, 0.08f}), {0, 0.6f, 0});
        bodyPart(head, "Skull", Mesh::Sphere(0.2f, 10, 8), {0, 0.2f, 0});
        bodyPart(head, "Jaw", Mesh::Box({0.2f, 0.07f, 0.16f}), {0, 0.04f, 0.06f});
        MeshPart(head, "SocketL", Mesh::Sphere(0.045f, 6, 4), SocketGlow, {-0.075f, 0.22f, 0.165f});
        MeshPart(head, "SocketR", Mesh::Sphere(0.045f, 6, 4), SocketGlow, {0.075f, 0.22f, 0.165f});
        for (GameObject* arm : {&armL, &armR}) {
            bodyPart(*arm, "Shoulder", Mesh::Sphere(0.07f, 6, 4), {0, 0, 0});
            bodyPart(*arm, "ArmBone", Mesh::Cylinder(0.04f, 0.6f, 6), {0, -0.3f, 0});
        }
        bodyPart(handR, "Knuckles", Mesh::Sphere(0.065f, 6, 4), {});
    }
    for (auto [name, hip] : {std::pair{"LegL", HumanoidRigRest.hipL}, std::pair{"LegR", HumanoidRigRest.hipR}}) {
        GameObject& leg = ChildAt(hips, name, hip);
        if (!bones) {
            bodyPart(leg, "Leg", Mesh::Box({0.18f, 0.84f, 0.2f}), {0, -0.44f, 0});
            MeshPart(leg, "Boot", Mesh::Box({0.2f, 0.12f, 0.32f}), Leather, {0, -0.86f, 0.05f});
        } else {
            bodyPart(leg, "LegBone", Mesh::Cylinder(0.045f, 0.84f, 6), {0, -0.44f, 0});
            bodyPart(leg, "Knee", Mesh::Sphere(0.06f, 6, 4), {0, -0.44f, 0.02f});
            bodyPart(leg, "Foot", Mesh::Box({0.12f, 0.06f, 0.26f}), {0, -0.86f, 0.05f});
        }
    }
    return rig;
}

}  // namespace bc::content
