#pragma once

#include "content/Layers.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace bc {
class Canvas;
class FollowCamera;
class GameObject;
class Joystick;
class ProgressBar;
class RectTransform;
class Scene;
class Text;
class Transform;
class VirtualCamera;
}  // namespace bc

// Pieces the playable scenes share: the walkable ground, the cameras and the HUD's elements.
namespace bc::content {

/// Physics layer of the walkable ground: pickups land on it.
inline constexpr int GroundLayer = layers::Ground;

/// "Ground" under `parent` (a root object when null): a walkable slab one unit thick whose top face
/// lies at the parent's y = 0; solid, drawn without shadows, and a walkable source of the nav mesh.
GameObject& WalkableGround(Scene& scene, Transform* parent, float width, float length, Color color);

/// "MainCamera", the object the camera brain places at the view of the live virtual camera.
GameObject& MainCamera(Scene& scene);
/// The two parts of "HeroCamera" that scenes wire: its virtual camera and the follow that moves it.
struct HeroCamera {
    VirtualCamera& view;
    FollowCamera& follow;
};
/// The main camera and "HeroCamera", a virtual camera that follows `target` at `offset`.
HeroCamera HeroFollowCamera(Scene& scene, Transform& target, Vector3 offset);

/// The area every game screen is laid out to fit, in reference pixels. Screen canvases match its
/// width on a portrait window and its height on a landscape one, so the whole square is always
/// on screen: what fits in it apart fits every window from a tall phone to an ultra-wide monitor,
/// which only adds room around it.
inline constexpr Vector2 ScreenReference{720.0f, 720.0f};
/// A root "name" object with a screen canvas scaled to `ScreenReference`, drawn by `sortOrder`.
Canvas& ScreenCanvas(Scene& scene, const char* name, int sortOrder = 0);

/// A HUD element pinned at `anchor` of `parent`, placed by its `pivot` at `position` (pixels).
RectTransform& UiElement(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 pivot,
                         Vector2 position, Vector2 size);
/// A HUD element stretched over the whole of `parent`.
RectTransform& UiStretched(Scene& scene, const char* name, Transform& parent);
/// The floating stick, stretched over the whole HUD so that a press anywhere starts it; elements
/// added to the HUD after it lie above it.
Joystick& ScreenJoystick(Scene& scene, Transform& hud);
/// The hero's health bar, at the top right of the HUD (the counters take the top left).
ProgressBar& HudHealthBar(Scene& scene, Transform& hud);
/// A counter panel at the HUD's top left, `top` pixels down: an icon in `accent` and the text.
Text& HudCounter(Scene& scene, Transform& hud, const char* name, float top, Color accent);

}  // namespace bc::content
