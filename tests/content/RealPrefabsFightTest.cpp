// The hero and the enemy kinds exactly as the content builds them, with the game's layer matrix,
// facing each other on open ground: nothing here tags, wires or places a collider by hand, so a
// prefab that lost its tag, its layer, a collider or a link between its parts fails here.

#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/MinionPrefabs.h"
#include "platform/graphics/WorldBar.h"
#include "necromancy/SummonedBase.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "content/Weapons.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"
#include "hero/WeaponBase.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Canvas.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

struct KindCase {
    const char* name;
    Template<EnemyBase> (*prefab)();
};
const KindCase Kinds[] = {{"grunt", content::GruntPrefab},
                          {"spearman", content::SpearmanPrefab},
                          {"brute", content::BrutePrefab},
                          {"boss", content::BossPrefab}};

struct WeaponCase {
    const char* name;
    Template<WeaponBase> (*prefab)();
};
const WeaponCase Weapons[] = {{"club", content::ClubPrefab},
                              {"scythe", content::ScythePrefab},
                              {"sword", content::SwordOneHandedPrefab}};

/// Well inside every kind's reach and the hero's, with room between the bodies.
constexpr float Apart = 1.6f;

/// Game seconds for `swings` swings: both sides swing every 2 s, the first at once.
double SwingsBudget(int swings) { return 2.0 * swings; }

/// The arena of the fight scene without its spawn points: the managers, the ground, the HUD with
/// the stick and the health bar, and the hero holding `weapon`.
void LoadArena(test::TestWorld& world, Template<WeaponBase> weapon) {
    world.LoadScene(30, [weapon](Scene& scene) {
        content::ApplyLayerMatrix();
        GameObject& managers = scene.CreateObject("Managers");
        scene.CreateObject("ObjectsDestroyer", &managers.GetTransform()).AddComponent<ObjectsDestroyer>();
        scene.CreateObject("EnemySpawner", &managers.GetTransform()).AddComponent<EnemySpawner>().SetMaxEnemyCount(10);
        content::WalkableGround(scene, nullptr, 30.0f, 30.0f, Color::Hex(0x6f6146));
        GameObject& hud = scene.CreateObject("HUD");
        hud.AddComponent<Canvas>();
        content::HeroSceneLinks links;
        links.joystick = &content::ScreenJoystick(scene, hud.GetTransform());
        links.healthBar = &content::HudHealthBar(scene, hud.GetTransform());
        Player& hero = Instantiate(content::HeroPrefab(links), Vector3{}, Quaternion::Identity());
        content::ArmHero(hero, weapon);
    }, "arena");
    world.StepSeconds(0.5);  // he settles on the ground
}

/// One enemy of `kind` through a spawn point, as play makes them, standing `Apart` in front of
/// the hero and facing him.
EnemyBase& SpawnInFront(test::TestWorld& world, const Template<EnemyBase>& kind) {
    const Vector3 at = Player::Instance().GetTransform().Position() + Vector3{0.0f, 0.0f, Apart};
    auto& point = world.Create("Point", at).AddComponent<EnemySpawnPoint>();
    point.Configure({.triggerDelay = 1.0f, .spawnPresetForPoint = {EnemySpawnPrice(kind, 1)}});
    EnemySpawner& spawner = EnemySpawner::Instance();
    spawner.SetNewSpawnSettings({&point});
    point.TriggerAction.Invoke(point, 1);
    if (spawner.GetCreatedEnemiesList().size() != 1) throw std::runtime_error("the spawner made no enemy");
    EnemyBase& enemy = *spawner.GetCreatedEnemiesList().front().Get();
    enemy.enemyAgentMover()->Agent()->Warp(at);
    enemy.GetTransform().SetPosition(at);
    enemy.GetTransform().LookAt(Player::Instance().GetTransform().Position());
    spawner.MarkPositionsChanged();
    return enemy;
}

TEST(RealPrefabsFight, EveryEnemyKindHurtsTheHero) {
    for (const KindCase& kind : Kinds) {
        SCOPED_TRACE(kind.name);
        test::TestWorld world;
        LoadArena(world, content::ClubPrefab());
        Player::Instance().AttackModule()->SetCanAttack(false);  // he only takes it here
        PlayerStats& hero = *Player::Instance().Stats();
        const EnemyBase& enemy = SpawnInFront(world, kind.prefab());
        EXPECT_TRUE(world.StepUntil([&] { return hero.CurrentHealth() < hero.MaxHealth(); }, SwingsBudget(3))) << "no hit landed";
        EXPECT_FALSE(enemy.HasDied());
    }
}

TEST(RealPrefabsFight, EveryWeaponOfTheHeroHurtsEveryEnemyKind) {
    for (const WeaponCase& weapon : Weapons) {
        for (const KindCase& kind : Kinds) {
            SCOPED_TRACE(std::string(weapon.name) + " against " + kind.name);
            test::TestWorld world;
            LoadArena(world, weapon.prefab());
            const EnemyBase& enemy = SpawnInFront(world, kind.prefab());
            EXPECT_TRUE(world.StepUntil([&] { return enemy.CurrentHp() < enemy.MaxHp(); }, SwingsBudget(5))) << "no hit landed";
            EXPECT_FALSE(Player::Instance().Stats()->IsDead());
        }
    }
}

}  // namespace
}  // namespace bc

namespace bc {
namespace {

// Minion and enemy health bars are told apart by shape as well as by colour.
TEST(RealPrefabsFight, MinionBarsAreBonesAndEnemyBarsPlain) {
    test::TestWorld world;
    LoadArena(world, content::ClubPrefab());
    for (const KindCase& kind : Kinds) {
        SCOPED_TRACE(kind.name);
        EnemyBase& enemy = Instantiate(kind.prefab(), Vector3{-3.0f, 0.0f, 0.0f}, Quaternion::Identity());
        const WorldBar* bar = enemy.GetComponentInChildren<WorldBar>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetShape(), WorldBar::Shape::Plain);
    }
    for (auto prefab : {content::GruntMinionPrefab, content::SpearmanMinionPrefab, content::BruteMinionPrefab, content::BossMinionPrefab}) {
        SummonedBase& minion = Instantiate(prefab(), Vector3{3.0f, 0.0f, 0.0f}, Quaternion::Identity());
        const WorldBar* bar = minion.GetComponentInChildren<WorldBar>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetShape(), WorldBar::Shape::Bone);
        EXPECT_GT(bar->Segments(), 1);
    }
    world.Step(3);
}

}  // namespace
}  // namespace bc
