#include "support/game/NecromancyFixture.h"
#include "content/EnemyPrefabs.h"
#include "necromancy/EnemyNecroficationModule.h"
#include "necromancy/GlobalNecroficationManager.h"
#include "platform/core/Debug.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bc::test {
namespace {

/// The game's enemies, which rise as its minions, with the hero out of their sight.
struct RiseWorld : ArmyWorld {
    RiseWorld() : ArmyWorld(false) { hero.player->GetTransform().SetPosition({-40, 0, 0}); }
    EnemyBase& Enemy(Vector3 at, const Template<EnemyBase>& kind = content::GruntPrefab()) { return spawning.Spawn(at, kind); }
};

TEST(EnemyNecroficationModule, TheMinionStandsAtTwoPointOneSecondsAtTheHerosHeight) {
    RiseWorld w;
    w.hero.player->GetTransform().SetPosition({-20, 1.5f, 0});
    EnemyBase& enemy = w.Enemy({3, 0, 4});
    w.world.StepSeconds(0.5);  // past the pop-in
    const Vector3 fell = enemy.GetTransform().Position();
    GameObject& body = enemy.GetTransform().Find(content::enemy_bones::Model)->GetGameObject();
    enemy.TakeDamage(1000.0f);
    EXPECT_FALSE(body.ActiveSelf()) << "the living body bursts at once";
    ASSERT_NE(enemy.NecroficationModule(), nullptr);
    w.world.StepSeconds(2.1 - 1.0 / 30.0);
    EXPECT_EQ(w.roster->RisenCount(), 0) << "not before the three steps of 0.7 s";
    w.world.StepSeconds(2.0 / 30.0);
    ASSERT_EQ(w.roster->SummonedList().size(), 1u);
    SummonedBase& minion = *w.roster->SummonedList()[0].Get();
    const Vector3 at = minion.GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, fell.x);
    EXPECT_FLOAT_EQ(at.z, fell.z);
    EXPECT_FLOAT_EQ(at.y, 1.5f) << "the hero's height, wherever the enemy fell";
    EXPECT_FALSE(enemy.GetTransform().Find("SlicedModel")->GetGameObject().ActiveSelf());

    // A second start (the raise-all gesture) makes no second minion.
    enemy.NecroficationModule()->StartProcess();
    w.world.StepSeconds(2.5);
    EXPECT_EQ(w.roster->RisenCount(), 1);
}

TEST(EnemyNecroficationModule, TheScaleSizesTheModelAndMultipliesHealthAndDamage) {
    const struct {
        const char* name;
        Template<EnemyBase> enemy;
        Template<SummonedBase> minion;
        float scale;
    } kinds[] = {{"grunt", content::GruntPrefab(), content::GruntMinionPrefab(), 1.0f},
                 {"brute", content::BrutePrefab(), content::BruteMinionPrefab(), 1.45f}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        RiseWorld w;
        w.Enemy({3, 0, 0}, k.enemy).TakeDamage(1000.0f);
        w.world.StepSeconds(2.2);
        ASSERT_EQ(w.roster->SummonedList().size(), 1u);
        SummonedBase& minion = *w.roster->SummonedList()[0].Get();
        // The same kind raised directly: the template's own numbers.
        SummonedBase& plain = w.Raise({-3, 0, 0}, k.minion);
        EXPECT_EQ(minion.Model()->LocalScale(), Vector3(k.scale, k.scale, k.scale));
        EXPECT_FLOAT_EQ(minion.MaxHp(), plain.MaxHp() * k.scale);
        EXPECT_FLOAT_EQ(minion.CurrentHp(), plain.MaxHp() * k.scale);
        EXPECT_FLOAT_EQ(minion.AttackModule()->Damage(), plain.AttackModule()->Damage() * k.scale);
    }
}

// The pieces fly apart, then jump back to where they hung, with whole jump heights.
TEST(EnemyNecroficationModule, PiecesBurstThenHopBackTogether) {
    RiseWorld w;
    EnemyBase& enemy = w.Enemy({0, 0, 0});
    w.world.StepSeconds(0.5);
    Transform& sliced = *enemy.GetTransform().Find("SlicedModel");
    Transform& piece = *sliced.GetChild(0);
    const Vector3 rest = piece.LocalPosition();
    enemy.TakeDamage(1000.0f);
    w.world.StepSeconds(0.6);
    EXPECT_GT(Vector3::Distance(piece.LocalPosition(), rest), 0.3f) << "thrown out by the burst";
    w.world.StepSeconds(0.75);
    EXPECT_EQ(piece.GetGameObject().GetComponent<Rigidbody>()->IsKinematic(), false);
    w.world.StepSeconds(0.67);
    const Vector3 now = piece.LocalPosition();
    EXPECT_LT(Vector3::Distance({now.x, 0, now.z}, {rest.x, 0, rest.z}), 0.1f) << "nearly back, still in the air";
}

TEST(GlobalNecroficationManager, RiseAllRaisesTheReadyListAfterTheGestureAndEmptiesIt) {
    RiseWorld w;
    EnemyBase& enemy = w.Enemy({3, 0, 0});
    w.world.Step();
    GlobalNecroficationManager& manager = GlobalNecroficationManager::Instance();
    EnemyNecroficationModule& module = *enemy.NecroficationModule();
    manager.AddToList(module);
    manager.AddToList(module);
    EXPECT_EQ(manager.ReadyCount(), 1u);
    manager.StartRiseAll();
    w.world.StepSeconds(0.25);
    EXPECT_FALSE(module.HasStarted());
    w.world.StepSeconds(0.1);
    EXPECT_TRUE(module.HasStarted());
    EXPECT_EQ(manager.ReadyCount(), 0u);
    manager.StartRiseAll();  // an empty list: nothing happens
    w.world.StepSeconds(2.2);
    EXPECT_EQ(w.roster->RisenCount(), 1);
}

}  // namespace
}  // namespace bc::test

namespace bc::test {
namespace {

// A body that starts to sink (10 s after the death) can no longer be raised, and its module
// (destroyed with it) is never touched again.
TEST(GlobalNecroficationManager, ASinkingBodyLeavesTheReadyList) {
    RiseWorld w;
    EnemyBase& enemy = w.Enemy({3, 0, 0});
    w.world.Step();
    GlobalNecroficationManager& manager = GlobalNecroficationManager::Instance();
    manager.AddToList(*enemy.NecroficationModule());
    enemy.TakeDamage(1000.0f);
    w.world.StepSeconds(9.9);
    EXPECT_EQ(manager.ReadyCount(), 1u);
    w.world.StepSeconds(0.2);
    EXPECT_EQ(manager.ReadyCount(), 0u);
    manager.StartRiseAll();
    w.world.StepSeconds(1.0);
    EXPECT_EQ(enemy.NecroficationModule(), nullptr);
}

}  // namespace
}  // namespace bc::test

namespace bc::test {
namespace {

// A sliced body with more pieces than poses: the pieces with a pose are placed and jump back,
// the rest stay, one line says so, and the minion still stands up.
TEST(EnemyNecroficationModule, MorePiecesThanPosesWalksTheShorterListAndLogsOnce) {
    RiseWorld w;
    std::vector<std::string> log;
    Debug::SetCapture(&log);
    GameObject& holder = w.world.Create("Necrofication", {2, 0, 2});
    EnemyNecroficationModule::Config config;
    for (int i = 0; i < 3; ++i) {
        GameObject& piece = w.world.Create("Piece", {2, 1, 2}, &holder.GetTransform());
        config.parts.push_back(&piece.AddComponent<Rigidbody>());
    }
    config.pointsForParts.push_back(&w.world.Create("Pose", {2, 1.5f, 2}).GetTransform());
    config.summonedTemplate = content::GruntMinionPrefab();
    auto& module = holder.AddComponent<EnemyNecroficationModule>();
    module.Configure(config);
    module.StartProcess();
    w.world.StepSeconds(2.2);
    Debug::SetCapture(nullptr);
    EXPECT_EQ(w.roster->RisenCount(), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("poses") != std::string::npos; }), 1);
}

}  // namespace
}  // namespace bc::test

namespace bc::test {
namespace {

// Slain just before the hero falls: the body still rises, into a frozen fight, and stands idle.
TEST(EnemyNecroficationModule, AKillJustBeforeTheHerosDeathStillRisesAndStandsIdle) {
    RiseWorld w;
    EnemyBase& enemy = w.Enemy({3, 0, 0});
    w.world.StepSeconds(0.5);
    enemy.TakeDamage(1000.0f);
    w.world.StepSeconds(1.0);
    w.hero.stats->TakeDamage(10000.0f);
    w.world.StepSeconds(2.5);
    ASSERT_EQ(w.roster->RisenCount(), 1);
    SummonedBase& minion = *w.roster->SummonedList().back().Get();
    const Vector3 at = minion.GetTransform().Position();
    w.world.StepSeconds(2.0);
    EXPECT_EQ(minion.GetTransform().Position(), at);
    EXPECT_EQ(minion.AttackModule()->TargetToAttack(), nullptr);
}

}  // namespace
}  // namespace bc::test
