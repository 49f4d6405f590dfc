/*
 * Makes the common parts of a scene: walkable ground, the hero's camera and the elements of the
 * HUD. The makers create their objects in the given scene and return references, so that the
 * caller can go on setting them up. HUD pieces are placed through two helpers, one for fixed sizes
 * and one for filling the parent.
 */
#include "content/SceneKit.h"

#include "content/Parts.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/OcclusionFader.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bc::content {

GameObject& WalkableGround(Scene& scene, Transform* parent, float width, float length, Color color) {
    // The slab is 1 thick and centred at -0.5, so its top lies exactly at the parent's height 0,
    // where other pieces put their feet.
    GameObject& ground = ChildAt(scene, "Ground", parent, {0.0f, -0.5f, 0.0f});
    ground.SetLayer(GroundLayer);
    const Vector3 slab{width, 1.0f, length};
    ground.AddComponent<MeshRenderer>(Mesh::Box(slab), color).SetCastShadows(false);
    ground.AddComponent<BoxCollider>().SetSize(slab);
    // Takes the same slab as the mesh and the collider, so that what is seen, what is stood on and
    // what agents walk on agree.
    ground.AddComponent<NavMeshSource>(NavMeshSourceKind::WalkableGround, Vector3{}, slab);
    return ground;
}

GameObject& MainCamera(Scene& scene) {
    GameObject& main = scene.CreateObject("MainCamera");
    // The brain is shared by the whole program, so this call redirects its output.
    // HeroFollowCamera already makes this call; a scene using it needs no second one.
    CameraBrain::Get().SetOutput(&main.GetTransform());
    return main;
}

HeroCamera HeroFollowCamera(Scene& scene, Transform& target, Vector3 offset) {
    MainCamera(scene);
    GameObject& camera = scene.CreateObject("HeroCamera");
    VirtualCamera& view = camera.AddComponent<VirtualCamera>();
    FollowCamera& follow = camera.AddComponent<FollowCamera>();
    follow.SetOffset(offset);
    follow.SetTarget(&target);
    // After the follow step, so the walls it fades are those between him and the camera's new place.
    camera.AddComponent<OcclusionFader>().SetTarget(&target);
    return {view, follow};
}

Canvas& ScreenCanvas(Scene& scene, const char* name, int sortOrder) {
    Canvas& canvas = scene.CreateObject(name).AddComponent<Canvas>();
    canvas.SetReferenceResolution(ScreenReference);
    canvas.SetMatchMode(ScreenMatchMode::Expand);
    canvas.SetSortOrder(sortOrder);
    return canvas;
}

RectTransform& UiElement(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 pivot,
                         Vector2 position, Vector2 size) {
    GameObject& go = scene.CreateObject(name, &parent);
    RectTransform& rect = go.AddComponent<RectTransform>();
    // One anchor serves as both minimum and maximum, so the element keeps its size when the parent
    // changes. Anchor and pivot (0, 1) with position (20, -32) put its top left corner 20 in and
    // 32 down.
    rect.Set(anchor, anchor, pivot, position, size);
    return rect;
}

RectTransform& UiStretched(Scene& scene, const char* name, Transform& parent) {
    GameObject& go = scene.CreateObject(name, &parent);
    RectTransform& rect = go.AddComponent<RectTransform>();
    // Anchors at opposite corners with no offset and no extra size make it cover the parent
    // exactly.
    rect.Set({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {});
    return rect;
}

Joystick& ScreenJoystick(Scene& scene, Transform& hud) {
    Joystick& joystick = UiStretched(scene, "Joystick", hud).GetGameObject().AddComponent<Joystick>();
    joystick.SetDeadZone(0.1f);
    return joystick;
}

ProgressBar& HudHealthBar(Scene& scene, Transform& hud) {
    // The right half of the top, 20 short of the edge: on a narrow screen, or with large text, the
    // bar gets shorter rather than running into the counters (which end 270 in; the narrowest
    // room, 576 wide, still leaves its left end at 288).
    RectTransform& rect = UiElement(scene, "HealthBar", hud, {1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -32.0f}, {-20.0f, 26.0f});
    // Spreading the anchors turns the width of -20 into half the parent less 20: at 576 wide the
    // bar is 268 long, from 288 to 556.
    rect.SetAnchorMin({0.5f, 1.0f});
    ProgressBar& bar = rect.GetGameObject().AddComponent<ProgressBar>();
    bar.SetFillColor(Color::Hex(0xd83a3a));
    return bar;
}

Text& HudCounter(Scene& scene, Transform& hud, const char* name, float top, Color accent) {
    // The distance from the top is negated because y points up. Panels are 50 high, so stacked
    // counters need tops at least 50 apart.
    RectTransform& panel = UiElement(scene, name, hud, {0.0f, 1.0f}, {0.0f, 1.0f}, {20.0f, -top}, {250.0f, 50.0f});
    panel.GetGameObject().AddComponent<Image>().SetColor(Color(0.08f, 0.06f, 0.1f, 0.6f));
    UiElement(scene, "Icon", panel.GetTransform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {30.0f, 30.0f})
        .GetGameObject()
        .AddComponent<Image>()
        .SetColor(accent);
    // Starts at 52, past the icon's right edge at 40, and ends at 242, inside the panel's 250.
    RectTransform& label =
        UiElement(scene, "Label", panel.GetTransform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {52.0f, 0.0f}, {190.0f, 40.0f});
    Text& text = label.GetGameObject().AddComponent<Text>();
    text.SetFontSize(30.0f);
    text.SetBestFit(true);
    return text;
}

}  // namespace bc::content
