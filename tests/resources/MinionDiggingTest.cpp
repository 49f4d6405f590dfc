/*
 * Follows minions as they find, reserve and dig deposits. A target reaches the harvest module in
 * one of three ways: its detector notices a deposit, a test sets it by hand, or the roster hands
 * it out, as when a barrier opens. Taking a target reserves a spot at the deposit under the
 * module's address, and attack events then knock parts off it. The tests check that the target and
 * the reservation change together, including when no spot can be had or the minion dies.
 */
#include "support/game/ResourceFixture.h"

#include "content/MinionPrefabs.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedBase.h"
#include "necromancy/SummonedHarvestModule.h"
#include "enemies/EnemySpawnPoint.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "world/Barrier.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

using content::DepositKind;
using content::DepositSize;

// Makes distinct non-null addresses to stand as reservation holders. No module lives there, so
// they serve for identity and must not be dereferenced; i must be 0 to 3, the size of the array.
SummonedHarvestModule* Key(int i) {
    static char slots[4];
    return reinterpret_cast<SummonedHarvestModule*>(&slots[i]);
}

// The base is built first, so the world exists by the time the initializer instantiates the
// minion. The cached pointers refer to components of that minion and are good only as long as it
// lives.
struct MinionWorld : ResourceWorld {
    explicit MinionWorld(Vector3 minionAt = {10.0f, 0.0f, 10.0f})
        : minion(Instantiate(content::GruntMinionPrefab(), minionAt, Quaternion::Identity())) {
        digging = minion.GetComponent<SummonedHarvestModule>();
        driver = minion.GetComponent<SummonedAnimator>();
    }
    // True while at least one of the attack flags is set on the animator.
    bool Swinging() const {
        for (int hash : SummonedAnimator::Attacks)
            if (driver->EnemyAnimator()->GetBool(hash)) return true;
        return false;
    }

    SummonedBase& minion;
    SummonedHarvestModule* digging = nullptr;
    SummonedAnimator* driver = nullptr;
};

// Both deposits are in reach from the start, 4.5 m and about 4.6 m away. Which one is taken first
// is left open, so the test works out the other from the choice made.
TEST(SummonedHarvestModule, AMinionDigsADepositInReachThenTakesTheNextOneWhenItIsHarvested) {
    MinionWorld w;
    HarvestableUnitBase& first =
        content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Small, {10.0f, 0.0f, 14.5f});
    HarvestableUnitBase& second =
        content::PlaceDeposit(nullptr, DepositKind::GemRock, DepositSize::Small, {14.5f, 0.0f, 9.0f});
    w.world.StepSeconds(0.5);
    EXPECT_EQ(w.digging->HarvestableTarget(), nullptr) << "nothing in its first second";
    ASSERT_TRUE(w.world.StepUntil([&] { return w.digging->HarvestableTarget() != nullptr; }, 1.0));
    HarvestableUnitBase* dug = w.digging->HarvestableTarget();
    HarvestableUnitBase* other = dug == &first ? &second : &first;
    EXPECT_NE(dug->GetReservedPointForMove(w.digging), nullptr);

    bool checkedAtHarvest = false;
    // Runs while the deposit announces its harvest, so it shows that the minion has let go of the
    // target by then, not some frames later. The flag is needed because expectations inside a
    // callback that did not run would pass unnoticed.
    dug->IsHarvested.Add(*dug, [&] {
        checkedAtHarvest = true;
        EXPECT_EQ(w.digging->HarvestableTarget(), nullptr);
        EXPECT_FALSE(w.Swinging());
    });
    // The raw pointer cannot tell when the deposit is destroyed; the Ref can, and its turning
    // false ends the wait.
    Ref<HarvestableUnitBase> alive(*dug);
    ASSERT_TRUE(w.world.StepUntil([&] { return !alive; }, 30.0)) << "it walks to its spot and knocks every part off";
    EXPECT_TRUE(checkedAtHarvest);
    // Its detector, switched off and on, reports the deposit it already stood near.
    ASSERT_TRUE(w.world.StepUntil([&] { return w.digging->HarvestableTarget() == other; }, 0.5));
}

// The detector reaches 6 m round a point a metre above the minion's feet; a deposit's volume
// (2.6 m, scaled with the deposit, a metre above its foot) counts once the two spheres touch.
TEST(SummonedHarvestModule, TheDetectorNoticesADepositWhoseVolumeTouchesIt) {
    // The touching distance is 6 + 2.6 times the scale: 8.08 m for a small deposit at 0.8 and 9.12
    // m for a large one at 1.2. Each is tried 0.1 m to either side, so a small one is noticed at
    // 7.98 m and not at 8.18 m.
    const struct {
        const char* name;
        DepositSize size;
        float distance;
        bool noticed;
    } cases[] = {
        {"small, just inside", DepositSize::Small, 6.0f + 2.6f * 0.8f - 0.1f, true},
        {"small, just outside", DepositSize::Small, 6.0f + 2.6f * 0.8f + 0.1f, false},
        {"large, just inside", DepositSize::Large, 6.0f + 2.6f * 1.2f - 0.1f, true},
        {"large, just outside", DepositSize::Large, 6.0f + 2.6f * 1.2f + 0.1f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MinionWorld w;
        HarvestableUnitBase& deposit =
            content::PlaceDeposit(nullptr, DepositKind::GoldRock, c.size, Vector3{10.0f, 0.0f, 10.0f - c.distance});
        // Just past its first second, before its first steps carry it far.
        w.world.StepSeconds(SummonedBase::StartUpDelay + 0.05);
        EXPECT_EQ(w.digging->HarvestableTarget(), c.noticed ? &deposit : nullptr);
    }
}

// A deposit is noticed as it comes within the detector, not for staying there: one that came
// while the minion was busy is taken only after it left and came back.
TEST(SummonedHarvestModule, ADepositIsNoticedWhenItComesNotWhileItStays) {
    // Both deposits start more than 40 m from the minion, far outside the detector, so it has no
    // target when its first second ends.
    MinionWorld w;
    HarvestableUnitBase& busy =
        content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Small, {-30.0f, 0.0f, -30.0f});
    HarvestableUnitBase& roaming =
        content::PlaceDeposit(nullptr, DepositKind::GemRock, DepositSize::Small, {30.0f, 0.0f, -30.0f});
    w.world.StepSeconds(SummonedBase::StartUpDelay + 0.1);
    ASSERT_EQ(w.digging->HarvestableTarget(), nullptr);
    // The roaming deposit keeps beside the minion wherever it walks, or far away.
    const auto stepWith = [&](bool beside, double seconds) {
        // The place is set again before each frame because the minion may walk meanwhile. At 3 m
        // the small deposit stays well inside the 8.08 m at which it is noticed.
        for (double t = 0.0; t < seconds; t += w.world.FrameSeconds()) {
            const Vector3 at = w.minion.GetTransform().Position();
            roaming.GetTransform().SetPosition(beside ? at + Vector3{3.0f, 0.0f, 0.0f} : Vector3{30.0f, 0.0f, -30.0f});
            w.world.Step();
        }
    };

    w.digging->SetHarvestableTarget(&busy);
    stepWith(true, 0.3);
    EXPECT_EQ(w.digging->HarvestableTarget(), &busy) << "a minion that digs ignores deposits coming";
    // Clearing the target does not make the minion look again at what already stands near it, so
    // the roaming deposit stays unnoticed for the next half second.
    w.digging->SetHarvestableTarget(nullptr);
    stepWith(true, 0.5);
    EXPECT_EQ(w.digging->HarvestableTarget(), nullptr) << "it came while the minion was busy";
    // A short absence is enough: it ends the contact, and the return then counts as a new arrival.
    stepWith(false, 0.1);
    stepWith(true, 0.1);
    EXPECT_EQ(w.digging->HarvestableTarget(), &roaming);
}

TEST(SummonedHarvestModule, NoSpotLeftMeansNoTargetAndADeadMinionGivesItsSpotBack) {
    MinionWorld w;
    HarvestableUnitBase& full =
        content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Medium, {-10.0f, 0.0f, -10.0f});
    for (int i = 0; i < 4; ++i) full.ReservePointForSummon(Key(i));
    full.RemovePointReservation(Key(0));  // a spot is free, but it comes before the last one taken
    // Shows that a place really is free, so the refusal below comes from the order in which spots
    // are handed out and not from a full deposit.
    ASSERT_TRUE(full.IsFreePlacesForHelpers());
    w.digging->SetHarvestableTarget(&full);
    EXPECT_EQ(w.digging->HarvestableTarget(), nullptr) << "back to following and wandering";
    // A refused target must not leave the periodic check going either.
    EXPECT_FALSE(w.digging->IsCheckRunning());

    HarvestableUnitBase& open =
        content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Medium, {-10.0f, 0.0f, 10.0f});
    w.digging->SetHarvestableTarget(&open);
    ASSERT_NE(open.GetReservedPointForMove(w.digging), nullptr);
    // Twice the full health kills in a single hit. The death has to release the spot, or it would
    // stay reserved for a minion that no longer digs.
    w.minion.TakeDamage(w.minion.MaxHp() * 2.0f);
    EXPECT_EQ(open.GetReservedPointForMove(w.digging), nullptr);
    EXPECT_TRUE(open.Reservations().empty());
}

// The attack event is raised by hand, so the test needs no animation or enemy. The minion starts
// about 28 m from the deposit: holding a reservation alone must not let a swing there dig.
TEST(SummonedHarvestModule, AHitDigsOnlyWithinReachOfItsSpot) {
    MinionWorld w({-20.0f, 0.0f, 0.0f});
    HarvestableUnitBase& deposit =
        content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Medium, {0.0f, 0.0f, 20.0f});
    w.digging->SetHarvestableTarget(&deposit);
    Transform* spot = deposit.GetReservedPointForMove(w.digging);
    ASSERT_NE(spot, nullptr);
    const int parts = deposit.PartsLeft();
    // A swing at an enemy far from the deposit.
    w.driver->OnAttack.Invoke();
    EXPECT_EQ(deposit.PartsLeft(), parts);
    // Still in its first second its agent is off, so it can be put at its spot by hand.
    w.minion.GetTransform().SetPosition(spot->Position() + Vector3{0.0f, 0.0f, -3.9f});
    w.driver->OnAttack.Invoke();
    EXPECT_EQ(deposit.PartsLeft(), parts - 1);
}

// Six minions join the roster and one is slain before the second order, so five must receive a
// target. How they are shared between the two deposits is not fixed, only that each target comes
// from the list.
TEST(PlayerSummonedManager, SendAllSkeletonsToPointGivesEveryLivingMinionADepositFromTheList) {
    ResourceWorld w;
    PlayerSummonedManager& roster = *w.hero->PlayerSummonedManager();
    std::vector<SummonedBase*> minions;
    for (int i = 0; i < 6; ++i) {
        minions.push_back(&Instantiate(content::GruntMinionPrefab(), Vector3{-20.0f + 2.0f * i, 0.0f, -20.0f},
                                       Quaternion::Identity()));
        roster.AddSummoned(*minions.back());
    }
    HarvestableUnitBase& a = content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Large, {20.0f, 0.0f, 20.0f});
    HarvestableUnitBase& b = content::PlaceDeposit(nullptr, DepositKind::GemRock, DepositSize::Large, {-20.0f, 0.0f, 20.0f});
    auto target = [](SummonedBase* m) { return m->GetComponent<SummonedHarvestModule>()->HarvestableTarget(); };

    roster.SendAllSkeletonsToPoint({});
    for (SummonedBase* m : minions) EXPECT_EQ(target(m), nullptr) << "an empty list sends nobody";

    minions[2]->TakeDamage(minions[2]->MaxHp() * 2.0f);
    roster.SendAllSkeletonsToPoint({&a, &b});
    int atA = 0, atB = 0;
    for (SummonedBase* m : minions) {
        // The slain one is skipped here, since its missing target would fail the assertion, and is
        // checked on its own below.
        if (m == minions[2]) continue;
        HarvestableUnitBase* t = target(m);
        ASSERT_TRUE(t == &a || t == &b);
        (t == &a ? atA : atB) += 1;
    }
    EXPECT_EQ(atA + atB, 5);
    EXPECT_EQ(target(minions[2]), nullptr) << "the slain minion is off the roster";
}

// The deposit lies 40 m from the minion, far beyond the 9.12 m at which a large one is noticed, so
// the target can only have come from the barrier.
TEST(Barrier, OpeningSendsTheMinionsToDigTheDepositsBehindIt) {
    ResourceWorld w;
    SummonedBase& minion = Instantiate(content::GruntMinionPrefab(), Vector3{0.0f, 0.0f, -10.0f}, Quaternion::Identity());
    w.hero->PlayerSummonedManager()->AddSummoned(minion);
    HarvestableUnitBase& behind =
        content::PlaceDeposit(nullptr, DepositKind::GoldRock, DepositSize::Large, {0.0f, 0.0f, 30.0f});
    // A point with nothing to hand out has run out already: the barrier opens once the level is clear.
    EnemySpawnPoint& point = w.world.Create("Point", {0.0f, 0.0f, 20.0f}).AddComponent<EnemySpawnPoint>();
    point.Configure({.triggerDelay = 1.0f});
    GameObject& fence = w.world.Create("Barrier", {0.0f, 1.0f, 25.0f});
    BoxCollider& wall = fence.AddComponent<BoxCollider>();
    wall.SetSize({10.0f, 2.0f, 1.0f});
    Barrier& barrier = fence.AddComponent<Barrier>();
    barrier.Configure({.collider = &wall, .spawnPointsToOpen = {&point}, .harvestableUnitBases = {&behind}});
    auto* digging = minion.GetComponent<SummonedHarvestModule>();
    // The point's delay is 1 s and the wait allows 3 s. The target is read right after the wait,
    // without a further step, so the order must go out no later than the opening is seen.
    ASSERT_TRUE(w.world.StepUntil([&] { return barrier.IsOpened(); }, 3.0));
    EXPECT_EQ(digging->HarvestableTarget(), &behind);
}

}  // namespace
}  // namespace bc::test
