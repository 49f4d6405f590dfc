/*
 * Checks how a spawn point turns the hero's entry into a request and how the spawner answers it
 * from the point's stock. Entering the volume raises TriggerAction with a count; the spawner,
 * armed with the point, draws templates from it and lists the new enemies. SpawnWorld listens to
 * the same action and keeps the counts, so asking and spawning can be checked apart. Some tests
 * walk the hero in, while others invoke the action by hand and so skip the volume and its delay.
 */
#include "support/game/EnemyFixture.h"
#include "support/game/HeroFixture.h"
#include "platform/physics/CharacterController.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// A spawn point with a trigger volume at `at`, the hero outside it with a character controller,
/// and the spawner armed with a generous cap.
struct SpawnWorld {
    explicit SpawnWorld(std::vector<EnemySpawnPrice> stock, Vector3 at = {0, 0, 0}) : hero(world) {
        GameObject& go = world.Create("SpawnPoint", at);
        volume = &go.AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({3, 3, 3});
        point = &go.AddComponent<EnemySpawnPoint>();
        point->Configure({.collider = volume, .triggerDelay = 1.0f, .spawnPresetForPoint = std::move(stock)});
        point->TriggerAction.Add(go, [this](EnemySpawnPoint&, int count) { requests.push_back(count); });
        spawner().SetMaxEnemyCount(100);
        spawner().SetNewSpawnSettings({point});

        GameObject& heroObject = hero.player->GetGameObject();
        // The volume reaches 1.5 to each side of `at`, so 8 back keeps the hero outside, and
        // EnterVolume's move of the same 8 takes him to its centre.
        heroObject.GetTransform().SetPosition(at + Vector3{0, 0, -8});
        controller = &heroObject.AddComponent<CharacterController>();
        controller->SetCenter({0, 1, 0});
        world.Step();
    }
    static EnemySpawner& spawner() { return EnemySpawner::Instance(); }
    size_t Living() const { return spawner().GetCreatedEnemiesList().size(); }
    /// Walks the hero into the volume.
    void EnterVolume() {
        controller->Move({0, 0, 8});
        world.Step(2);
    }

    TestWorld world;
    HeroHealthRig hero;
    CharacterController* controller = nullptr;
    BoxCollider* volume = nullptr;
    EnemySpawnPoint* point = nullptr;
    std::vector<int> requests;
};

// Wraps the shared test template in a prefab of another name, so that a test can tell which stock
// entry was drawn. The base is captured by value because the builder can run after this function
// has returned.
Template<EnemyBase> Named(const std::string& name, Quaternion rootRotation = Quaternion::Identity()) {
    const Template<EnemyBase> base = TestEnemyTemplate();
    return Template<EnemyBase>(Prefab(name, [base](GameObject& root) { base.GetPrefab().Build(root); }, rootRotation));
}

TEST(EnemySpawner, SpawnsOneOrTwoPerEntryByRosterSize) {
    struct Case {
        int minions;
        size_t spawned;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minions);
        SpawnWorld w({EnemySpawnPrice(Named("A"), 5)});
        for (int i = 0; i < c.minions; ++i) MakeSummoned(w.world, {40.0f + float(i), 0, 40});
        w.EnterVolume();
        EXPECT_EQ(w.Living(), c.spawned);
        EXPECT_EQ(w.point->SpawnPreset().at(0).Count(), 5 - int(c.spawned));
    }
}

TEST(EnemySpawnPoint, OnlyTheHeroTriggersAndTheVolumeSleepsForItsDelay) {
    SpawnWorld w({EnemySpawnPrice(Named("A"), 5)});
    // A minion and an enemy body walking in do nothing.
    GameObject& minion = w.world.Create("Minion", {0, 0, -6});
    minion.SetTag("Summoned");
    minion.AddComponent<Rigidbody>().SetIsKinematic(true);
    minion.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
    w.world.Step();
    minion.GetTransform().SetPosition({0, 0, 0.5f});
    w.world.Step(3);
    EXPECT_TRUE(w.requests.empty());

    w.EnterVolume();
    EXPECT_EQ(w.requests, (std::vector<int>{1}));
    EXPECT_FALSE(w.volume->Enabled());
    // 0.9 s is short of the delay of 1.0 and the 0.2 s below takes the total to 1.1, so the two
    // checks lie on either side of it.
    w.world.StepSeconds(0.9);
    EXPECT_EQ(w.requests.size(), 1u);
    // Switched on again with the hero still inside: that counts as a new entry.
    w.world.StepSeconds(0.2);
    EXPECT_EQ(w.requests.size(), 2u);
}

TEST(EnemySpawner, TheCapRefusesWithoutConsumingTheStock) {
    SpawnWorld w({EnemySpawnPrice(Named("A"), 3)});
    w.spawner().SetMaxEnemyCount(1);
    // The stock falls from 3 to 2 here; the next request meets a full cap of 1 and must leave it
    // at 2, or a template would be lost with no enemy to show for it.
    w.point->TriggerAction.Invoke(*w.point, 1);
    ASSERT_EQ(w.Living(), 1u);
    w.point->TriggerAction.Invoke(*w.point, 2);
    EXPECT_EQ(w.Living(), 1u);
    EXPECT_EQ(w.point->SpawnPreset().at(0).Count(), 2) << "refused: nothing consumed";

    // One slot left under the cap and a request for two: one enemy, one template.
    w.spawner().SetMaxEnemyCount(2);
    w.point->TriggerAction.Invoke(*w.point, 2);
    EXPECT_EQ(w.Living(), 2u);
    EXPECT_EQ(w.point->SpawnPreset().at(0).Count(), 1);
}

TEST(EnemySpawnPoint, StockYieldsFromTheFrontThenRaisesDestroyActionOnce) {
    TestWorld world;
    GameObject& go = world.Create("Point");
    auto& point = go.AddComponent<EnemySpawnPoint>();
    point.Configure({.triggerDelay = 1.0f,
                     .spawnPresetForPoint = {EnemySpawnPrice(Named("A"), 2), EnemySpawnPrice(Named("Z"), 0),
                                             EnemySpawnPrice(Named("B"), 1)}});
    Ref<EnemySpawnPoint> pointRef(point);
    int destroyActions = 0;
    point.DestroyAction.Add(go, [&](EnemySpawnPoint& p) {
        EXPECT_EQ(&p, &point);
        ++destroyActions;
    });
    std::vector<std::string> yielded;
    // 2 + 1 + 1 makes four draws, since the entry with 0 gives one as well; the fourth empties the
    // stock, and the fifth, below, must not raise the action again.
    for (int i = 0; i < 4; ++i)
        yielded.push_back(point.ReturnSpawnTemplate().GetPrefab().Name());
    EXPECT_EQ(yielded, (std::vector<std::string>{"A", "A", "Z", "B"})) << "a count of 0 still yields one";
    EXPECT_EQ(destroyActions, 1);
    EXPECT_FALSE(static_cast<bool>(point.ReturnSpawnTemplate())) << "empty afterwards";
    EXPECT_EQ(destroyActions, 1);

    world.StepSeconds(0.05);
    EXPECT_NE(pointRef.Get(), nullptr);
    world.StepSeconds(0.1);
    EXPECT_EQ(pointRef.Get(), nullptr) << "the point's component goes 0.1 s after its last template";
    EXPECT_TRUE(go.IsAlive());
}

TEST(EnemySpawnPoint, AnEmptyStockStillAsksButYieldsNothing) {
    SpawnWorld w({});
    int destroyActions = 0;
    w.point->DestroyAction.Add(w.point->GetGameObject(), [&](EnemySpawnPoint&) { ++destroyActions; });
    w.EnterVolume();
    EXPECT_EQ(w.requests, (std::vector<int>{1}));
    EXPECT_EQ(w.Living(), 0u);
    // The action goes with drawing the last template, so a stock that never held one does not
    // raise it.
    EXPECT_EQ(destroyActions, 0);
}

TEST(EnemySpawner, EnemiesPopInAroundThePointUnrotated) {
    // Away from zero on each axis, so that enemies placed around the origin instead of the point
    // would fail the checks below.
    const Vector3 at{5, 2, -3};
    // Neither the point's rotation nor the template's own turns them.
    SpawnWorld w({EnemySpawnPrice(Named("A", Quaternion::Euler(0, 45, 0)), 10)}, at);
    w.point->GetTransform().SetEulerAngles({0, 70, 0});
    for (int i = 0; i < 6; ++i) w.point->TriggerAction.Invoke(*w.point, 1);
    ASSERT_EQ(w.Living(), 6u);
    for (const Ref<EnemyBase>& e : w.spawner().GetCreatedEnemiesList()) {
        Transform& t = e->GetTransform();
        EXPECT_LE(std::abs(t.Position().x - at.x), 1.0f);
        EXPECT_LE(std::abs(t.Position().z - at.z), 1.0f);
        EXPECT_FLOAT_EQ(t.Position().y, at.y);
        EXPECT_EQ(t.Rotation().EulerAngles(), Vector3(0, 0, 0));
        EXPECT_EQ(t.Parent(), &w.spawner().GetTransform());
        EXPECT_EQ(t.LocalScale(), Vector3(0.1f, 0.1f, 0.1f)) << "applied at once";
    }
    // No frame has run since the spawns, so the loop above sees the starting scale; this wait lets
    // the growth to full size finish.
    w.world.StepSeconds(0.35);
    for (const Ref<EnemyBase>& e : w.spawner().GetCreatedEnemiesList())
        EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(1, 1, 1));
}

}  // namespace
}  // namespace bc::test
