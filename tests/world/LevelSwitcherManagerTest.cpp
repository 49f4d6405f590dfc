#include "world/LevelSwitcherManager.h"

#include "enemies/EnemySpawnPoint.h"
#include "hero/Player.h"
#include "platform/graphics/ParticleSystem.h"
#include "support/platform/TestWorld.h"
#include "world/CorridorLevel.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

// A bare hero (no modules), a corridor with two spawn points and the switcher with a marked
// teleport effect.
struct Corridor {
    Corridor() {
        world.Build([this](Scene& scene) {
            hero = &scene.CreateObject("Hero").AddComponent<Player>();
            hero->GetTransform().SetPosition({5.0f, 1.0f, 7.0f});
            GameObject& root = scene.CreateObject("corridor");
            first = &scene.CreateObject("Point1", &root.GetTransform()).AddComponent<EnemySpawnPoint>();
            second = &scene.CreateObject("Point2", &root.GetTransform()).AddComponent<EnemySpawnPoint>();
            level = &root.AddComponent<CorridorLevel>();
            LevelBase::Config setup;
            setup.enemySpawnPoints = {first, second};
            level->Configure(setup);
            switcher = &scene.CreateObject("Switcher").AddComponent<LevelSwitcherManager>();
            switcher->Configure(nullptr, Template<ParticleSystem>(Prefab("Teleport", [](GameObject& root) {
                ParticleSettings s;
                s.playOnAwake = false;
                root.AddComponent<ParticleSystem>().SetSettings(s);
            }, Quaternion::Euler(0, 40, 10))));  // a rotation of its own, which the copy does not keep
        });
        world.Step();
    }

    test::TestWorld world;
    Player* hero = nullptr;
    EnemySpawnPoint* first = nullptr;
    EnemySpawnPoint* second = nullptr;
    CorridorLevel* level = nullptr;
    LevelSwitcherManager* switcher = nullptr;
};

TEST(LevelSwitcherManager, EnteringArmsTheLivingSpawnPointsAndPlaysTheTeleportAboveAndBehind) {
    Corridor c;
    // An emptied point destroys itself; the level's list then reads null in its place.
    Destroy(c.first);
    c.world.Step();
    ASSERT_EQ(c.switcher->CurrentLevel(), nullptr);

    c.switcher->ChangeCurrentLevel(*c.level);
    EXPECT_EQ(c.switcher->CurrentLevel(), c.level);
    EXPECT_EQ(c.second->TriggerAction.Count(), 1u);

    ParticleSystem* effect = c.world.GetScene().FindObjectOfType<ParticleSystem>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsEmitting());
    EXPECT_EQ(effect->GetTransform().Position(), (Vector3{5.0f, 4.0f, 4.0f}));
    EXPECT_EQ(effect->GetTransform().Rotation(), Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    EXPECT_EQ(effect->GetTransform().Up(), (Vector3{0.0f, 0.0f, -1.0f}));  // tilted -90 degrees about x
}

}  // namespace
}  // namespace bc
