/*
 * Follows loose money from the ground to the hero's count. Pieces and coins are taken when they
 * come within his reach, fly to him, and add to the count on arrival, not when taken; a magnet
 * starts the same flight for far pieces of the current level. The tests step past the moments of
 * landing, taking and arrival and look at both sides of them. A taken piece shows as kinematic, a
 * taken coin by its flag, and a Ref that tests false means the object is gone.
 */
#include "support/game/ResourceFixture.h"

#include "platform/physics/Rigidbody.h"
#include "resources/LevelResourceDropChance.h"
#include "resources/Magnet.h"
#include "world/CorridorLevel.h"
#include "world/LevelSwitcherManager.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// A fight level with a loot table, made current.
LevelResourceDropChance& CurrentLevelTable(TestWorld& world, float moneyChance, float magnetChance) {
    GameObject& go = world.Create("Level", {});
    LevelResourceDropChance& table = content::AddLevelLootTable(go, moneyChance, magnetChance, 2.0f);
    // The level is given the table before it is made current, so whoever asks for the current
    // level finds its loot table in place.
    auto& level = go.AddComponent<CorridorLevel>();
    LevelBase::Config setup;
    setup.resourceDropChance = &table;
    level.Configure(setup);
    LevelSwitcherManager::Instance().SetCurrentLevel(&level);
    return table;
}

Rigidbody& LyingPiece(Vector3 at) { return Instantiate(content::MoneyPiecePrefab(), at, Quaternion::Identity()); }

/// Holds a dynamic piece still where it is put.
void HoldAt(Rigidbody& piece, Vector3 at) {
    // Without gravity or speed the piece stays put though it is still dynamic. It is deliberately
    // not made kinematic, because the magnet test reads that flag as the sign of being pulled.
    piece.SetUseGravity(false);
    piece.SetVelocity({});
    piece.SetAngularVelocity({});
    piece.GetTransform().SetPosition(at);
}

TEST(PlayerTaker, AMoneyPieceCountsOneWhenItArrivesNotBefore) {
    ResourceWorld w;
    Ref<Rigidbody> piece(LyingPiece({1.5f, 0.2f, 0.0f}));
    w.world.Step(3);
    EXPECT_TRUE(piece->IsKinematic()) << "taken: it flies with the jump";
    EXPECT_FLOAT_EQ(w.hero->MoneyCount(), 0.0f) << "in flight";
    w.world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(w.hero->MoneyCount(), 0.0f);
    w.world.StepSeconds(0.25);
    EXPECT_FALSE(piece);
    EXPECT_FLOAT_EQ(w.hero->MoneyCount(), 1.0f) << "its jump arcs out of the trigger and back: counted once";
    w.world.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(w.hero->MoneyCount(), 1.0f);
}

TEST(PlayerTaker, ADepositsCoinIsTakenOnlyOnceItLandedAndShrinksIntoTheHero) {
    ResourceWorld w;
    HarvestableUnitBase& deposit =
        content::PlaceDeposit(nullptr, content::DepositKind::GoldRock, content::DepositSize::Small, {3.5f, 0.0f, 0.0f});
    // One part drops two coins.
    deposit.DropPart();
    std::vector<Ref<ResourceUnit>> coins;
    for (ResourceUnit* unit : w.Pickups()) coins.emplace_back(*unit);
    ASSERT_EQ(coins.size(), 2u);
    // They fly 1 s and pass through his pickup trigger on the way: not taken then.
    w.world.StepSeconds(0.9);
    for (const Ref<ResourceUnit>& coin : coins) EXPECT_FALSE(coin->IsTaken());
    // Now 1.1 s after the drop, past the 1 s flight, so landed coins can be taken.
    w.world.StepSeconds(0.2);
    int taken = 0;
    for (const Ref<ResourceUnit>& coin : coins)
        if (coin && coin->IsTaken()) {
            ++taken;
            EXPECT_EQ(coin->GetTransform().Parent(), &PlayerNonRotatingTransformObject::Instance().GetTransform());
        }
    ASSERT_GT(taken, 0) << "a coin landing within his reach";
    w.world.StepSeconds(0.25);
    // A coin may be gone already, so the Ref is tested before it is used.
    for (const Ref<ResourceUnit>& coin : coins)
        if (coin && coin->IsTaken()) {
            EXPECT_LT(coin->GetTransform().LocalScale().x, 0.8f) << "shrinking to 0.2";
        }
    w.world.StepSeconds(0.3);
    for (const Ref<ResourceUnit>& coin : coins)
        EXPECT_FALSE(coin && coin->IsTaken()) << "gone on arrival";
    EXPECT_FLOAT_EQ(w.hero->MoneyCount(), static_cast<float>(taken)) << "coins lie on the money layer";
}

TEST(Magnet, PullsTheLevelsPiecesWithinItsRangeAndOnlyForTheHero) {
    ResourceWorld w(3);
    LevelResourceDropChance& table = CurrentLevelTable(w.world, 1.0f, 1.0f);
    const Vector3 magnetAt{0.0f, 0.0f, 30.0f};
    // A burst may hold no pieces even at chance 1, so it is repeated until two exist, at most ten
    // times.
    for (int i = 0; i < 10 && table.SpawnedResources().size() < 2; ++i) table.CheckForSpawn(magnetAt);
    ASSERT_GE(table.SpawnedResources().size(), 2u);
    // One magnet is enough.
    while (table.CollectableUnits().size() > 1) {
        // Each drop also left a magnet. Extras go from the back, so the front one stays, and the
        // Ref is copied because removal discards the list entry.
        Ref<CollectableUnitBase> extra = table.CollectableUnits().back();
        table.RemoveFromLists(*extra);
        Destroy(extra->GetGameObject());
    }
    Ref<CollectableUnitBase> magnet = table.CollectableUnits().front();
    Rigidbody& inside = *table.SpawnedResources()[0].Get();
    Rigidbody& outside = *table.SpawnedResources()[1].Get();
    w.world.Step();
    // The exact edge: 100 units away is within range.
    HoldAt(inside, magnetAt + Vector3{100.0f, 0.0f, 0.0f});
    // Five centimetres beyond the range of 100, so this piece must stay behind.
    HoldAt(outside, magnetAt + Vector3{0.0f, 0.0f, -100.05f});
    for (size_t i = 2; i < table.SpawnedResources().size(); ++i) Destroy(table.SpawnedResources()[i]->GetGameObject());
    w.world.StepSeconds(0.5);
    EXPECT_TRUE(magnet) << "pieces do not take it; only the hero does";

    w.hero->GetTransform().SetPosition(magnetAt);
    w.world.StepSeconds(0.1);
    EXPECT_FALSE(magnet);
    EXPECT_TRUE(table.CollectableUnits().empty());
    EXPECT_TRUE(inside.IsKinematic()) << "pulled";
    EXPECT_FALSE(outside.IsKinematic());
    ASSERT_TRUE(w.world.StepUntil([&] { return w.hero->MoneyCount() == 1.0f; }, 2.0));
    // Time enough for a wrongly pulled second piece to raise the count above 1.
    w.world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(w.hero->MoneyCount(), 1.0f);
}

}  // namespace
}  // namespace bc::test
