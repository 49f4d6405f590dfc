#include "support/game/ResourceFixture.h"

#include "support/game/EnemyFixture.h"
#include "hero/UnitAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigLayer.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

using content::DepositKind;
using content::DepositSize;

// Beside the hero at the origin: he stands inside its volume.
constexpr Vector3 Beside{2.4f, 0.0f, 0.0f};

struct DigWorld : ResourceWorld {
    DigWorld() : deposit(content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Large, Beside)) {
        animator = hero->UnitAnimator()->Animator();
        hand = hero->GetTransform().Find(std::string(content::hero_bones::HandR) + "/Pickaxe");
        back = hero->GetTransform().Find(std::string(content::hero_bones::Torso) + "/BackPickaxe");
    }
    bool InDigLoop() const { return animator->IsInState("Dig"); }

    HarvestableUnitBase& deposit;
    Animator* animator = nullptr;
    Transform* hand = nullptr;
    Transform* back = nullptr;
};

TEST(PlayerHarvestModule, StandingStillInADepositSwapsTheToolsThenDigsPartByPart) {
    DigWorld w;
    w.world.Step();
    ASSERT_EQ(w.Digging().HarvestableUnitNear(), &w.deposit);
    EXPECT_TRUE(w.Digging().IsHarvesting()) << "the first check runs at once";
    w.world.StepSeconds(0.1);
    EXPECT_TRUE(w.hand->GetGameObject().ActiveSelf());
    EXPECT_LT(w.hand->LocalScale().x, 1.0f) << "the hand pickaxe grows over 0.2 s";
    EXPECT_FALSE(w.InDigLoop()) << "the dig starts once the pickaxe is in hand";
    w.world.StepSeconds(0.3);
    EXPECT_EQ(w.hand->LocalScale(), Vector3::One());
    EXPECT_TRUE(w.InDigLoop());
    EXPECT_TRUE(w.back->GetGameObject().ActiveSelf()) << "the back pickaxe shrinks over 1 s";
    w.world.StepSeconds(0.7);
    EXPECT_FALSE(w.back->GetGameObject().ActiveSelf());

    // One part per swing of the 1.3 s loop; the last part ends the dig at once.
    const int before = w.deposit.PartsLeft();
    w.world.StepSeconds(2.6);
    EXPECT_EQ(w.deposit.PartsLeft(), before - 2);
    Ref<HarvestableUnitBase> alive(w.deposit);
    ASSERT_TRUE(w.world.StepUntil([&] { return !alive || alive->PartsLeft() == 0; }, 6.0));
    EXPECT_FALSE(w.Digging().IsHarvesting());
    EXPECT_EQ(w.Digging().HarvestableUnitNear(), nullptr);
    w.world.StepSeconds(1.0);
    EXPECT_FALSE(w.InDigLoop());
    EXPECT_FALSE(w.hand->GetGameObject().ActiveSelf());
    EXPECT_TRUE(w.back->GetGameObject().ActiveSelf());
}

TEST(PlayerHarvestModule, TheStickStopsTheDigAtTheNextCheckAndHeLeavesTheLoop) {
    DigWorld w;
    w.world.StepSeconds(1.0);
    ASSERT_TRUE(w.Digging().IsHarvesting());
    // Pushed toward the rock: the stump stops him inside the deposit.
    w.joystick->SetInput({1.0f, 0.0f});
    w.world.StepSeconds(0.52);
    w.joystick->SetInput({});
    EXPECT_FALSE(w.Digging().IsHarvesting());
    EXPECT_EQ(w.Digging().HarvestableUnitNear(), &w.deposit);
    w.world.StepSeconds(0.3);
    EXPECT_FALSE(w.hand->GetGameObject().ActiveSelf()) << "the hand pickaxe shrinks away over 0.2 s";
    // Standing still again, he takes it up at the next check.
    ASSERT_TRUE(w.world.StepUntil([&] { return w.Digging().IsHarvesting(); }, 0.55));
}

TEST(PlayerHarvestModule, AnEnemyWithinTheBowsReachStopsTheDigAndNoPartDropsAfterwards) {
    DigWorld w;
    Spawning spawning(w.world);
    w.world.StepSeconds(1.0);
    ASSERT_TRUE(w.InDigLoop());
    // Outside melee reach, inside the bow's: melee never starts, only the dig stops.
    spawning.Spawn({-11.0f, 0.0f, 0.0f});
    w.world.StepSeconds(0.6);
    EXPECT_FALSE(w.Digging().IsHarvesting());
    const int parts = w.deposit.PartsLeft();
    w.world.StepSeconds(0.5);
    EXPECT_FALSE(w.InDigLoop()) << "he leaves the loop once the pickaxe is away";
    // Later checks find him not digging: they must not touch the arms (a swing may be running).
    RigLayer& arms = *w.hero->GetComponent<RigLayer>();
    arms.SetWeight(0.0f);
    w.world.StepSeconds(2.5);
    EXPECT_FLOAT_EQ(arms.Weight(), 0.0f);
    EXPECT_EQ(w.deposit.PartsLeft(), parts);
}

TEST(PlayerHarvestModule, ADepositHeLeftEarlierNeverEndsTheDigAtTheOneHeStandsIn) {
    DigWorld w;
    HarvestableUnitBase& other =
        content::PlaceDeposit(nullptr, DepositKind::GemRock, DepositSize::Small, {-20.0f, 0.0f, 0.0f});
    w.world.Step();
    // He was at the other one first; then he came here.
    w.Digging().SetHarvestableUnitNear(&other);
    w.Digging().SetHarvestableUnitNear(&w.deposit);
    w.world.StepSeconds(1.0);
    ASSERT_TRUE(w.Digging().IsHarvesting());
    for (int i = 0; i < 3; ++i) other.DropPart();  // harvested by someone else
    EXPECT_EQ(w.Digging().HarvestableUnitNear(), &w.deposit);
    EXPECT_TRUE(w.Digging().IsHarvesting());
}

TEST(PlayerHarvestModule, LeavingAndComingBackWithinACheckRunsOneCheck) {
    DigWorld w;
    w.Digging().SetHarvestableUnitNear(nullptr);
    EXPECT_FALSE(w.Digging().IsCheckRunning());
    w.Digging().SetHarvestableUnitNear(&w.deposit);
    EXPECT_TRUE(w.Digging().IsCheckRunning());
    // Two checks would each run the stop path; one leaves him digging after the stick is let go.
    w.world.StepSeconds(0.6);
    EXPECT_TRUE(w.Digging().IsHarvesting());
}

/// A deposit of three bare parts and a chosen dig value, for the harvest routine on its own.
HarvestableUnitBase& BareDeposit(TestWorld& world, float digValue) {
    GameObject& go = world.Create("Deposit", {30.0f, 0.0f, 0.0f});
    std::vector<Transform*> parts;
    for (int i = 0; i < 3; ++i) parts.push_back(&world.Create("Part", {}, &go.GetTransform()).GetTransform());
    auto& deposit = go.AddComponent<HarvestableUnitBase>();
    HarvestableUnitBase::Config config;
    config.parts = parts;
    config.currentDigValue = digValue;
    deposit.Configure(config);
    return deposit;
}

TEST(HarvestableUnitBase, TheHarvestRoutineDropsOnlyWhatTheSceneGaveItAndRunsAgainAfterItEnded) {
    ResourceWorld w;
    HarvestableUnitBase& idle = BareDeposit(w.world, 0.0f);
    w.Digging().SetHarvestableUnitNear(&idle);
    // Short of his first swing: only the routine could have dropped a part.
    w.world.StepSeconds(0.8);
    EXPECT_EQ(idle.PartsLeft(), 3) << "the dig speeds are 0: the value never grows";

    HarvestableUnitBase& primed = BareDeposit(w.world, 500.0f);
    w.Digging().SetHarvestableUnitNear(nullptr);
    w.Digging().SetHarvestableUnitNear(&primed);
    EXPECT_EQ(primed.PartsLeft(), 2) << "one part on the first tick";
    EXPECT_FLOAT_EQ(primed.CurrentDigValue(), 0.0f) << "and it goes on from 0";

    // He walks off: the routine ends by itself on its next tick, and can be started again.
    w.Digging().SetHarvestableUnitNear(nullptr);
    w.world.Step(3);
    EXPECT_FALSE(primed.IsHarvestRoutineRunning());
    w.Digging().SetHarvestableUnitNear(&primed);
    EXPECT_TRUE(primed.IsHarvestRoutineRunning());
}

}  // namespace
}  // namespace bc::test
