/*
 * Builds a development arena whose ground is laid chunk by chunk. Each chunk template makes a
 * square of ground with rocks, a marker for rays, trigger volumes and neighbour points, and hands
 * the volumes and points to its ArenaChunk. The scene gets its managers, the arena with a first
 * chunk, the HUD, the armed hero with his army, and the camera, in an order that lets later parts
 * refer to earlier ones.
 */
#include "content/ArenaScene.h"

#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/MinionPrefabs.h"
#include "content/Parts.h"
#include "content/SceneKit.h"
#include "content/Weapons.h"
#include "enemies/EnemySpawner.h"
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Canvas.h"
#include "world/Arena.h"
#include "world/ArenaChunk.h"

#include <string>

namespace bc::content {

namespace {

constexpr float Half = ChunkSize * 0.5f;
/// Depth of the edge volumes: the hero meets one 10 m before the edge, so that the ground ahead
/// is there before the camera shows its end.
constexpr float EdgeDepth = 10.0f;

// The box is a trigger, so it reports the hero's coming without standing in his way.
ChunkTrigger& Volume(GameObject& root, const char* name, Vector3 at, Vector3 size) {
    GameObject& go = ChildAt(root, name, at);
    go.SetLayer(layers::ChunkTriggers);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize(size);
    return go.AddComponent<ChunkTrigger>();
}

// A rock's place is its spot on the ground, not its centre: BuildChunk lifts it by half its
// height, so one 3 high at y 0 gets its centre at 1.5.
struct ChunkLook {
    const char* name;
    Color ground;
    std::vector<std::pair<Vector3, Vector3>> rocks;  // place, size
};

void BuildChunk(GameObject& root, const ChunkLook& look) {
    // The rays look for this box: it holds the root's height, so a ray along the grid from a
    // chunk's origin meets its neighbours'.
    root.SetLayer(layers::Chunks);
    auto& marker = root.AddComponent<BoxCollider>();
    marker.SetIsTrigger(true);
    marker.SetSize({ChunkSize, 2.0f, ChunkSize});
    auto& chunk = root.AddComponent<ArenaChunk>();
    WalkableGround(root.GetScene(), &root.GetTransform(), ChunkSize, ChunkSize, look.ground);
    for (const auto& [at, size] : look.rocks)
        Obstacle(root.GetScene(), "Rock", &root.GetTransform(), at + Vector3{0, size.y * 0.5f, 0}, size, Color::Hex(0x6b6570));

    ArenaChunk::Config config;
    // Centre line of the edge volumes: 15 - 5 = 10, so each one reaches from 5 to 15 and ends
    // flush with the chunk's side.
    const float edge = Half - EdgeDepth * 0.5f;
    const Vector3 across{ChunkSize, 4.0f, EdgeDepth};
    const Vector3 along{EdgeDepth, 4.0f, ChunkSize};
    // Listed left, forward, right, back. Each corner below lies between the edge of the same index
    // and the next one, wrapping round: corner 0 is left-forward, corner 3 back-left. Edges span
    // the whole side, so a hero in a corner stands in two of them and in the corner volume at
    // once.
    config.triggers = {&Volume(root, "EdgeLeft", {-edge, 1, 0}, along), &Volume(root, "EdgeForward", {0, 1, edge}, across),
                       &Volume(root, "EdgeRight", {edge, 1, 0}, along), &Volume(root, "EdgeBack", {0, 1, -edge}, across)};
    const Vector3 corner{EdgeDepth, 4.0f, EdgeDepth};
    config.diagonalChunkTriggers = {&Volume(root, "CornerLeftForward", {-edge, 1, edge}, corner),
                                    &Volume(root, "CornerForwardRight", {edge, 1, edge}, corner),
                                    &Volume(root, "CornerRightBack", {edge, 1, -edge}, corner),
                                    &Volume(root, "CornerLeftBack", {-edge, 1, -edge}, corner)};
    // Each point lies one chunk side, 30, from the centre, where a neighbour's ground meets this
    // one edge to edge.
    for (int side = 0; side < ArenaChunk::Sides; ++side)
        config.chunkSpawnPoints.push_back(&ChildAt(root, "ChunkSpawnPoint", ArenaChunk::SideDirection(side) * ChunkSize).GetTransform());
    chunk.Configure(config);
}

}  // namespace

std::vector<Template<ArenaChunk>> ArenaChunkTemplates() {
    // Built on the first call and kept; callers get a copy of the list.
    static const std::vector<Template<ArenaChunk>> templates = [] {
        const ChunkLook looks[] = {
            {"ChunkOpen", Color::Hex(0x5f6a48), {{{6, 0, -4}, {1.5f, 1.2f, 1.5f}}}},
            {"ChunkRocks", Color::Hex(0x6a6248), {{{-7, 0, 6}, {3, 2, 2.5f}}, {{5, 0, 8}, {1.5f, 3, 1.5f}}}},
            {"ChunkPillars", Color::Hex(0x55604a), {{{-6, 0, -6}, {1.2f, 4, 1.2f}}, {{6, 0, 6}, {1.2f, 4, 1.2f}}}},
        };
        std::vector<Template<ArenaChunk>> out;
        // Each builder captures its look by value, because the local table is gone once this
        // lambda returns.
        for (const ChunkLook& look : looks)
            out.emplace_back(Prefab(look.name, [look](GameObject& root) { BuildChunk(root, look); }));
        return out;
    }();
    return templates;
}

void BuildArenaScene(Scene& scene) {
    ApplyLayerMatrix();
    GameObject& managers = scene.CreateObject("Managers");
    scene.CreateObject("ObjectsDestroyer", &managers.GetTransform()).AddComponent<ObjectsDestroyer>();
    scene.CreateObject("EnemySpawner", &managers.GetTransform()).AddComponent<EnemySpawner>();

    RenderSettings& look = RenderSettings::Get();
    look.skyColor = Color::Hex(0x7d8a9a);
    look.ambientColor = Color(0.5f, 0.5f, 0.55f);
    look.lightDirection = {-0.35f, -1.0f, 0.5f};
    // Fog is complete at 80, long before the distance of 200 or more at which chunks are cut away,
    // so their removal is not seen.
    look.fogStart = 30.0f;
    look.fogEnd = 80.0f;

    GameObject& arenaObject = scene.CreateObject("Arena");
    auto& arena = arenaObject.AddComponent<Arena>();
    auto& builder = arenaObject.AddComponent<ArenaBuilder>();
    builder.SetChunkTemplates(ArenaChunkTemplates());
    arena.SetArenaBuilder(&builder);
    builder.SpawnInitialChunk(arenaObject.GetTransform());

    GameObject& hud = ScreenCanvas(scene, "HUD").GetGameObject();
    // The joystick and health bar are made first because the hero's prefab is given links to them.
    HeroSceneLinks links;
    links.joystick = &ScreenJoystick(scene, hud.GetTransform());
    links.healthBar = &HudHealthBar(scene, hud.GetTransform());
    Text& minions = HudCounter(scene, hud.GetTransform(), "MinionCounter", 20.0f, BoneWhite);
    Player& hero = Instantiate(HeroPrefab(links), Vector3{}, Quaternion::Identity());
    ArmHero(hero, ScythePrefab(), 20.0f);
    LeadTheArmy(scene, managers.GetTransform(), hero, &minions);

    // On a child of its own, so that nothing taking it for the hero's body finds his components.
    GameObject& far = ChildAt(hero.GetGameObject(), "PlayerRadialDestroyer", {});
    far.SetLayer(layers::FarBehind);
    auto& volume = far.AddComponent<SphereCollider>();
    volume.SetIsTrigger(true);
    volume.SetRadius(FarBehindRadius);
    far.AddComponent<PlayerRadialDestroyer>();

    HeroFollowCamera(scene, hero.GetTransform(), {0.0f, 12.0f, -9.0f});
}

}  // namespace bc::content
