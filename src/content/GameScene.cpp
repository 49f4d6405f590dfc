/*
 * Assembles the playable home scene in one pass: the land with its walls, props and deposits, the
 * HUD, the services, the hero, his army, the camera, the levels and the wardrobe. Each stage
 * passes references on to the next, so the order in BuildGameScene is a chain of dependencies. The
 * HUD comes before the hero because his prefab is given its widgets, and the camera comes before
 * the levels because they take its view. HUD order also decides what is drawn on top, which is why
 * the settings menu is made last.
 */
#include "content/GameScene.h"

#include "content/DeveloperKeys.h"
#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/Levels.h"
#include "content/MinionPrefabs.h"
#include "content/Parts.h"
#include "content/ResourcePrefabs.h"
#include "content/SceneKit.h"
#include "content/Services.h"
#include "content/SettingsHud.h"
#include "content/Wardrobe.h"
#include "content/Weapons.h"
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bc::content {

namespace {

// Length of a side. The land is centred on the origin, so it reaches from -30 to 30 on both axes,
// and the walls are placed from the same value.
constexpr float LandSize = 60.0f;
// The paved circle, the nearest deposit and the hero's starting pose are all derived from this
// point and move together when it changes.
constexpr Vector3 HeroSpawn{0.0f, 0.0f, -4.0f};

const Color Grass = Color::Hex(0x5d7a45);
const Color Path = Color::Hex(0xb39a6c);
const Color Stone = Color::Hex(0x7c7a76);
const Color Wall = Color::Hex(0x5e5a55);
const Color Grave = Color::Hex(0x8b909b);
const Color DeadWood = Color::Hex(0x4a3626);
const Color Moss = Color::Hex(0x3f5a36);

/// Rocks to dig, off the path and clear of the props; the first one a few steps from where he
/// appears.
void PlaceHomeDeposits(Scene& scene, Transform& land) {
    Transform* deposits = &ChildAt(scene, "Deposits", &land, {}).GetTransform();
    // Ends up at (3.8, 0, -2.5), about 4.1 units from the hero: outside the paved circle of radius
    // 3 and clear of the path, which is 1.6 wide on either side of x = 0.
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Medium, HeroSpawn + Vector3{3.8f, 0.0f, 1.5f}, -10.0f);
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Medium, {-5.0f, 0.0f, 3.0f}, 20.0f);
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Large, {5.5f, 0.0f, 8.5f}, -35.0f);
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Small, {-11.0f, 0.0f, -5.0f}, 60.0f);
    PlaceDeposit(deposits, DepositKind::GemRock, DepositSize::Medium, {10.0f, 0.0f, -14.0f}, 10.0f);
    PlaceDeposit(deposits, DepositKind::GemRock, DepositSize::Small, {-8.0f, 0.0f, 17.0f}, -15.0f);
}

GameObject& BuildGround(Scene& scene) {
    GameObject& land = scene.CreateObject("HomeLand");

    // One large walkable slab: its top face is y = 0.
    WalkableGround(scene, &land.GetTransform(), LandSize, LandSize, Grass);

    // A trodden path from the spawn place up the land, and a paved circle where he appears.
    GameObject& path = ChildAt(scene, "Path", &land.GetTransform(), {0.0f, 0.005f, 8.0f});
    // The strip is 0.01 thick and centred at 0.005, so it rests on the ground with its top at
    // 0.01. It runs from z = -4, the spawn point, to z = 20.
    path.AddComponent<MeshRenderer>(Mesh::Box({3.2f, 0.01f, 24.0f}), Path).SetCastShadows(false);
    // At 0.012 the disc lies just above the path's top at 0.01, so the paving covers the end of
    // the path where they overlap without flickering.
    GameObject& plaza = ChildAt(scene, "SpawnCircle", &land.GetTransform(), HeroSpawn + Vector3{0.0f, 0.012f, 0.0f});
    plaza.AddComponent<MeshRenderer>(Mesh::Disc(3.0f, 40), Stone).SetCastShadows(false);

    // A low stone wall around the land keeps him on it.
    const float half = LandSize * 0.5f;
    Transform* walls = &ChildAt(scene, "Walls", &land.GetTransform(), {}).GetTransform();
    // Moved inwards by half its thickness: centred at 29.6 and 0.8 thick, the wall's outer face is
    // flush with the edge of the land at 30. The walls run the full length of each side and
    // overlap in the corners, which leaves no gap.
    Obstacle(scene, "WallNorth", walls, {0.0f, 0.6f, half - 0.4f}, {LandSize, 1.2f, 0.8f}, Wall);
    Obstacle(scene, "WallSouth", walls, {0.0f, 0.6f, -half + 0.4f}, {LandSize, 1.2f, 0.8f}, Wall);
    Obstacle(scene, "WallEast", walls, {half - 0.4f, 0.6f, 0.0f}, {0.8f, 1.2f, LandSize}, Wall);
    Obstacle(scene, "WallWest", walls, {-half + 0.4f, 0.6f, 0.0f}, {0.8f, 1.2f, LandSize}, Wall);

    // A few things to walk around: rocks, a small graveyard and dead trees.
    Transform* props = &ChildAt(scene, "Props", &land.GetTransform(), {}).GetTransform();
    Obstacle(scene, "Rock1", props, {-9.0f, 0.6f, 3.0f}, {2.4f, 1.2f, 1.8f}, Stone, {0, 25, 0});
    Obstacle(scene, "Rock2", props, {11.0f, 0.45f, -7.0f}, {1.6f, 0.9f, 2.2f}, Stone, {0, -15, 0});
    Obstacle(scene, "Rock3", props, {7.0f, 0.8f, 14.0f}, {3.0f, 1.6f, 2.4f}, Stone, {0, 40, 0});
    for (int i = 0; i < 4; ++i) {
        const float x = -14.0f + 2.2f * static_cast<float>(i);
        // Gives a slightly uneven row: x goes -14, -11.8, -9.6, -7.4, z alternates between -12 and
        // -11.6, and the stones turn by -8, -4, 0 and 4 degrees.
        Obstacle(scene, "Gravestone", props, {x, 0.5f, -12.0f + 0.4f * static_cast<float>(i % 2)},
                 {0.9f, 1.0f, 0.25f}, Grave, {0, 4.0f * static_cast<float>(i - 2), 0});
    }
    for (Vector3 at : {Vector3{-16.0f, 0.0f, 12.0f}, Vector3{15.0f, 0.0f, 4.0f}, Vector3{-5.0f, 0.0f, 19.0f}}) {
        // The trunk is 2.8 tall and centred 1.4 up, so it stands on the ground. Its children are
        // placed relative to that centre, not to the foot.
        GameObject& tree = Obstacle(scene, "DeadTree", props, at + Vector3{0.0f, 1.4f, 0.0f}, {0.5f, 2.8f, 0.5f}, DeadWood);
        ChildAt(scene, "Branch", &tree.GetTransform(), {0.35f, 0.9f, 0.0f}, {0, 0, -50})
            .AddComponent<MeshRenderer>(Mesh::Box({0.18f, 1.3f, 0.18f}), DeadWood);
        ChildAt(scene, "Branch", &tree.GetTransform(), {-0.3f, 0.5f, 0.1f}, {20, 0, 45})
            .AddComponent<MeshRenderer>(Mesh::Box({0.15f, 1.0f, 0.15f}), DeadWood);
        // 1.35 below the trunk's centre is 0.05 above the ground, half the thickness of the moss,
        // so it lies flat round the foot.
        ChildAt(scene, "Moss", &tree.GetTransform(), {0.0f, -1.35f, 0.0f})
            .AddComponent<MeshRenderer>(Mesh::Cylinder(0.7f, 0.1f, 10), Moss)
            .SetCastShadows(false);
    }
    PlaceHomeDeposits(scene, land.GetTransform());
    return land;
}

// Links to HUD pieces owned by the scene, gathered so that the hero, the army and the levels can
// be connected to them later.
struct Hud {
    Transform* root = nullptr;
    Joystick* joystick = nullptr;
    ProgressBar* healthBar = nullptr;
    Text* money = nullptr;
    Text* gems = nullptr;
    Text* minions = nullptr;
};

Hud BuildHud(Scene& scene) {
    Hud hud;
    Transform& root = ScreenCanvas(scene, "HUD").GetTransform();
    hud.root = &root;

    // The floating stick takes a press anywhere on the screen; later elements lie above it.
    hud.joystick = &ScreenJoystick(scene, root);

    // The counters are stacked 60 units apart; a further one would follow at 200.
    hud.money = &HudCounter(scene, root, "MoneyCounter", 20.0f, Color::Hex(0xf2c744));
    hud.gems = &HudCounter(scene, root, "GemCounter", 80.0f, Color::Hex(0x53d6e8));
    hud.minions = &HudCounter(scene, root, "MinionCounter", 140.0f, BoneWhite);

    // Hidden at home; the fight level shows it.
    hud.healthBar = &HudHealthBar(scene, root);
    // Only deactivated, not left out: the hero's links still need a valid bar to hold on to.
    hud.healthBar->GetGameObject().SetActive(false);
    return hud;
}

// Writes to the shared render settings, so these values stay in force until other code changes
// them.
void SetTheMood() {
    RenderSettings& look = RenderSettings::Get();
    look.skyColor = Color::Hex(0x8fb3c9);
    look.ambientColor = Color(0.45f, 0.45f, 0.55f);
    look.lightDirection = {-0.4f, -1.0f, 0.45f};
    look.fogStart = 30.0f;
    look.fogEnd = 80.0f;
}

}  // namespace

void BuildGameScene(Scene& scene) {
    ApplyLayerMatrix();
    GameObject& managers = scene.CreateObject("Managers");
    scene.CreateObject("ObjectsDestroyer", &managers.GetTransform()).AddComponent<ObjectsDestroyer>();
    scene.CreateObject("DeveloperKeys", &managers.GetTransform()).AddComponent<DeveloperKeys>();

    SetTheMood();
    GameObject& land = BuildGround(scene);
    const Hud hud = BuildHud(scene);
    // Needs the HUD root, so it has to come after BuildHud.
    BuildServices(scene, managers.GetTransform(), *hud.root);

    // Filled in completely before HeroPrefab is called, since the prefab is made from these links.
    // The minion counter is not among them; it goes to LeadTheArmy instead.
    HeroSceneLinks links;
    links.joystick = hud.joystick;
    links.healthBar = hud.healthBar;
    links.moneyCountText = hud.money;
    links.gemCountText = hud.gems;
    // He turns to greet the player when he appears.
    const Quaternion facing = Quaternion::Euler(0.0f, 180.0f, 0.0f);
    GameObject& spawn = scene.CreateObject("HeroSpawnPlace");
    // The marker gets the same pose as the hero and is later passed to the levels as his spawn
    // place. A half turn makes him face -Z, towards the camera, which stands on that side of him.
    spawn.GetTransform().SetPositionAndRotation(HeroSpawn, facing);
    Player& hero = Instantiate(HeroPrefab(links), HeroSpawn, facing);
    // Empty-handed at home: a fight level's weapon check hands him the club.
    ArmHero(hero, {});
    LeadTheArmy(scene, managers.GetTransform(), hero, hud.minions);

    // The camera sits 10 units above the hero and 7 behind him along -Z. Its view is kept because
    // the levels need it.
    const HeroCamera camera = HeroFollowCamera(scene, hero.GetTransform(), {0.0f, 10.0f, -7.0f});

    const LevelParts levels = BuildLevels(
        scene, {.land = land, .heroSpawnPlace = spawn.GetTransform(), .hud = hud.root->GetGameObject(), .playCamera = camera.view});
    // Comes after BuildLevels because it uses the wardrobe camera and the canvases which that call
    // returns.
    BuildWardrobe(scene, hero, *hud.root, levels.wardrobeCamera, levels.canvases);
    // Last on the HUD: open, the menu lies above every other piece of it.
    HudSettingsMenu(scene, *hud.root);
}

}  // namespace bc::content
