#include "content/Levels.h"

#include "content/EnemyPrefabs.h"
#include "content/Layers.h"
#include "content/MinionPrefabs.h"
#include "content/Parts.h"
#include "content/Passage.h"
#include "content/ResourcePrefabs.h"
#include "content/SceneKit.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "necromancy/EnemySummonModule.h"
#include "persistence/SaveManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigableScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CameraManager.h"
#include "ui/CanvasesManager.h"
#include "ui/DamageNumbers.h"
#include "ui/UiFadeIn.h"
#include "world/CorridorLevel.h"
#include "world/HomeLand.h"
#include "world/LevelSwitcherManager.h"
#include "world/SceneLoader.h"

#include <cmath>
#include <initializer_list>

namespace bc::content {

namespace {

// The corridor lies far east of the home land, so neither is seen from the other.
constexpr Vector3 CorridorOrigin{200.0f, 0.0f, 0.0f};
constexpr float CorridorWidth = 14.0f;
constexpr float CorridorLength = 90.0f;
constexpr float CorridorWallHeight = 1.8f;

// The living enemies one spawner holds at once in a corridor.
constexpr int MaxEnemiesAtOnce = 12;
// Seconds a spawn point's volume sleeps after it fired.
constexpr float SpawnPointTriggerDelay = 4.0f;
// Most of the fallen drop coins, about four on average; now and then one drops a magnet.
constexpr float CorridorMoneyDropChance = 0.85f;
constexpr float CorridorMagnetDropChance = 0.08f;
constexpr float CorridorMoneyMultiply = 2.0f;

const Color Flagstone = Color::Hex(0x4d4852);
const Color CryptWall = Color::Hex(0x35303b);
const Color Abyss = Color::Hex(0x120e16);
const Color Runner = Color::Hex(0x5a2f36);
const Color Bone = Color::Hex(0xcfc6ad);
const Color SummonGlow = Color::Hex(0x2f7a52);
const Color Ember = Color::Hex(0xe0662f);
const Color PortalMark = Color::Hex(0x5b2a86);
const Color TeleportViolet = Color::Hex(0xa46bff);

// ---- levels ------------------------------------------------------------------------------------

/// One entry of a corridor stock.
struct StockEntry {
    Template<EnemyBase> (*kind)();
    int32_t count;
};

/// A spawn point across the corridor at `z`: its trigger volume spans the walkway, so the hero
/// cannot slip past it.
EnemySpawnPoint& SpawnPoint(Scene& scene, Transform* parent, float z, const std::vector<StockEntry>& plan) {
    GameObject& go = ChildAt(scene, "EnemySpawnPoint", parent, {0.0f, 1.0f, z});
    go.SetLayer(layers::SpawnVolumes);
    BoxCollider& volume = go.AddComponent<BoxCollider>();
    volume.SetSize({CorridorWidth - 2.0f, 2.0f, 4.0f});
    volume.SetIsTrigger(true);
    std::vector<EnemySpawnPrice> stock;
    for (const StockEntry& entry : plan) stock.emplace_back(entry.kind(), entry.count);
    EnemySpawnPoint& point = go.AddComponent<EnemySpawnPoint>();
    point.Configure(
        {.collider = &volume, .triggerDelay = SpawnPointTriggerDelay, .spawnPresetForPoint = std::move(stock)});
    return point;
}

HomeLand& BuildHomeLandRecord(const HomeParts& parts) {
    HomeLand& home = parts.land.AddComponent<HomeLand>();
    LevelBase::Config setup;
    // Where he is put when he comes home: where the scene first puts him.
    setup.playerSpawnPlace = &parts.heroSpawnPlace;
    home.Configure(std::move(setup));
    return home;
}

/// One spawn point of a corridor: where it lies along the walk and what it holds.
struct PointPlan {
    float z;
    std::vector<StockEntry> stock;
};

/// What makes one corridor unlike the others: where it lies, its fights and its rocks.
struct CorridorPlan {
    const char* name;
    Vector3 origin;
    float difficulty;
    std::vector<PointPlan> points;
    /// Deposits to dig between the fights.
    void (*depositsOnTheWay)(Transform* deposits);
};

void FirstCorridorDeposits(Transform* deposits) {
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Small, {-3.5f, 0.0f, -16.0f}, 15.0f);
    PlaceDeposit(deposits, DepositKind::GemRock, DepositSize::Medium, {4.0f, 0.0f, -3.0f}, -20.0f);
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Large, {-3.2f, 0.0f, 16.0f}, 40.0f);
}

void SecondCorridorDeposits(Transform* deposits) {
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Medium, {3.5f, 0.0f, -15.0f}, -10.0f);
    PlaceDeposit(deposits, DepositKind::GemRock, DepositSize::Medium, {-4.0f, 0.0f, 3.0f}, 25.0f);
}

void ThirdCorridorDeposits(Transform* deposits) {
    PlaceDeposit(deposits, DepositKind::GemRock, DepositSize::Large, {-3.5f, 0.0f, -14.0f}, 30.0f);
    PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Large, {3.8f, 0.0f, 4.0f}, -35.0f);
}

// Each corridor lies far east of the last, so none is seen from another or from home; each
// point deeper in holds more, and each corridor more than the one before, the last with a boss.
std::vector<CorridorPlan> CorridorPlans() {
    return {
        {FirstCorridorName, CorridorOrigin, 1.0f,
         {{-24.0f, {{GruntPrefab, 2}}},
          {-6.0f, {{GruntPrefab, 2}, {SpearmanPrefab, 1}}},
          {12.0f, {{SpearmanPrefab, 2}, {GruntPrefab, 2}}},
          {30.0f, {{BrutePrefab, 2}, {SpearmanPrefab, 2}, {GruntPrefab, 2}}}},
         FirstCorridorDeposits},
        {SecondCorridorName, CorridorOrigin + Vector3{200.0f, 0.0f, 0.0f}, 1.5f,
         {{-24.0f, {{GruntPrefab, 3}, {SpearmanPrefab, 1}}},
          {-6.0f, {{SpearmanPrefab, 2}, {BrutePrefab, 1}, {GruntPrefab, 2}}},
          {12.0f, {{BrutePrefab, 2}, {SpearmanPrefab, 2}, {GruntPrefab, 2}}},
          {30.0f, {{BrutePrefab, 3}, {SpearmanPrefab, 3}, {GruntPrefab, 2}}}},
         SecondCorridorDeposits},
        {ThirdCorridorName, CorridorOrigin + Vector3{400.0f, 0.0f, 0.0f}, 2.0f,
         {{-24.0f, {{SpearmanPrefab, 2}, {GruntPrefab, 3}}},
          {-6.0f, {{BrutePrefab, 2}, {SpearmanPrefab, 3}}},
          {12.0f, {{BrutePrefab, 3}, {SpearmanPrefab, 3}, {GruntPrefab, 2}}},
          {30.0f, {{BossPrefab, 1}, {BrutePrefab, 2}, {SpearmanPrefab, 2}}}},
         ThirdCorridorDeposits},
    };
}

/// A long walled crypt walk along +z: the hero arrives at its south end, the spawn points lie
/// along the way, and at its north end a barrier shuts off the last deposits and the exit portal
/// until the corridor is won.
CorridorLevel& BuildCorridor(Scene& scene, const CorridorPlan& plan) {
    GameObject& root = scene.CreateObject(plan.name);
    root.GetTransform().SetPosition(plan.origin);
    Transform* level = &root.GetTransform();
    const float halfW = CorridorWidth * 0.5f;
    const float halfL = CorridorLength * 0.5f;

    WalkableGround(scene, level, CorridorWidth, CorridorLength, Flagstone);
    // A dark drop on both sides: over the walls the camera sees depth, not the sky.
    MeshPart(scene, "Abyss", level, Mesh::Box({CorridorWidth + 60.0f, 0.2f, CorridorLength + 40.0f}), Abyss,
             {0.0f, -6.0f, 0.0f})
        .SetCastShadows(false);

    // A worn runner down the middle, from the arrival circle to the exit.
    MeshPart(scene, "Runner", level, Mesh::Box({3.0f, 0.01f, CorridorLength - 6.0f}), Runner, {0.0f, 0.006f, 0.0f})
        .SetCastShadows(false);

    Transform* walls = &ChildAt(scene, "Walls", level, {}).GetTransform();
    const float wallY = CorridorWallHeight * 0.5f;
    Obstacle(scene, "WallEast", walls, {halfW - 0.5f, wallY, 0.0f}, {1.0f, CorridorWallHeight, CorridorLength}, CryptWall);
    Obstacle(scene, "WallWest", walls, {-halfW + 0.5f, wallY, 0.0f}, {1.0f, CorridorWallHeight, CorridorLength}, CryptWall);
    Obstacle(scene, "WallSouth", walls, {0.0f, wallY, -halfL + 0.5f}, {CorridorWidth, CorridorWallHeight, 1.0f}, CryptWall);
    Obstacle(scene, "WallNorth", walls, {0.0f, wallY, halfL - 0.5f}, {CorridorWidth, CorridorWallHeight, 1.0f}, CryptWall);

    // Pillars in pairs along the walls with a brazier on each, and a few fallen blocks to walk round.
    Transform* props = &ChildAt(scene, "Props", level, {}).GetTransform();
    for (float z = -34.0f; z <= 36.0f; z += 14.0f) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject& pillar = Obstacle(scene, "Pillar", props, {side * (halfW - 1.6f), 1.5f, z}, {1.2f, 3.0f, 1.2f}, CryptWall);
            MeshPart(pillar, "Brazier", Mesh::Cylinder(0.45f, 0.3f, 10), Ember, {0.0f, 1.65f, 0.0f}).SetUnlit(true);
        }
    }
    Obstacle(scene, "FallenBlock", props, {-2.5f, 0.5f, -12.0f}, {2.0f, 1.0f, 1.4f}, CryptWall, {0, 20, 0});
    Obstacle(scene, "FallenBlock", props, {3.0f, 0.4f, 8.0f}, {1.6f, 0.8f, 2.0f}, CryptWall, {0, -30, 0});
    Obstacle(scene, "FallenBlock", props, {-1.5f, 0.6f, 24.0f}, {2.4f, 1.2f, 1.2f}, CryptWall, {0, 10, 0});
    for (Vector3 at : {Vector3{4.0f, 0.1f, -28.0f}, Vector3{-4.5f, 0.1f, 2.0f}, Vector3{1.0f, 0.1f, 30.0f}})
        MeshPart(scene, "Bones", props, Mesh::Box({0.9f, 0.15f, 0.2f}), Bone, at, {0, 35, 0});

    // Rocks to dig between the fights, clear of the pillars and fallen blocks.
    Transform* deposits = &ChildAt(scene, "Deposits", level, {}).GetTransform();
    plan.depositsOnTheWay(deposits);

    // Far enough from the south wall that the camera behind him clears it.
    GameObject& spawnPlace = ChildAt(scene, "PlayerSpawnPlace", level, {0.0f, 0.0f, -halfL + 9.0f});

    // A summoning circle on his way in: standing in it for three seconds raises a skeleton.
    GameObject& circle = ChildAt(scene, "SummoningSpot", level, {3.5f, 0.0f, -halfL + 15.0f});
    MeshPart(circle, "Glow", Mesh::Disc(1.4f, 32), SummonGlow, {0.0f, 0.014f, 0.0f}).SetCastShadows(false);
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 1.0471976f;
        MeshPart(circle, "Stone", Mesh::Box({0.25f, 0.2f, 0.25f}), Bone, {std::cos(a) * 1.6f, 0.1f, std::sin(a) * 1.6f});
    }
    auto& summonVolume = circle.AddComponent<BoxCollider>();
    summonVolume.SetIsTrigger(true);
    summonVolume.SetCenter({0.0f, 1.0f, 0.0f});
    summonVolume.SetSize({2.4f, 2.0f, 2.4f});
    summonVolume.SetEnabled(false);
    auto& summoning = circle.AddComponent<EnemySummonModule>();
    summoning.Configure({.summonedTemplate = GruntMinionPrefab(),
                        .collider = &summonVolume,
                        .summonDelay = 3.0f,
                        .summonParticles = RiseParticles()});
    // The level arms its circle from the start.
    summoning.SetCanSpawn(true);

    Transform* points = &ChildAt(scene, "EnemySpawnPoints", level, {}).GetTransform();
    std::vector<EnemySpawnPoint*> spawnPoints;
    for (const PointPlan& point : plan.points) spawnPoints.push_back(&SpawnPoint(scene, points, point.z, point.stock));

    // The best rocks lie behind the barrier, by the exit portal that takes him and his
    // minions home.
    std::vector<HarvestableUnitBase*> behind;
    behind.push_back(&PlaceDeposit(deposits, DepositKind::GoldRock, DepositSize::Medium, {-2.8f, 0.0f, halfL - 9.0f}, 20.0f));
    behind.push_back(&PlaceDeposit(deposits, DepositKind::GemRock, DepositSize::Small, {2.8f, 0.0f, halfL - 9.0f}, -15.0f));
    BuildBarrier(scene, level, {0.0f, 0.0f, halfL - 11.5f}, CorridorWidth - 2.0f, spawnPoints, std::move(behind));
    GameObject& exitPlace = ChildAt(scene, "ExitPortalPlace", level, {0.0f, 0.0f, halfL - 4.0f});
    MeshPart(exitPlace, "Mark", Mesh::Disc(2.2f, 40), PortalMark, {0.0f, 0.012f, 0.0f}).SetCastShadows(false);
    BuildExitPortal(scene, level, {0.0f, 0.0f, halfL - 4.0f});

    CorridorLevel& corridor = root.AddComponent<CorridorLevel>();
    LevelBase::Config setup;
    setup.playerSpawnPlace = &spawnPlace.GetTransform();
    setup.resourceDropChance = &AddLevelLootTable(root, CorridorMoneyDropChance, CorridorMagnetDropChance,
                                                  CorridorMoneyMultiply);
    setup.difficultyModifier = plan.difficulty;
    setup.enemySpawnPoints = std::move(spawnPoints);
    corridor.Configure(std::move(setup));
    return corridor;
}

/// A violet burst that marks the hero's arrival in a fight level; played by the level switcher.
Template<ParticleSystem> TeleportParticlesTemplate() {
    ParticleSettings s;
    s.duration = 1.0f;
    s.playOnAwake = false;
    s.startLifetime = {0.6f, 1.2f};
    s.startSpeed = {1.5f, 4.5f};
    s.startSize = {0.18f, 0.4f};
    s.startColor = TeleportViolet;
    s.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.sizeOverLifetimeEnd = 0.2f;
    s.bursts = {{0.0f, 70}, {0.25f, 30}};
    s.shapeRadius = 0.6f;
    return ParticleEffect("TeleportParticles", s);
}

// ---- screens -------------------------------------------------------------------------------

Text& Label(Scene& scene, Transform& parent, const char* text, float fontSize) {
    RectTransform& rect = UiStretched(scene, "Label", parent);
    Text& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    return label;
}

Button& WindowButton(Scene& scene, Transform& window, const char* name, const char* text, float x) {
    RectTransform& rect = UiElement(scene, name, window, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -70.0f}, {220.0f, 72.0f});
    rect.GetGameObject().AddComponent<Image>().SetSprite("button");
    rect.GetGameObject().GetComponent<Image>()->SetColor(Color::Hex(0x3b4a6b));
    Label(scene, rect.GetTransform(), text, 32.0f);
    return rect.GetGameObject().AddComponent<Button>();
}

struct Screens {
    GameObject* looseWindow = nullptr;
    Transform* vignetta = nullptr;
    Button* home = nullptr;
    Button* restart = nullptr;
};

Screens BuildScreens(Scene& scene) {
    Screens screens;

    // Under the HUD: the fight vignette darkens the edges of the world, not the counters.
    GameObject& vignetteCanvas = ScreenCanvas(scene, "FightVignette", -10).GetGameObject();
    RectTransform& vignette = UiStretched(scene, "Vignetta", vignetteCanvas.GetTransform());
    Image& frame = vignette.GetGameObject().AddComponent<Image>();
    frame.SetSprite("vignette");
    frame.SetColor(Color(0.08f, 0.0f, 0.03f, 0.85f));
    vignette.GetGameObject().SetActive(false);
    screens.vignetta = &vignette.GetTransform();

    // Over everything: the lose window dims the frozen fight and takes every press.
    GameObject& loseCanvas = ScreenCanvas(scene, "LoseScreen", 10).GetGameObject();
    RectTransform& window = UiStretched(scene, "LooseWindow", loseCanvas.GetTransform());
    Image& dim = window.GetGameObject().AddComponent<Image>();
    dim.SetColor(Color(0.03f, 0.0f, 0.05f, 0.45f));
    dim.SetRaycastTarget(true);
    // Below the middle, so the fallen hero stays in sight above it.
    RectTransform& panel =
        UiElement(scene, "Panel", window.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -130.0f}, {560.0f, 300.0f});
    Image& panelImage = panel.GetGameObject().AddComponent<Image>();
    panelImage.SetSprite("panel");
    panelImage.SetColor(Color(0.1f, 0.07f, 0.13f, 0.95f));
    panelImage.SetRaycastTarget(true);
    RectTransform& title = UiElement(scene, "Title", panel.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 70.0f}, {500.0f, 80.0f});
    Text& titleText = title.GetGameObject().AddComponent<Text>();
    titleText.SetText("You have fallen");
    titleText.SetFontSize(48.0f);
    titleText.SetColor(Color::Hex(0xe6d9ff));
    screens.home = &WindowButton(scene, panel.GetTransform(), "HomeButton", "Home", -130.0f);
    screens.restart = &WindowButton(scene, panel.GetTransform(), "RestartButton", "Restart", 130.0f);
    // The fall shows first; the window fades in over it (it is there, and takes presses, at once).
    window.GetGameObject().AddComponent<UiFadeIn>().Configure(0.6f, 0.5f);
    // The keys and the pad answer it too; there is no backing out of it.
    window.GetGameObject().AddComponent<NavigableScreen>().Configure({screens.home, screens.restart});
    window.GetGameObject().SetActive(false);
    screens.looseWindow = &window.GetGameObject();
    return screens;
}

}  // namespace

LevelParts BuildLevels(Scene& scene, const HomeParts& parts) {
    GameObject& managers = scene.CreateObject("LevelManagers");
    Transform* parent = &managers.GetTransform();

    HomeLand& home = BuildHomeLandRecord(parts);
    std::vector<CorridorLevel*> corridors;
    for (const CorridorPlan& plan : CorridorPlans()) corridors.push_back(&BuildCorridor(scene, plan));
    home.SetPortals(BuildHomeSites(scene, parts.land.GetTransform(), corridors));

    LevelSwitcherManager& switcher = scene.CreateObject("LevelSwitcherManager", parent).AddComponent<LevelSwitcherManager>();
    switcher.Configure(&home, TeleportParticlesTemplate());
    SceneLoader& loader = scene.CreateObject("SceneLoader", parent).AddComponent<SceneLoader>();

    // The game scene keeps one spawner and one save manager; others may have placed them already.
    if (!scene.FindObjectOfType<EnemySpawner>(true))
        scene.CreateObject("EnemySpawner", parent).AddComponent<EnemySpawner>().SetMaxEnemyCount(MaxEnemiesAtOnce);
    if (!scene.FindObjectOfType<SaveManager>(true)) scene.CreateObject("SaveManager", parent).AddComponent<SaveManager>();

    const Screens screens = BuildScreens(scene);
    CanvasesManager::Config canvases;
    canvases.inGameUi = &parts.hud;
    canvases.looseWindow = screens.looseWindow;
    canvases.vignetta = screens.vignetta;
    // The wardrobe window comes with the wardrobe.
    CanvasesManager& canvasesManager = scene.CreateObject("CanvasesManager", parent).AddComponent<CanvasesManager>();
    canvasesManager.Configure(canvases);
    scene.CreateObject("DamageNumbers", parent).AddComponent<DamageNumbers>();
    screens.home->OnClick.Add(switcher, [&switcher] { switcher.ChangeLevelToHome(); });
    screens.restart->OnClick.Add(loader, [&loader] { loader.ReloadGameScene(0.0f); });

    // The play camera wins over the wardrobe camera, which waits by the wardrobe's place.
    parts.playCamera.SetPriority(20);
    GameObject& wardrobeCameraObject = scene.CreateObject("WardrobeCamera");
    wardrobeCameraObject.GetTransform().SetPosition({14.0f, 3.2f, 6.0f});
    wardrobeCameraObject.GetTransform().SetRotation(Quaternion::LookRotation({0.0f, -0.35f, 1.0f}));
    VirtualCamera& wardrobeCamera = wardrobeCameraObject.AddComponent<VirtualCamera>();
    wardrobeCamera.SetPriority(0);
    GameObject& cameraManager = scene.CreateObject("CameraManager", parent);
    FeedbackPlayer& fader = cameraManager.AddComponent<FeedbackPlayer>();
    fader.SetBundleName("RoundedFade");
    // Closed before the wardrobe trip cuts the camera (0.3 s in), and held past it.
    fader.Add(FeedbackEntry::Fade(Color::Black(), 0.25f, 0.35f, true));
    cameraManager.AddComponent<CameraManager>().Configure(
        {.defaultCamera = &parts.playCamera, .inventoryCamera = &wardrobeCamera, .fader = &fader});
    return {.wardrobeCamera = wardrobeCamera, .canvases = canvasesManager};
}

bool EnterLevel(const std::string& name) {
    Scene& scene = Engine::Current().GetScene();
    for (CorridorLevel* level : scene.FindObjectsOfType<CorridorLevel>(true)) {
        if (level->GetGameObject().Name() != name) continue;
        LevelSwitcherManager::Instance().ChangeCurrentLevel(*level);
        return true;
    }
    return false;
}

}  // namespace bc::content
