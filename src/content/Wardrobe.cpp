/*
 * Turns a fixed table of items into prefabs, clickable cards and the settings of one equipment
 * manager tied to the hero's bones. BuildWardrobe drives it all: it builds the corner and its
 * chest, then the window, then passes what both produced to the manager. The Window struct carries
 * plain pointers into scene objects from BuildWindow to that wiring. The window and the chest both
 * start inactive. Opening and closing go through CanvasesManager, whether by the HUD button, the
 * close button or Escape, so the window's state has one path.
 */
#include "content/Wardrobe.h"

#include "content/HeroPrefab.h"
#include "content/Icons.h"
#include "content/Parts.h"
#include "content/SceneKit.h"
#include "content/Weapons.h"
#include "hero/Player.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/NavigableScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CanvasesManager.h"
#include "ui/InventoryBlockSection.h"
#include "ui/InventoryChest.h"
#include "ui/InventoryEquipmentManager.h"
#include "ui/InventoryMainWindow.h"
#include "ui/InventoryTeleportationModule.h"

#include <string>
#include <vector>

namespace bc::content {

namespace {

namespace b = hero_bones;

// Above the HUD (0), below the lose window (10): dying at the wardrobe shows the lose window.
constexpr int WardrobeSortOrder = 5;
// World position of the corner's origin. The floor, rug, mirror, chest and stand are placed
// relative to it, and the camera adds it to its own offset, so changing WardrobeCornerX moves the
// whole set together.
constexpr Vector3 Corner{WardrobeCornerX, 0.0f, 0.0f};
// The camera looks at a point below his feet, so that he stands in the upper half of the
// picture, clear of the window.
constexpr Vector3 WardrobeCameraOffset{0.9f, 3.0f, 10.5f};
// Relative to Corner, like the offset above, so the view direction is simply their difference:
// (0.3 - 0.9, -1.5 - 3, 0 - 10.5) = (-0.6, -4.5, -10.5), which looks toward -Z and about 23
// degrees down.
constexpr Vector3 WardrobeCameraLook{0.3f, -1.5f, 0.0f};

// A tier's colour serves both the item's mesh and the icon on its card, so the card matches what
// he ends up wearing.
const Color BoneTier = Color::Hex(0xd9d1bb);
const Color IronTier = Color::Hex(0x8a939e);
const Color GoldTier = Color::Hex(0xd1a93c);
const Color Wood = Color::Hex(0x6b4a2b);
const Color CardBack = Color::Hex(0x2c2436);
const Color SlotBack = Color::Hex(0x1c1624);

// Scales the three colour channels and keeps alpha: a channel of 0.5 with f = 0.8 becomes 0.4.
// Nothing is clamped here, so a factor above 1 can push a channel past 1.
Color Darker(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// ---- items -----------------------------------------------------------------------------------
// Each item's root carries its main mesh, so it flashes with the hero when he is hit.

Prefab Helm(const char* name, Color color, bool spiked) {
    // Captured by value, so the builder does not depend on this function's parameters still being
    // alive when it runs.
    return Prefab(name, [color, spiked](GameObject& root) {
        root.AddComponent<MeshRenderer>(Mesh::Cylinder(0.31f, 0.26f, 14), color);
        MeshPart(root, "Brim", Mesh::Cylinder(0.34f, 0.05f, 14), Darker(color, 0.8f), {0, -0.12f, 0});
        if (spiked) MeshPart(root, "Spike", Mesh::Cone(0.07f, 0.3f, 8), color, {0, 0.27f, 0});
    });
}

// Only the pauldrons take `trim`: the leather and iron suits pass a darker shade of their own
// colour, the gold one passes iron.
Prefab Armor(const char* name, Color color, Color trim) {
    return Prefab(name, [color, trim](GameObject& root) {
        root.AddComponent<MeshRenderer>(Mesh::Box({0.7f, 0.62f, 0.46f}), color);
        MeshPart(root, "PauldronL", Mesh::Sphere(0.17f, 8, 6), trim, {-0.38f, 0.3f, 0});
        MeshPart(root, "PauldronR", Mesh::Sphere(0.17f, 8, 6), trim, {0.38f, 0.3f, 0});
    });
}

// Builds one boot. A pair is two prefabs that differ only in name, passed as the card's item and
// right piece.
Prefab Boot(const char* name, Color color) {
    return Prefab(name, [color](GameObject& root) {
        root.AddComponent<MeshRenderer>(Mesh::Box({0.23f, 0.2f, 0.38f}), color);
        // The boot is 0.2 high around its origin, so its top is at 0.1; the 0.08 high cuff centred
        // at 0.14 starts exactly there.
        MeshPart(root, "Cuff", Mesh::Box({0.25f, 0.08f, 0.25f}), Darker(color, 0.8f), {0, 0.14f, -0.04f});
    });
}

Prefab Cape(const char* name, Color color) {
    return Prefab(name, [color](GameObject& root) {
        root.AddComponent<MeshRenderer>(Mesh::Box({0.74f, 1.2f, 0.04f}), color);
        // Near the top edge (the cloth reaches up to 0.6) and in front of it: the cloth is only
        // 0.02 deep on each side of its origin, so 0.05 keeps the clasp visible.
        MeshPart(root, "Clasp", Mesh::Sphere(0.06f, 6, 4), GoldTier, {0, 0.58f, 0.05f});
    });
}

Prefab Bracer(const char* name, Color color) {
    return Prefab(name, [color](GameObject& root) {
        root.AddComponent<MeshRenderer>(Mesh::Box({0.25f, 0.22f, 0.25f}), color);
    });
}

// ---- the window ------------------------------------------------------------------------------

struct Card {
    // Names the card's UI object in the scene.
    const char* name;
    const char* label;
    ArmorSLot slot;
    const char* icon;
    // Tints the card's icon; the meshes have their colours already built into the prefabs.
    Color tier;
    Prefab item;
    // The second piece of a paired item, set for boots and bracers and left as an empty prefab for
    // the other slots.
    Prefab right;
    // Either bonus may be zero, but each row of the table has at least one above zero, so no card
    // ends up showing "+0".
    float hp;
    float damage;
};

// Row order decides both where a card lies and when the keys reach it. The 15 items fill two rows
// of eight with one place free; a 17th would start a third row at y = 10 - 224 = -214, below the
// panel's lower edge at -175.
std::vector<Card> Cards() {
    return {
        {"BoneHelm", "Bone helm", ArmorSLot::Helm, "icon-helm", BoneTier, Helm("BoneHelm", BoneTier, false), {}, 20, 0},
        {"IronHelm", "Iron helm", ArmorSLot::Helm, "icon-helm", IronTier, Helm("IronHelm", IronTier, true), {}, 40, 0},
        {"GoldHelm", "Gold helm", ArmorSLot::Helm, "icon-helm", GoldTier, Helm("GoldHelm", GoldTier, true), {}, 70, 2},
        {"LeatherArmor", "Leather", ArmorSLot::Armor, "icon-armor", Wood, Armor("LeatherArmor", Wood, Darker(Wood, 0.8f)), {}, 30, 0},
        {"IronArmor", "Iron mail", ArmorSLot::Armor, "icon-armor", IronTier, Armor("IronArmor", IronTier, Darker(IronTier, 0.8f)), {}, 60, 0},
        {"GoldArmor", "Gold plate", ArmorSLot::Armor, "icon-armor", GoldTier, Armor("GoldArmor", GoldTier, IronTier), {}, 100, 3},
        {"LeatherBoots", "Leather boots", ArmorSLot::Boots, "icon-boots", Wood, Boot("LeatherBootL", Wood), Boot("LeatherBootR", Wood), 15, 0},
        {"IronBoots", "Iron boots", ArmorSLot::Boots, "icon-boots", IronTier, Boot("IronBootL", IronTier), Boot("IronBootR", IronTier), 35, 0},
        {"RedCape", "Red cape", ArmorSLot::Cape, "icon-cape", Color::Hex(0x8c1f28), Cape("RedCape", Color::Hex(0x8c1f28)), {}, 15, 1},
        {"NightCape", "Night cape", ArmorSLot::Cape, "icon-cape", Color::Hex(0x1d2a4a), Cape("NightCape", Color::Hex(0x1d2a4a)), {}, 30, 2},
        {"BoneBracers", "Bone bracers", ArmorSLot::Bracers, "icon-bracers", BoneTier, Bracer("BoneBracerL", BoneTier), Bracer("BoneBracerR", BoneTier), 10, 1},
        {"GoldBracers", "Gold bracers", ArmorSLot::Bracers, "icon-bracers", GoldTier, Bracer("GoldBracerL", GoldTier), Bracer("GoldBracerR", GoldTier), 25, 3},
        {"Scythe", "Scythe", ArmorSLot::Weapon, "icon-scythe", Color::Hex(0x7dff8a), ScythePrefab().GetPrefab(), {}, 0, 10},
        {"Sword", "Sword", ArmorSLot::Weapon, "icon-sword", Color::Hex(0xcfd6de), SwordOneHandedPrefab().GetPrefab(), {}, 0, 6},
        {"Bow", "Bow", ArmorSLot::Bow, "icon-bow", Wood, BowPrefab().GetPrefab(), {}, 0, 4},
    };
}

// `at` counts from the middle of the parent, not from a corner. The label is returned so that a
// caller can recolour it, as the cards do for their bonus.
Text& SmallLabel(Scene& scene, Transform& parent, const std::string& text, float size, Vector2 at, Vector2 box) {
    RectTransform& rect = UiElement(scene, "Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, box);
    Text& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetBestFit(true);
    return label;
}

// `name` is the scene object's name and `sprite` the picture; `at` counts from the parent's middle
// and the icon is square.
Image& Icon(Scene& scene, Transform& parent, const char* name, const char* sprite, Color color, Vector2 at, float size) {
    RectTransform& rect = UiElement(scene, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {size, size});
    Image& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

// What BuildWindow hands on for wiring. The pointers refer to objects that live in the scene, so
// the struct itself can be dropped once BuildWardrobe has passed them on.
struct Window {
    GameObject* root = nullptr;
    Button* close = nullptr;
    std::vector<InventoryBlockSection*> sections;
    // Six boxes for seven kinds of slot: the bow's card has no box of its own here.
    InventoryEquipmentManager::SlotImages helm, armor, boot, cape, weapon, bracer;
};

// Returns the window hidden and complete except for the close button's listener, which
// BuildWardrobe adds because it needs the canvases manager.
Window BuildWindow(Scene& scene) {
    Window w;
    Canvas& canvas = ScreenCanvas(scene, "WardrobeWindow", WardrobeSortOrder);
    // The cards' panel does not reflow: large text grows it only while it still fits.
    canvas.SetMinimumArea({724.0f, 380.0f});
    w.root = &canvas.GetGameObject();
    Transform& root = canvas.GetTransform();
    // Anchored to the bottom middle, 12 units up. The minimum area above follows from this size:
    // 700 + 2 * 12 = 724 across, and 350 + 12 = 362 of the 380 in height.
    RectTransform& panel = UiElement(scene, "Panel", root, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 12.0f}, {700.0f, 350.0f});
    Image& back = panel.GetGameObject().AddComponent<Image>();
    back.SetSprite("panel");
    back.SetColor(Color(0.07f, 0.05f, 0.09f, 0.88f));
    // The panel takes presses that miss a card, so they never reach the world behind it.
    back.SetRaycastTarget(true);
    Transform& p = panel.GetTransform();

    // What he wears: one box per slot, the placeholder until something is put on.
    const struct {
        const char* name;
        const char* sprite;
        // Points into `w`, so the loop below fills the returned struct in place.
        InventoryEquipmentManager::SlotImages* images;
    } slots[] = {{"HelmSlot", "icon-helm", &w.helm},       {"ArmorSlot", "icon-armor", &w.armor},
                 {"BootsSlot", "icon-boots", &w.boot},     {"CapeSlot", "icon-cape", &w.cape},
                 {"BracersSlot", "icon-bracers", &w.bracer}, {"WeaponSlot", "icon-sword", &w.weapon}};
    // The bound must match the table above. The boxes' centres run from -275 to -275 + 92 * 5 =
    // 185, so the last one ends at 225, clear of the close button, which starts at 276.
    for (int i = 0; i < 6; ++i) {
        const Vector2 at{-275.0f + 92.0f * static_cast<float>(i), 120.0f};
        RectTransform& box = UiElement(scene, slots[i].name, p, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {80.0f, 80.0f});
        Image& frame = box.GetGameObject().AddComponent<Image>();
        frame.SetSprite("rounded");
        frame.SetColor(SlotBack);
        slots[i].images->placeholder = &Icon(scene, box.GetTransform(), "Placeholder", slots[i].sprite, Color(1, 1, 1, 0.25f), {}, 58.0f);
        Image& worn = Icon(scene, box.GetTransform(), "Worn", slots[i].sprite, Color::White(), {}, 64.0f);
        // Nothing is worn at first, so only the faint placeholder shows; the equipment manager
        // receives both images of each box.
        worn.GetGameObject().SetActive(false);
        slots[i].images->equipped = &worn;
    }

    // Anchor and pivot are both the upper right corner, so negative offsets move the button
    // inward.
    RectTransform& closeRect = UiElement(scene, "CloseButton", p, {1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -10.0f}, {64.0f, 64.0f});
    Image& closeImage = closeRect.GetGameObject().AddComponent<Image>();
    closeImage.SetSprite("button");
    closeImage.SetColor(Color::Hex(0x6b2b33));
    SmallLabel(scene, closeRect.GetTransform(), "X", 34.0f, {}, {60.0f, 60.0f});
    w.close = &closeRect.GetGameObject().AddComponent<Button>();

    const std::vector<Card> cards = Cards();
    for (size_t i = 0; i < cards.size(); ++i) {
        const Card& c = cards[i];
        // Cards run left to right, eight to a row: index 9 gives column 1, row 1.
        const int column = static_cast<int>(i % 8);
        const int row = static_cast<int>(i / 8);
        // Index 9 lands at (-215, -102). The last column is centred at 301 and ends at 341, inside
        // the panel's 350; the first row's top at 62 stays under the slot boxes, which end at 80.
        const Vector2 at{-301.0f + 86.0f * static_cast<float>(column), 10.0f - 112.0f * static_cast<float>(row)};
        RectTransform& rect = UiElement(scene, c.name, p, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {80.0f, 104.0f});
        GameObject& go = rect.GetGameObject();
        Image& cardBack = go.AddComponent<Image>();
        cardBack.SetSprite("button");
        cardBack.SetColor(CardBack);
        // Raised by 14 to leave room for the bonus: the icon covers -16 to 44 of the card's height
        // and the text box -49 to -19.
        Image& icon = Icon(scene, rect.GetTransform(), "Icon", c.icon, c.tier, {0.0f, 14.0f}, 60.0f);
        // What it gives: health first, else damage.
        const bool health = c.hp > 0.0f;
        // Only one bonus is printed: the gold helm shows a green +70 and not its 2 damage, while
        // the scythe, with no health, shows a reddish +10.
        Text& bonus = SmallLabel(scene, rect.GetTransform(), "+" + Mathf::FloatToString(health ? c.hp : c.damage), 24.0f,
                                 {0.0f, -34.0f}, {76.0f, 30.0f});
        bonus.SetColor(health ? Color::Hex(0x8dff9a) : Color::Hex(0xff9a8d));
        Button& button = go.AddComponent<Button>();
        // Must sit on the same object as the Button, because the navigation list below finds each
        // button through its section.
        auto& section = go.AddComponent<InventoryBlockSection>();
        // The section receives both bonuses, including the one the card does not print.
        section.Configure({.image = &icon, .armorSlot = c.slot, .itemTemplate = c.item, .rightPieceTemplate = c.right,
                           .button = &button, .hpToAdd = c.hp, .damageToAdd = c.damage});
        w.sections.push_back(&section);
    }
    // The keys and the pad move through the cards and the close button; Escape closes.
    std::vector<Button*> buttons;
    // Same order as the cards, with the close button last.
    for (InventoryBlockSection* section : w.sections) buttons.push_back(section->GetComponent<Button>());
    buttons.push_back(w.close);
    Button* close = w.close;
    // Escape clicks the close button instead of hiding the window itself, so it runs the listener
    // BuildWardrobe adds later. The lambda holds a copy of the pointer because `w` is local to
    // this function.
    w.root->AddComponent<NavigableScreen>().Configure(std::move(buttons), [close] { close->Click(); });
    w.root->SetActive(false);
    return w;
}

// ---- the corner ------------------------------------------------------------------------------

InventoryChest& BuildChest(Scene& scene, Transform& corner) {
    // The visible parts hang under "Model" and the puff beside it, so the component can handle the
    // model without touching its effect.
    GameObject& chest = ChildAt(scene, "Chest", &corner, {1.7f, 0.0f, 0.5f}, {0, -30, 0});
    GameObject& model = ChildAt(chest, "Model", {});
    MeshPart(model, "Box", Mesh::Box({1.1f, 0.6f, 0.7f}), Wood, {0, 0.3f, 0});
    MeshPart(model, "Band", Mesh::Box({1.14f, 0.08f, 0.74f}), GoldTier, {0, 0.45f, 0});
    // The lid's origin is its hinge: the top of the 0.6 high box at its rear edge, half of 0.7
    // back. The board is shifted forward by 0.36, half its depth, so it swings about that edge and
    // not about its middle.
    GameObject& lid = ChildAt(model, "Lid", {0.0f, 0.6f, -0.35f});
    MeshPart(lid, "LidBoard", Mesh::Box({1.12f, 0.14f, 0.72f}), Darker(Wood, 0.85f), {0, 0.07f, 0.36f});
    // The path is relative to the chest, which carries the Animation, so renaming "Model" or "Lid"
    // would break the clip. Turning to -70 degrees about X lifts the front edge.
    const AnimationClipPtr open =
        ClipBuilder("ChestOpen", 0.6f).Smooth().Rotate("Model/Lid", {{0.0f, {0, 0, 0}}, {0.6f, {-70, 0, 0}}}).Build();
    auto& animation = chest.AddComponent<Animation>(open, false);

    ParticleSettings poof;
    poof.duration = 0.3f;
    poof.playOnAwake = false;
    poof.startLifetime = {0.4f, 0.7f};
    poof.startSpeed = {1.0f, 2.2f};
    poof.startSize = {0.2f, 0.35f};
    poof.startColor = Color::Hex(0xe9e2ff);
    poof.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    // All 14 particles leave at once at time zero and fade out over their lives.
    poof.bursts = {{0.0f, 14}};
    poof.shapeRadius = 0.3f;
    auto& puff = ChildAt(chest, "Poof", {0, 0.8f, 0}).AddComponent<ParticleSystem>();
    puff.SetSettings(poof);

    auto& component = chest.AddComponent<InventoryChest>();
    component.Configure({.model = &model.GetTransform(), .animation = &animation, .poofEffect = &puff});
    // Hidden from the start, after the component has its model, animation and effect.
    chest.SetActive(false);
    return component;
}

// Returns the transform under which the chest and the stand are then placed.
Transform& BuildCorner(Scene& scene) {
    GameObject& corner = ChildAt(scene, "WardrobeCorner", nullptr, Corner);
    // Only to stand on for the eye: the hero's controller is off while he is here.
    ChildAt(scene, "Floor", &corner.GetTransform(), {0, -0.05f, 0})
        .AddComponent<MeshRenderer>(Mesh::Cylinder(4.5f, 0.1f, 32), Color::Hex(0x3a2f45))
        .SetCastShadows(false);
    // The floor is 0.1 thick and centred at -0.05, so its top is at 0; the rug lies 0.01 above to
    // keep the two surfaces from flickering through each other.
    ChildAt(scene, "Rug", &corner.GetTransform(), {0, 0.01f, 0})
        .AddComponent<MeshRenderer>(Mesh::Disc(1.4f, 32), Color::Hex(0x7a2334))
        .SetCastShadows(false);
    // 2.4 high and centred at 1.2, so it stands on the floor.
    MeshPart(scene, "Mirror", &corner.GetTransform(), Mesh::Box({1.4f, 2.4f, 0.1f}), Color::Hex(0x9fb6c9), {-1.8f, 1.2f, -1.6f},
             {0, 35, 0});
    return corner.GetTransform();
}

}  // namespace

// Meant to run once per scene, as each call builds a whole new set. The button listeners capture
// `canvases` by reference, so it must outlive them.
void BuildWardrobe(Scene& scene, Player& hero, Transform& hud, VirtualCamera& wardrobeCamera, CanvasesManager& canvases) {
    // Comes before the window, whose images refer to their icons by name.
    RegisterIcons();
    Transform& corner = BuildCorner(scene);
    InventoryChest& chest = BuildChest(scene, corner);
    // At the corner's origin, the point the camera offsets are measured from, so whoever is put
    // here is in the picture.
    GameObject& stand = ChildAt(scene, "WardrobeStand", &corner, {}, {0, 0, 0});
    // A child of the chest, so it follows the chest; at 0.9 it is above the 0.6 high box.
    GameObject& drop = ChildAt(scene, "ArmorDropPoint", &chest.GetTransform(), {0, 0.9f, 0});

    // The wardrobe camera frames him from the front, high in the picture above the window.
    wardrobeCamera.GetTransform().SetPositionAndRotation(Corner + WardrobeCameraOffset,
                                                         Quaternion::LookRotation(WardrobeCameraLook - WardrobeCameraOffset));

    Window window = BuildWindow(scene);
    // The manager and the teleportation module live on this object rather than on the window,
    // whose root is inactive while closed.
    GameObject& managers = scene.CreateObject("Wardrobe");
    auto& manager = managers.AddComponent<InventoryEquipmentManager>();
    // Paths are looked up from the hero's root, so they must match the hierarchy the hero was
    // built with.
    const auto bone = [&hero](const char* path) { return hero.GetTransform().Find(path); };
    InventoryEquipmentManager::Config config;
    config.inventoryBlockSections = window.sections;
    config.pointForArmorDrop = &drop.GetTransform();
    config.inventoryChest = &chest;
    config.helm = window.helm;
    config.armor = window.armor;
    config.bracer = window.bracer;
    config.boot = window.boot;
    config.weapon = window.weapon;
    config.cape = window.cape;
    config.helmPoint = bone(b::HelmPoint);
    config.armorPoint = bone(b::ArmorPoint);
    config.bracerLeftPoint = bone(b::BracerLeftPoint);
    config.bracerRightPoint = bone(b::BracerRightPoint);
    config.leftBootPoint = bone(b::LeftBootPoint);
    config.rightBootPoint = bone(b::RightBootPoint);
    config.weaponPoint = bone(b::WeaponPoint);
    config.bowPoint = bone(b::BowPoint);
    config.capePoint = bone(b::CapePoint);
    // The scythe's second resting place, besides the weapon point in his hand.
    config.scytheTwoHandedPoint = bone(b::ScytheTwoHandedPoint);
    manager.Configure(config);
    window.root->AddComponent<InventoryMainWindow>().Configure(&manager);
    managers.AddComponent<InventoryTeleportationModule>().Configure(&stand.GetTransform());

    canvases.SetInventoryWindow(window.root);
    // Also reached by Escape, through the click on the close button.
    window.close->OnClick.Add(canvases, [&canvases] { canvases.OpenInventoryUI(false); });

    // Anchored to the middle of the screen's right edge, 16 units in.
    RectTransform& open = UiElement(scene, "WardrobeButton", hud, {1.0f, 0.5f}, {1.0f, 0.5f}, {-16.0f, 0.0f}, {150.0f, 64.0f});
    Image& openImage = open.GetGameObject().AddComponent<Image>();
    openImage.SetSprite("button");
    openImage.SetColor(Color::Hex(0x4b3466));
    SmallLabel(scene, open.GetTransform(), "Wardrobe", 26.0f, {}, {140.0f, 56.0f});
    open.GetGameObject().AddComponent<Button>().OnClick.Add(canvases, [&canvases] { canvases.OpenInventoryUI(true); });
    // Shares the object with the Button, tying the E key to it.
    open.GetGameObject().AddComponent<ButtonKey>().SetKey(Key::E);
}

}  // namespace bc::content
