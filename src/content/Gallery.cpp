/*
 * Builds two renderer scenes out of plain meshes, particles and UI widgets: a gallery for a
 * checked screenshot and a crowd for frame-rate measurement. The builder functions only create
 * objects and set their fields; afterwards two components do the moving. GalleryWalker drives a
 * transform round a circle, for the rigs and for the spark that draws the trail, and GalleryGauges
 * keeps the bars, dial, ground timer and joystick in motion. Both builders also write to shared
 * render and camera settings, so those values outlast the call. Raw pointers between components
 * are plain links that own nothing, and they rely on the scene keeping the objects alive.
 */
#include "content/Gallery.h"

#include "content/Layers.h"
#include "content/Parts.h"
#include "content/SceneKit.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Time.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/ScreenEffects.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/graphics/WorldBar.h"
#include "platform/graphics/WorldCircle.h"
#include "platform/math/Mathf.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

#include <cmath>

namespace bc::content {

namespace {

// Colours the screenshot test looks for; keep them in step with tests/platform/render.
const Color MarkerMagenta = Color::Hex(0xff00ff);  // unlit box, lower left of the picture
const Color BarGreen = Color::Hex(0x30d040);       // HUD progress bar fill, top left
const Color DialYellow = Color::Hex(0xf2c744);     // radial image, top right
const Color ButtonBlue = Color::Hex(0x3a6fd8);     // button, bottom right

const Color Grass = Color::Hex(0x6a9455);
const Color Bone = Color::Hex(0xe8e0c8);

/// Walks a rig round a circle (its limbs swing by a looping clip); the routine flashes its body
/// now and then.
class GalleryWalker : public Component {
public:
    // World-space middle of the circle. Update overwrites the whole position from it, so the place
    // given at creation counts only until the first update; a walker whose centre is left unset
    // circles the world origin.
    Vector3 centre;
    float radius = 2.0f;
    float speed = 0.6f;  // radians per second
    // Current angle in radians, counted from the +X side of the circle. Giving walkers different
    // starting values keeps them from moving in step.
    float phase = 0.0f;
    // Needed only when `flashes` is set; the spark walks without a body and leaves this null.
    SkinnedMeshRenderer* body = nullptr;
    // Read once, in Start, so changing it later neither starts nor stops the flashing.
    bool flashes = false;

    void Start() override {
        if (flashes) StartRoutine(Flash());
    }

    void Update() override {
        // Scaled by frame time, so a lap takes 2 pi / speed seconds at any frame rate: about 10.5
        // s at the default 0.6.
        phase += speed * Time::DeltaTime();
        const Vector3 at = centre + Vector3{std::cos(phase), 0.0f, std::sin(phase)} * radius;
        // Walking counter-clockwise seen from above: the heading is the circle's tangent.
        const Vector3 heading{-std::sin(phase), 0.0f, std::cos(phase)};
        // At phase 0 the walker stands on the +X side and faces +Z, the way it is about to move.
        // With a zero radius it turns on the spot without travelling, so it keeps a fixed forward
        // heading instead.
        GetTransform().SetPositionAndRotation(at, Quaternion::LookRotation(radius > 0.0f ? heading : Vector3::Forward()));
    }

private:
    // Endless by design: the wait at the top of each pass is what hands control back to the frame
    // loop. The red tween (0.15 s) and the return (0.3 s) take 0.45 s together, well inside the
    // 1.4 s wait, so `normal` is read when the body is back at its resting colour. With a wait
    // shorter than the flash, a half-red colour would be taken as normal and the body would drift
    // towards red.
    Routine Flash() {
        while (true) {
            co_await WaitSeconds(1.4f);
            const Color normal = body->MaterialColor();
            // `normal` is captured by value because the callback runs after this pass of the loop,
            // and its local variable, have ended.
            tween::Color(*body, Color::Hex(0xff4040), 0.15f).OnComplete([this, normal] { tween::Color(*body, normal, 0.3f); });
        }
    }
};

/// Animates the HUD and world gauges of the gallery so each frame shows them part-filled.
class GalleryGauges : public Component {
public:
    // Links to widgets owned by the scene. Update checks each one for null, so a gauge that is not
    // wanted can simply be left unset.
    ProgressBar* bar = nullptr;
    Image* dial = nullptr;
    WorldCircle* circle = nullptr;
    WorldBar* worldBar = nullptr;
    Joystick* stick = nullptr;
    float t = 0.0f;

    void Update() override {
        t += Time::DeltaTime();
        // Held above half so the marked colours always show in the test's regions.
        if (bar) bar->SetValue(0.75f + 0.2f * std::sin(t * 1.3f));
        if (dial) dial->SetFillAmount(0.7f + 0.25f * std::sin(t * 0.9f));
        // A sawtooth: the circle fills steadily, then drops to empty and starts again every 1 /
        // 0.35 = 2.9 s or so.
        if (circle) circle->SetFillAmount(std::fmod(t * 0.35f, 1.0f));
        // Swings between 0.15 and 0.95, so the bar never looks quite empty or quite full.
        if (worldBar) worldBar->SetValue(0.55f + 0.4f * std::sin(t * 1.7f));
        if (stick) {
            // Shows the floating stick as if a finger held it down near the lower left corner.
            const UiInput& ui = UiInput::Get();
            // Canvas units to screen pixels. The origin, the radius and the drag offset are all
            // multiplied by it, so the stick keeps its place in the layout at any resolution.
            const float s = stick->GetComponent<RectTransform>()->PixelScale(ui.ScreenWidth(), ui.ScreenHeight());
            const Vector2 origin{190.0f * s, ui.ScreenHeight() - 170.0f * s};
            // The drag is begun only when none is running; after that each frame just moves the
            // finger. Should something end the drag, the next frame starts it again.
            if (!stick->Dragging()) stick->BeginDrag(origin, stick->Radius() * s);
            // The finger circles at 0.8 of the radius, so the knob stays inside the rim instead of
            // being pressed against it.
            stick->DragTo(origin + Vector2{std::cos(t * 2.0f), std::sin(t * 2.0f)} * (stick->Radius() * s * 0.8f));
        }
    }
};

// What BuildRig hands back so that callers can finish the setup: the walker still needs its
// centre, and gauges are added to the root.
struct RigParts {
    GameObject* root = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    GalleryWalker* walker = nullptr;
};

/// Arms and legs swinging in opposite pairs, one stride per 0.7 s.
AnimationClipPtr WalkClip() {
    // Built on the first call and then shared, so the 500 rigs of the stress scene use one clip
    // rather than one each.
    static const AnimationClipPtr clip = [] {
        const float t = 0.7f;
        // The last key of each limb equals its first, so the loop joins without a jump. An arm
        // goes from 35 degrees to -35 at 0.35 s and back to 35 at 0.7 s, while the leg on the same
        // side swings the opposite way.
        return ClipBuilder("Walk", t)
            .Loop()
            .Smooth()
            .Rotate("ArmL", {{0, {35, 0, 0}}, {t / 2, {-35, 0, 0}}, {t, {35, 0, 0}}})
            .Rotate("ArmR", {{0, {-35, 0, 0}}, {t / 2, {35, 0, 0}}, {t, {-35, 0, 0}}})
            .Rotate("LegL", {{0, {-30, 0, 0}}, {t / 2, {30, 0, 0}}, {t, {-30, 0, 0}}})
            .Rotate("LegR", {{0, {30, 0, 0}}, {t / 2, {-30, 0, 0}}, {t, {30, 0, 0}}})
            .Build();
    }();
    return clip;
}

/// A small skeleton-like figure: body, head, hat, two arms and two legs on pivots, tinted as one.
RigParts BuildRig(Scene& scene, const char* name, Vector3 position, Color color, bool outline) {
    RigParts rig;
    GameObject& root = ChildAt(scene, name, nullptr, position);
    rig.root = &root;
    Transform* t = &root.GetTransform();
    MeshPart(scene, "Body", t, Mesh::Capsule(0.3f, 1.0f, 12), color, {0.0f, 1.05f, 0.0f});
    MeshPart(scene, "Head", t, Mesh::Sphere(0.26f, 12, 8), color, {0.0f, 1.8f, 0.0f});
    MeshPart(scene, "Hat", t, Mesh::Cone(0.3f, 0.45f, 12), color, {0.0f, 2.0f, 0.0f});
    rig.walker = &root.AddComponent<GalleryWalker>();
    // Shoulder and hip heights. The animation turns these pivots, not the limb meshes, so a limb
    // swings from its upper end.
    const Vector3 pivots[4] = {{-0.42f, 1.45f, 0.0f}, {0.42f, 1.45f, 0.0f}, {-0.15f, 0.6f, 0.0f}, {0.15f, 0.6f, 0.0f}};
    // The clip finds its targets by these names; they must match the ones in WalkClip or the limb
    // stays still. The order matters too, since the first two are treated as arms.
    const char* names[4] = {"ArmL", "ArmR", "LegL", "LegR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& pivot = ChildAt(scene, names[i], t, pivots[i]);
        const bool arm = i < 2;
        // The box is lowered by half its length so that its top sits on the pivot: 0.64 / 2 = 0.32
        // for an arm, 0.6 / 2 = 0.3 for a leg. A leg hung at 0.6 therefore just reaches the
        // ground.
        MeshPart(pivot, "Mesh", Mesh::Box(arm ? Vector3{0.16f, 0.64f, 0.16f} : Vector3{0.2f, 0.6f, 0.2f}), color,
                 {0.0f, arm ? -0.32f : -0.3f, 0.0f});
    }
    root.AddComponent<Animation>(WalkClip());
    rig.body = &root.AddComponent<SkinnedMeshRenderer>();
    rig.walker->body = rig.body;
    if (outline) {
        Outline& o = root.AddComponent<Outline>();
        o.SetOutlineColor(Color::Hex(0x1a0a2a));
        o.SetWidth(0.05f);
    }
    return rig;
}

// A looping upward spray. Live particles settle near rate times lifetime: at 160 per second and
// 0.8 to 1.2 s that is about 160, and at most about 192, so the cap of 400 is not reached. Raising
// the rate beyond roughly 330 would bring the cap into play.
ParticleSystem& Fountain(Scene& scene, const char* name, Vector3 position, Color start, Color end, float rate) {
    ParticleSystem& ps = ChildAt(scene, name, nullptr, position).AddComponent<ParticleSystem>();
    ParticleSettings& s = ps.Settings();
    s.looping = true;
    s.duration = 2.0f;
    s.shape = ParticleShape::Cone;
    s.coneAngle = 18.0f;
    s.shapeRadius = 0.15f;
    s.rateOverTime = rate;
    s.startLifetime = {0.8f, 1.2f};
    s.startSpeed = {4.0f, 5.5f};
    s.startSize = {0.25f, 0.45f};
    s.gravityModifier = 0.6f;
    s.startColor = start;
    // Only the red, green and blue of `end` are used; alpha is forced to zero so that particles
    // fade out rather than vanish at the end of their life.
    s.colorOverLifetimeEnd = Color(end.r, end.g, end.b, 0.0f);
    s.sizeOverLifetimeEnd = 0.4f;
    s.maxParticles = 400;
    return ps;
}

void Ground(Scene& scene, float size) {
    // The slab is 0.2 thick and centred at -0.1, which puts its top face at y = 0, the height the
    // other objects are placed against.
    MeshRenderer& ground = MeshPart(scene, "Ground", nullptr, Mesh::Box({size, 0.2f, size}), Grass, {0.0f, -0.1f, 0.0f});
    ground.SetCastShadows(false);
}

void Camera(Scene& scene, Vector3 position, Vector3 target, float fov) {
    MainCamera(scene);
    // With no blend time the view cuts straight to the gallery camera, so early frames are not
    // caught halfway through a move.
    CameraBrain::Get().SetBlendSeconds(0.0f);
    GameObject& cam = ChildAt(scene, "GalleryCamera", nullptr, position);
    cam.GetTransform().LookAt(target);
    cam.AddComponent<VirtualCamera>().SetFieldOfView(fov);
}

}  // namespace

void BuildGallery(Scene& scene) {
    ApplyLayerMatrix();
    RenderSettings& look = RenderSettings::Get();
    look.skyColor = Color::Hex(0x9cc2dc);
    look.lightDirection = {-0.5f, -1.0f, 0.6f};
    look.fogStart = 14.0f;
    look.fogEnd = 40.0f;
    ScreenEffects::Get().SetVignetteStrength(0.35f);
    // The fade is shared state, so it is reset here; one left over from elsewhere would darken the
    // picture.
    ScreenEffects::Get().SetFadeAlpha(0.0f);

    Ground(scene, 80.0f);
    Camera(scene, {0.0f, 6.5f, -10.0f}, {0.0f, 0.8f, 3.0f}, 55.0f);

    // Every primitive in a row, raised a little so each casts a shadow.
    GameObject& row = ChildAt(scene, "Primitives", nullptr, {0.0f, 0.0f, 3.5f});
    Transform* r = &row.GetTransform();
    MeshPart(scene, "Box", r, Mesh::Box({1.0f, 1.0f, 1.0f}), Color::Hex(0xd84040), {-6.0f, 0.6f, 0.0f});
    MeshPart(scene, "Sphere", r, Mesh::Sphere(0.55f, 20, 14), Color::Hex(0x4070e0), {-4.3f, 0.6f, 0.0f});
    MeshPart(scene, "Cylinder", r, Mesh::Cylinder(0.45f, 1.1f, 18), Color::Hex(0xe0c030), {-2.6f, 0.6f, 0.0f});
    MeshPart(scene, "Capsule", r, Mesh::Capsule(0.35f, 1.5f, 16), Color::Hex(0x40b060), {2.6f, 0.8f, 0.0f});
    MeshPart(scene, "Cone", r, Mesh::Cone(0.55f, 1.2f, 18), Color::Hex(0xe08030), {4.3f, 0.05f, 0.0f});
    MeshRenderer& quad = MeshPart(scene, "Quad", r, Mesh::Quad(1.1f, 1.1f), Color::Hex(0xf0f0f0), {6.0f, 0.7f, 0.0f});
    quad.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 0.0f));
    // Flat shapes lie 0.01 above the ground, because two surfaces at the same height would flicker
    // through each other.
    MeshPart(scene, "Disc", r, Mesh::Disc(0.6f, 24), Color::Hex(0x9050c0), {-3.0f, 0.01f, -2.5f});
    MeshPart(scene, "Ring", r, Mesh::Ring(0.4f, 0.6f, 24), Color::Hex(0x40c8d0), {3.0f, 0.01f, -2.5f});
    // The test's marker: unlit, so light and shadow never change its colour.
    MeshRenderer& marker = MeshPart(scene, "Marker", nullptr, Mesh::Box({1.0f, 1.0f, 1.0f}), MarkerMagenta, {-3.6f, 0.5f, -4.0f});
    marker.SetUnlit(true);

    // A rig walking round the middle, outlined, with a health bar and a ring under its path.
    RigParts rig = BuildRig(scene, "Rig", {0.0f, 0.0f, 1.5f}, Bone, true);
    // Repeats the position passed to BuildRig, as the walker moves the rig by its own centre.
    rig.walker->centre = {0.0f, 0.0f, 1.5f};
    rig.walker->radius = 1.3f;
    rig.walker->flashes = true;
    WorldBar& bar = rig.root->AddComponent<WorldBar>();
    bar.SetFillColor(Color::Hex(0xe03030));
    bar.SetOffset({0.0f, 2.7f, 0.0f});
    WorldCircle& path = ChildAt(scene, "PathRing", nullptr, {0.0f, 0.0f, 1.5f}).AddComponent<WorldCircle>();
    path.SetRadius(1.7f);
    // The band runs from 1.7 * 0.88, about 1.5, out to 1.7, and so surrounds the 1.3 circle the
    // rig walks on.
    path.SetInnerFraction(0.88f);
    path.SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f));

    // A price circle on the ground with its radial timer, and its label.
    GameObject& site = ChildAt(scene, "PriceCircle", nullptr, {4.5f, 0.0f, -1.5f});
    WorldCircle& back = site.AddComponent<WorldCircle>();
    back.SetRadius(1.1f);
    back.SetColor(Color(0.1f, 0.1f, 0.1f, 0.35f));
    // Same size as the dark circle behind it but 0.01 higher, so the filling timer covers the
    // backing instead of fighting with it.
    WorldCircle& timer = ChildAt(scene, "Timer", &site.GetTransform(), {0.0f, 0.01f, 0.0f}).AddComponent<WorldCircle>();
    timer.SetRadius(1.1f);
    timer.SetColor(Color::Hex(0xf5e06a, 0.85f));
    Text& price = ChildAt(scene, "Price", &site.GetTransform(), {0.0f, 1.0f, 0.0f}).AddComponent<Text>();
    price.SetText("25");
    price.SetFontSize(60.0f);

    // Effects: a fountain and a trail drawn by an orbiting spark.
    Fountain(scene, "Fountain", {-1.6f, 0.0f, 5.2f}, Color::Hex(0xffd060), Color::Hex(0xff3020), 160.0f);
    GameObject& spark = ChildAt(scene, "Spark", nullptr, {3.0f, 1.2f, 1.0f});
    spark.AddComponent<MeshRenderer>(Mesh::Sphere(0.15f, 10, 8), Color::Hex(0x80f0ff)).SetUnlit(true);
    TrailRenderer& trail = spark.AddComponent<TrailRenderer>();
    trail.SetTime(0.8f);
    trail.SetWidths(0.28f, 0.0f);
    trail.SetColors(Color::Hex(0x80f0ff), Color::Hex(0x2040ff, 0.0f));
    // The walker is reused as a plain orbit. At 3 radians per second a lap takes about 2.1 s, so
    // the 0.8 s trail covers 2.4 radians, a little over a third of the circle.
    GalleryWalker& orbit = spark.AddComponent<GalleryWalker>();
    orbit.centre = {3.0f, 1.2f, 1.0f};
    orbit.radius = 1.0f;
    orbit.speed = 3.0f;

    // The HUD: bar, dial, title, button, and the floating stick held down.
    GameObject& canvas = scene.CreateObject("HUD");
    canvas.AddComponent<Canvas>();
    Transform& hud = canvas.GetTransform();
    // Corner widgets are anchored to their own corner and offset inwards. Y points up here, so the
    // offset is negative at the top of the screen and positive for the button at the bottom.
    RectTransform& barRect = UiElement(scene, "Bar", hud, {0.0f, 1.0f}, {0.0f, 1.0f}, {24.0f, -24.0f}, {320.0f, 30.0f});
    ProgressBar& hudBar = barRect.GetGameObject().AddComponent<ProgressBar>();
    hudBar.SetFillColor(BarGreen);
    RectTransform& dialRect = UiElement(scene, "Dial", hud, {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f}, {110.0f, 110.0f});
    Image& dialBack = dialRect.GetGameObject().AddComponent<Image>();
    dialBack.SetSprite("circle");
    dialBack.SetColor(Color(0.1f, 0.1f, 0.12f, 0.6f));
    // Centred on the darker disc: 110 against 96 leaves a rim of 7 units, which marks out the
    // unfilled part of the dial.
    Image& dial = UiElement(scene, "Fill", dialRect.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {96.0f, 96.0f})
                      .GetGameObject()
                      .AddComponent<Image>();
    dial.SetSprite("circle");
    dial.SetColor(DialYellow);
    dial.SetFillMethod(FillMethod::Radial360);
    Text& title = UiElement(scene, "Title", hud, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {600.0f, 60.0f})
                      .GetGameObject()
                      .AddComponent<Text>();
    title.SetText("Bonecall gallery");
    title.SetFontSize(44.0f);
    RectTransform& buttonRect = UiElement(scene, "Button", hud, {1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f, 30.0f}, {220.0f, 80.0f});
    buttonRect.GetGameObject().AddComponent<Image>().SetColor(ButtonBlue);
    buttonRect.GetGameObject().GetComponent<Image>()->SetSprite("rounded");
    buttonRect.GetGameObject().AddComponent<Button>();
    Text& label = UiElement(scene, "Label", buttonRect.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200.0f, 60.0f})
                      .GetGameObject()
                      .AddComponent<Text>();
    label.SetText("Play");
    label.SetFontSize(36.0f);
    // The area spans 640 by 360 units from the lower left corner, which contains the point (190,
    // 170) where GalleryGauges holds the stick down.
    RectTransform& stickRect = UiElement(scene, "Stick", hud, {0.0f, 0.0f}, {0.0f, 0.0f}, {}, {640.0f, 360.0f});
    Joystick& stick = stickRect.GetGameObject().AddComponent<Joystick>();

    // Added last because it links to widgets made in several of the steps above.
    GalleryGauges& gauges = canvas.AddComponent<GalleryGauges>();
    gauges.bar = &hudBar;
    gauges.dial = &dial;
    gauges.circle = &timer;
    gauges.worldBar = &bar;
    gauges.stick = &stick;
}

void BuildGalleryStress(Scene& scene) {
    ApplyLayerMatrix();
    RenderSettings& look = RenderSettings::Get();
    // The camera stands about 50 units from its target, so the fog starts beyond that and leaves
    // the middle of the crowd clear.
    look.fogStart = 60.0f;
    look.fogEnd = 140.0f;
    look.shadowExtent = 40.0f;
    Ground(scene, 160.0f);
    Camera(scene, {0.0f, 34.0f, -34.0f}, {0.0f, 0.0f, 2.0f}, 55.0f);

    // 25 x 20 rigs, each walking its own small circle.
    int n = 0;
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 25; ++x, ++n) {
            // Centres the grid on the origin with 2 units between neighbours: x runs from -24 to
            // 24 and z from -19 to 19.
            const Vector3 at{(static_cast<float>(x) - 12.0f) * 2.0f, 0.0f, (static_cast<float>(z) - 9.5f) * 2.0f};
            // Seven tints in turn; n % 7 divided by 6 goes from 0 to 1, so the unclamped blend
            // stays between the two colours.
            const Color tint = Color::LerpUnclamped(Bone, Color::Hex(0x8f7fd0), static_cast<float>(n % 7) / 6.0f);
            RigParts rig = BuildRig(scene, "Unit", at, tint, n % 3 == 0);
            rig.walker->centre = at;
            // Circles of radius 0.4 on a 2-unit grid leave 1.2 units between the paths of
            // neighbours.
            rig.walker->radius = 0.4f;
            rig.walker->phase = static_cast<float>(n) * 0.37f;
            rig.walker->speed = 1.2f;
            rig.root->GetComponent<Animation>()->SetSpeed(0.8f + 0.05f * static_cast<float>(n % 9));
            // Every fifth rig, 100 in total. For these n % 10 is either 0 or 5, so the bars show
            // 0.05 or 0.55.
            if (n % 5 == 0) {
                WorldBar& bar = rig.root->AddComponent<WorldBar>();
                bar.SetValue(static_cast<float>(n % 10) / 10.0f + 0.05f);
            }
        }
    // 20 fountains of about 100 live particles each.
    for (int i = 0; i < 20; ++i) {
        // Steps of 18 degrees round an ellipse 16 units wide and 12 deep from its centre, which
        // spreads the fountains through the crowd.
        const float a = static_cast<float>(i) / 20.0f * 2.0f * Mathf::Pi;
        Fountain(scene, "Fountain", {std::cos(a) * 16.0f, 0.0f, std::sin(a) * 12.0f}, Color::Hex(0xffd060),
                 Color::Hex(0xff3020), 100.0f);
    }
}

}  // namespace bc::content
