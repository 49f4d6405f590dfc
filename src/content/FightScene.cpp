/*
 * Puts the fight level together and can crowd it with further enemies on request. BuildFightScene
 * creates the managers, the look, the ground and the HUD, then the hero who is linked to that HUD,
 * and last the spawn points, which it hands to the EnemySpawner. PopulateFight works on the
 * current scene and reaches the spawner and the hero through their static Instance functions, so
 * both must exist before it is called.
 */
#include "content/FightScene.h"

#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/MinionPrefabs.h"
#include "content/SceneKit.h"
#include "content/Weapons.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "hero/WeaponBase.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "ui/DamageNumbers.h"
#include "world/MusicDirector.h"

#include <cmath>

namespace bc::content {

namespace {

constexpr float ArenaSize = 70.0f;
constexpr float SpawnRing = 9.0f;

const Color Dirt = Color::Hex(0x6f6146);
const Color Marker = Color::Hex(0x4a2f2f);

/// A spawn point whose volume covers the hero's place, so it fires as soon as he stands in it
/// and again every few seconds while he stays.
EnemySpawnPoint& SpawnPoint(Scene& scene, Transform& parent, Vector3 at, std::vector<EnemySpawnPrice> stock) {
    GameObject& go = scene.CreateObject("EnemySpawnPoint", &parent);
    go.GetTransform().SetPosition(at);
    go.SetLayer(layers::SpawnVolumes);
    go.AddComponent<MeshRenderer>(Mesh::Cylinder(0.8f, 0.04f, 16), Marker).SetCastShadows(false);
    auto& volume = go.AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    // Each side is 2 * 9 + 6 = 24, so the volume reaches 12 from its point along x and z. The hero
    // starts at most 9 away on either axis and is therefore inside all four volumes.
    volume.SetSize({2.0f * SpawnRing + 6.0f, 4.0f, 2.0f * SpawnRing + 6.0f});
    auto& point = go.AddComponent<EnemySpawnPoint>();
    point.Configure({.collider = &volume, .triggerDelay = 3.0f, .spawnPresetForPoint = std::move(stock)});
    return point;
}

// The grunt is listed twice, which makes him half of an even mix. BuildFightScene wraps its index
// with a fixed 4, so the length here and that number must change together.
std::vector<Template<EnemyBase>> Kinds() { return {GruntPrefab(), SpearmanPrefab(), BrutePrefab(), GruntPrefab()}; }

}  // namespace

Player& BuildFightScene(Scene& scene) {
    ApplyLayerMatrix();
    GameObject& managers = scene.CreateObject("Managers");
    scene.CreateObject("ObjectsDestroyer", &managers.GetTransform()).AddComponent<ObjectsDestroyer>();
    scene.CreateObject("Music", &managers.GetTransform()).AddComponent<MusicDirector>().Configure("music_fight", "music_fight");
    EnemySpawner& spawner = scene.CreateObject("EnemySpawner", &managers.GetTransform()).AddComponent<EnemySpawner>();
    spawner.SetMaxEnemyCount(9);
    scene.CreateObject("DamageNumbers", &managers.GetTransform()).AddComponent<DamageNumbers>();

    RenderSettings& look = RenderSettings::Get();
    look.skyColor = Color::Hex(0x6d6a7a);
    look.ambientColor = Color(0.45f, 0.42f, 0.5f);
    look.lightDirection = {-0.35f, -1.0f, 0.5f};
    look.fogStart = 30.0f;
    look.fogEnd = 75.0f;

    WalkableGround(scene, nullptr, ArenaSize, ArenaSize, Dirt);
    GameObject& hud = ScreenCanvas(scene, "HUD").GetGameObject();

    // The hero's prefab takes pointers to these widgets, so the HUD exists and the links are
    // filled before he is instantiated.
    HeroSceneLinks links;
    links.joystick = &ScreenJoystick(scene, hud.GetTransform());
    links.healthBar = &HudHealthBar(scene, hud.GetTransform());
    Text& minions = HudCounter(scene, hud.GetTransform(), "MinionCounter", 20.0f, BoneWhite);
    Player& hero = Instantiate(HeroPrefab(links), Vector3{}, Quaternion::Identity());
    ArmHero(hero, ScythePrefab(), 20.0f);
    LeadTheArmy(scene, managers.GetTransform(), hero, &minions);

    // Four points around him, each with a mixed stock; the boss waits at the end of one.
    const std::vector<Template<EnemyBase>> kinds = Kinds();
    GameObject& points = scene.CreateObject("EnemySpawnPoints");
    std::vector<EnemySpawnPoint*> armed;
    for (int i = 0; i < 4; ++i) {
        // Quarter turns, shifted by 0.6 radians so that no point lies on an axis: the first lands
        // at about (7.43, 0, 5.08), the second at (-5.08, 0, 7.43).
        const float a = float(i) * 1.5707964f + 0.6f;
        const Vector3 at{std::cos(a) * SpawnRing, 0.0f, std::sin(a) * SpawnRing};
        // Each point starts one kind further on and wraps around: point 3 takes entries 3, 0 and
        // 1, that is grunt, grunt and spearman.
        std::vector<EnemySpawnPrice> stock = {EnemySpawnPrice(kinds[size_t(i)], 2), EnemySpawnPrice(kinds[size_t(i + 1) % 4], 2),
                                              EnemySpawnPrice(kinds[size_t(i + 2) % 4], 1)};
        if (i == 2) stock.emplace_back(BossPrefab(), 1);
        armed.push_back(&SpawnPoint(scene, points.GetTransform(), at, std::move(stock)));
    }
    spawner.SetNewSpawnSettings(armed);

    HeroFollowCamera(scene, hero.GetTransform(), {0.0f, 12.0f, -9.0f});
    return hero;
}

int PopulateFight(int count, float radius) {
    Scene& scene = Engine::Current().GetScene();
    EnemySpawner& spawner = EnemySpawner::Instance();
    // Raises the limit by count above what the list already holds: with 9 enemies and a count of
    // 100 it becomes 109. The limit is not put back afterwards.
    spawner.SetMaxEnemyCount(int32_t(spawner.GetCreatedEnemiesList().size()) + count);
    const std::vector<Template<EnemyBase>> kinds = Kinds();
    const Vector3 centre = Player::Instance().GetTransform().Position();
    GameObject& holder = scene.CreateObject("StressPoints");
    // With a count of zero or less the body never runs, so the division by count below is not
    // reached.
    for (int i = 0; i < count; ++i) {
        // A filled disc: sqrt spacing keeps the density even from the centre out.
        const float t = (float(i) + 0.5f) / float(count);
        // Each point turns about 137.5 degrees further than the last, which keeps successive
        // points from lining up in spokes.
        const float a = float(i) * 2.3999632f;
        // For 4 points and a radius of 10 this gives about 3.5, 6.1, 7.9 and 9.4; t stays below 1,
        // so the rim itself is not reached.
        const float r = radius * std::sqrt(t);
        GameObject& go = scene.CreateObject("StressPoint", &holder.GetTransform());
        go.GetTransform().SetPosition(centre + Vector3{std::cos(a) * r, 0.0f, std::sin(a) * r});
        auto& point = go.AddComponent<EnemySpawnPoint>();
        point.Configure({.triggerDelay = 1.0f,
                         .spawnPresetForPoint = {EnemySpawnPrice(kinds[size_t(i) % kinds.size()], 1)}});
        spawner.SetNewSpawnSettings({&point});
        // These points have no volume for the hero to stand in, so the action is fired by hand,
        // after the point has been configured and given to the spawner.
        point.TriggerAction.Invoke(point, 1);
    }
    // The size of the whole list, including enemies from before the call, not the number added by
    // it.
    return int(spawner.GetCreatedEnemiesList().size());
}

}  // namespace bc::content
