/*
 * Drives deposits directly through DropPart and the spot calls and watches parts, pickups,
 * reservations and scale. A drop works in two stages: pickups and the harvested report come within
 * the call, while the part's object, and at the end the deposit component, go only as the world
 * steps. The tests therefore step time before checking objects, and hold Refs to what may be
 * destroyed.
 */
#include "support/game/ResourceFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace bc::test {
namespace {

using content::DepositKind;
using content::DepositSize;

// The hero starts at the origin, so at 20 units he does not stand in the deposit and dig parts
// himself.
constexpr Vector3 FarAway{20.0f, 0.0f, 0.0f};

/// Stand-in keys for minions' digging modules: the deposit only compares them.
SummonedHarvestModule* Minion(int i) {
    static char slots[8];
    return reinterpret_cast<SummonedHarvestModule*>(&slots[i]);
}

std::vector<GameObject*> PartObjects(HarvestableUnitBase& deposit) {
    std::vector<GameObject*> out;
    for (int i = 0;; ++i) {
        // Stops at the first missing number, so call it before any drop; the result runs from
        // Part0, the last to fall, upwards.
        Transform* part = deposit.GetTransform().Find("Model/Part" + std::to_string(i));
        if (!part) return out;
        out.push_back(&part->GetGameObject());
    }
}

TEST(HarvestableUnitBase, DropsTheTopPartFirstAndReportsHarvestedRightAfterTheLast) {
    ResourceWorld w;
    HarvestableUnitBase& deposit = content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Small, FarAway);
    const std::vector<GameObject*> parts = PartObjects(deposit);
    ASSERT_EQ(parts.size(), 3u);
    int harvested = 0;
    deposit.IsHarvested.Add(deposit, [&] { ++harvested; });
    const Ref<GameObject> p0(*parts[0]), p1(*parts[1]), p2(*parts[2]);

    deposit.DropPart();
    w.world.StepSeconds(0.4);  // the part shrinks away in 0.3 s
    EXPECT_FALSE(p2) << "the highest first";
    EXPECT_TRUE(p1 && p0);
    deposit.DropPart();
    w.world.StepSeconds(0.4);
    EXPECT_FALSE(p1);
    EXPECT_TRUE(p0);
    EXPECT_EQ(harvested, 0);
    Ref<HarvestableUnitBase> alive(deposit);
    deposit.DropPart();
    EXPECT_EQ(harvested, 1);
    // Has to come before the next step, which removes the component and leaves this reference
    // dangling.
    deposit.DropPart();  // nothing left: no second report
    EXPECT_EQ(harvested, 1);
    w.world.StepSeconds(0.4);
    EXPECT_FALSE(alive) << "no longer a deposit";
    EXPECT_NE(w.world.GetScene().Find("GoldRock"), nullptr) << "its object stays";
}

TEST(HarvestableUnitBase, PickupsLandOnTheOffsetGridAtTheDepositsHeight) {
    ResourceWorld w(5);
    const Vector3 at{20.0f, 0.0f, 6.0f};
    // A gem rock throws twice per part: four pickups.
    HarvestableUnitBase& gem = content::PlaceDeposit(nullptr, DepositKind::GemRock, DepositSize::Large, at);
    HarvestableUnitBase& gold = content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Large, -at);
    gold.DropPart();
    EXPECT_EQ(w.Pickups().size(), 2u);
    gem.DropPart();
    ASSERT_EQ(w.Pickups().size(), 6u);
    for (int i = 0; i < 8; ++i) {
        gem.DropPart();
        gold.DropPart();
    }
    w.world.StepSeconds(1.2);
    std::set<float> seen;
    for (ResourceUnit* unit : w.Pickups()) {
        const Vector3 p = unit->GetTransform().Position();
        // The rocks stand at x 20 and -20 and offsets reach 3 at most, so the sign tells which
        // rock threw the pickup. The differences are small whole numbers, exact in float, so ==
        // works below.
        const Vector3 from = p.x > 0 ? at : -at;
        EXPECT_NEAR(p.y, from.y, 1e-4f);
        for (float d : {p.x - from.x, p.z - from.z}) {
            EXPECT_TRUE(d == -3.0f || d == -2.0f || d == 0.0f || d == 2.0f) << d;
            seen.insert(d);
        }
        EXPECT_TRUE(unit->IsLanded()) << "touched the ground: spinning";
    }
    EXPECT_EQ(seen, (std::set<float>{-3.0f, -2.0f, 0.0f, 2.0f}));
}

TEST(HarvestableUnitBase, SpotsGoOutInOrderAfterTheLastReservation) {
    ResourceWorld w;
    HarvestableUnitBase& deposit = content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Medium, FarAway);
    const std::vector<std::pair<Transform*, SummonedHarvestModule*>> none;
    ASSERT_EQ(deposit.Reservations(), none);
    EXPECT_EQ(deposit.GetReservedPointForMove(Minion(0)), nullptr);

    deposit.ReservePointForSummon(Minion(1));
    deposit.ReservePointForSummon(Minion(2));
    Transform* a = deposit.GetReservedPointForMove(Minion(1));
    Transform* b = deposit.GetReservedPointForMove(Minion(2));
    ASSERT_TRUE(a && b && a != b);
    deposit.RemovePointReservation(Minion(1));
    deposit.ReservePointForSummon(Minion(3));
    deposit.ReservePointForSummon(Minion(4));  // the fourth and last spot
    EXPECT_EQ(deposit.Reservations().front().first, b);
    // The next spot follows the last reservation, not the first gap: minions 2, 3 and 4 hold spots
    // 1, 2 and 3, counted from 0, so minion 5 would need spot 4.
    deposit.ReservePointForSummon(Minion(5));  // past the end: none, though the first spot is free
    EXPECT_EQ(deposit.Reservations().size(), 3u);
    EXPECT_EQ(deposit.GetReservedPointForMove(Minion(5)), nullptr);
    EXPECT_TRUE(deposit.IsFreePlacesForHelpers());
    EXPECT_EQ(deposit.GetReservedPointForMove(Minion(1)), nullptr);

    // Movers get the spot of their own index; past the last one, none.
    auto mover = [](int i) { return reinterpret_cast<SummonedAgentMover*>(Minion(i)); };
    // Four movers get a spot while three of the four are reserved, so reservations do not limit
    // them; asking again returns the same spot.
    EXPECT_EQ(deposit.ReturnPointForHelpers(mover(0)), a);
    EXPECT_EQ(deposit.ReturnPointForHelpers(mover(0)), a);
    for (int i = 1; i < 4; ++i) EXPECT_NE(deposit.ReturnPointForHelpers(mover(i)), nullptr);
    EXPECT_EQ(deposit.ReturnPointForHelpers(mover(4)), nullptr);
}

TEST(HarvestableUnitBase, OverlappingPunchesEndAtTheRestScale) {
    ResourceWorld w;
    HarvestableUnitBase& deposit = content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Large, FarAway);
    Transform& model = *deposit.GetTransform().Find("Model");
    // A punch may start while the model is still off its rest scale from the one before. If it
    // took that scale as its rest, the error would remain after the last punch.
    for (int i = 0; i < 4; ++i) {
        deposit.VibrateOnPlayerAnimation();
        w.world.StepSeconds(0.13);
        deposit.DropPart();
        w.world.StepSeconds(0.07);
    }
    w.world.StepSeconds(0.6);
    EXPECT_EQ(model.LocalScale(), Vector3::One());
}

}  // namespace
}  // namespace bc::test
