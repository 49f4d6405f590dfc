/*
 * Calls the hero's UnitAnimator directly and reads the outcome from the Animator's parameters and
 * state names and from the rig layer's weight. AnimatedHero builds the hero from his prefab and
 * keeps pointers to these parts. Its SetOf turns a list of parameter hashes into the indices of
 * those that are set, which shows whether exactly one swing or death was chosen. Parameters change
 * within the call, so many tests never step the world; delays, clips and state changes need it to
 * be stepped.
 */
#include "content/HeroPrefab.h"
#include "hero/Player.h"
#include "hero/UnitAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigLayer.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <set>

using namespace bc;

namespace {

// The order gives the indices that SetOf returns: 0 stands for Attack1 and 3 for Attack4. The
// expected sets in the tests depend on it.
constexpr int Swings[] = {UnitAnimator::Attack1, UnitAnimator::Attack2, UnitAnimator::Attack3, UnitAnimator::Attack4};
constexpr int Deaths[] = {UnitAnimator::Dead1, UnitAnimator::Dead2, UnitAnimator::Dead3, UnitAnimator::Dead4,
                          UnitAnimator::Dead5};

/// The real hero, standing on nothing (animation needs no ground).
struct AnimatedHero {
    // The world is not used, but asking for it makes the caller create one first, which
    // Instantiate needs since it is not handed any.
    explicit AnimatedHero(test::TestWorld&) {
        player = &Instantiate(content::HeroPrefab({}), {}, Quaternion::Identity());
        unit = player->UnitAnimator();
        animator = unit->Animator();
        rig = player->GetComponent<RigLayer>();
    }
    /// Which of the listed bools are set, as indices.
    template <size_t N>
    std::vector<int> SetOf(const int (&hashes)[N]) const {
        // Indices come out in ascending order, so two results can be compared directly as vectors.
        std::vector<int> out;
        for (size_t i = 0; i < N; ++i)
            if (animator->GetBool(hashes[i])) out.push_back(static_cast<int>(i));
        return out;
    }

    Player* player = nullptr;
    UnitAnimator* unit = nullptr;
    Animator* animator = nullptr;
    RigLayer* rig = nullptr;
};

}  // namespace

TEST(UnitAnimator, BothControllersCarryEveryParameter) {
    // The hero switches between these two controllers while the same hashes stay in use, so a
    // parameter missing from either would break calls made in that mode. A negative index means
    // that the parameter was not found.
    for (const AnimatorControllerPtr& controller : {content::HeroMeleeController(), content::HeroBowController()}) {
        SCOPED_TRACE(controller->Name());
        for (int hash : {UnitAnimator::HashDirectionX, UnitAnimator::HashDirectionZ, UnitAnimator::IsMoving,
                         UnitAnimator::Digging, UnitAnimator::Shooting, UnitAnimator::Voskrese, UnitAnimator::HandsUp})
            EXPECT_GE(controller->FindParameter(hash), 0);
        for (int hash : Swings) EXPECT_GE(controller->FindParameter(hash), 0);
        for (int hash : Deaths) EXPECT_GE(controller->FindParameter(hash), 0);
    }
}

TEST(UnitAnimator, DirectionBelowTheEqualityThresholdIsNotMoving) {
    test::TestWorld world;
    AnimatedHero hero(world);
    struct Case {
        Vector3 direction;
        bool moving;
    };
    // The limit lies between 1e-6, which counts as standing, and 1e-4, which counts as moving. The
    // whole vector is compared: {0, 5, 0} is moving although both direction floats are 0.
    for (const Case& c : {Case{{0, 0, 0}, false}, Case{{1e-6f, 0, 0}, false}, Case{{0, 5, 0}, true},
                          Case{{1e-4f, 0, 0}, true}, Case{{-0.6f, 0, 0.8f}, true}}) {
        hero.unit->SetDirectionValue(c.direction);
        EXPECT_EQ(hero.animator->GetBool(UnitAnimator::IsMoving), c.moving) << c.direction.x << "," << c.direction.y;
        // The floats receive the direction unchanged even when it is too small to count as moving.
        EXPECT_FLOAT_EQ(hero.animator->GetFloat(UnitAnimator::HashDirectionX), c.direction.x);
        EXPECT_FLOAT_EQ(hero.animator->GetFloat(UnitAnimator::HashDirectionZ), c.direction.z);
    }
}

TEST(UnitAnimator, EachSwingSetsOneOfTheFourBoolsAndEveryOneComesUp) {
    test::TestWorld world(7);
    AnimatedHero hero(world);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        // There is no stop between the swings, so each call has to clear the bool of the one
        // before; otherwise two would be set on a later round.
        hero.unit->MeleeAttack(true);
        const std::vector<int> set = hero.SetOf(Swings);
        // Has to be an ASSERT, as the next line reads the first element.
        ASSERT_EQ(set.size(), 1u) << "after swing " << i;
        seen.insert(set[0]);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(UnitAnimator, OnlyTheFirstStopAfterASeriesClearsTheSwings) {
    test::TestWorld world;
    AnimatedHero hero(world);
    hero.unit->MeleeAttack(true);
    hero.unit->MeleeAttack(false);
    EXPECT_TRUE(hero.SetOf(Swings).empty());

    // A second stop must leave the swing bools alone: set one behind its back and stop again.
    hero.animator->SetBool(UnitAnimator::Attack2, true);
    hero.unit->MeleeAttack(false);
    EXPECT_TRUE(hero.animator->GetBool(UnitAnimator::Attack2));
}

TEST(UnitAnimator, DeathInBowModeStopsShootingAndLeavesTheSwings) {
    test::TestWorld world;
    AnimatedHero hero(world);
    hero.unit->MeleeAttack(true);
    // The swing is not known beforehand, so the result is kept to compare with after the death.
    const std::vector<int> swingsBefore = hero.SetOf(Swings);
    hero.unit->SetRangeAnimatorController();
    EXPECT_EQ(hero.animator->RuntimeController(), content::HeroBowController());
    // The provider tells the animator which attack is active when the hero dies: melee first,
    // range second. Here only range is on, so the death ends the shooting and not the swings.
    hero.unit->SetAttackModesProvider([] { return UnitAnimator::AttackModes{false, true}; });
    hero.unit->SetShootingAnimationState(true);

    hero.unit->PlayDeadAnimation();
    EXPECT_FALSE(hero.animator->GetBool(UnitAnimator::Shooting));
    // The swing bool survives both the change of controller and the death.
    EXPECT_EQ(hero.SetOf(Swings), swingsBefore);
    EXPECT_EQ(hero.SetOf(Deaths).size(), 1u);
}

TEST(UnitAnimator, DeathInMeleeModeEndsTheSwingSeries) {
    test::TestWorld world;
    AnimatedHero hero(world);
    // Melee is the active mode this time, so the same death call must clear the swing bools.
    hero.unit->SetAttackModesProvider([] { return UnitAnimator::AttackModes{true, false}; });
    hero.unit->MeleeAttack(true);
    hero.unit->PlayDeadAnimation();
    EXPECT_TRUE(hero.SetOf(Swings).empty());
    EXPECT_EQ(hero.SetOf(Deaths).size(), 1u);
}

TEST(UnitAnimator, EveryOneOfTheFiveDeathsCanCome) {
    test::TestWorld world(3);
    AnimatedHero hero(world);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        hero.unit->PlayDeadAnimation();
        const std::vector<int> set = hero.SetOf(Deaths);
        ASSERT_EQ(set.size(), 1u);
        seen.insert(set[0]);
        // Ends each round without a death set, so the size check of the next round sees only the
        // newly chosen one.
        hero.unit->ResetDeathAnimation();
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(UnitAnimator, DigTriggerDropsTheRigAndPuttingThePickaxeAwayRestoresIt) {
    test::TestWorld world;
    AnimatedHero hero(world);
    hero.unit->SetDigTrigger();
    // Read without a step: the rig goes to 0 at once and does not fade over time.
    EXPECT_FLOAT_EQ(hero.rig->Weight(), 0.0f);
    EXPECT_TRUE(hero.animator->GetBool(UnitAnimator::Digging));
    // Holding no weapon counts as not holding a one-handed sword: the rig comes back.
    hero.unit->ResetDigTrigger();
    EXPECT_FLOAT_EQ(hero.rig->Weight(), 1.0f);
    EXPECT_FALSE(hero.animator->GetBool(UnitAnimator::Digging));
}

TEST(UnitAnimator, RigWeightAfterDelay) {
    test::TestWorld world;
    AnimatedHero hero(world);
    hero.unit->SetRigEnableStateAfterDelay(false, 0.5f);
    // The weight is read at 0.4 s and 0.6 s, on either side of the 0.5 s delay: still 1, then 0.
    world.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(hero.rig->Weight(), 1.0f);
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(hero.rig->Weight(), 0.0f);
}

TEST(UnitAnimator, SwingClipOpensAndClosesTheDamagingWindow) {
    test::TestWorld world;
    AnimatedHero hero(world);
    world.Step();
    hero.unit->MeleeAttack(true);
    // The window is opened by the clip as it plays, not by the call, so the world has to run. The
    // one-second limit makes a window that never opens fail the test instead of looping on.
    EXPECT_TRUE(world.StepUntil([&] { return hero.unit->IsAttackAnimationPlaying(); }, 1.0));
    // The swing is not stopped here: the clip must close the window by itself.
    EXPECT_TRUE(world.StepUntil([&] { return !hero.unit->IsAttackAnimationPlaying(); }, 1.0));
}

TEST(UnitAnimator, DeathTriggerPlaysADeathAndResurrectionBringsHimToIdle) {
    test::TestWorld world;
    AnimatedHero hero(world);
    world.Step();
    hero.unit->PlayDeadAnimation();
    world.StepSeconds(0.5);
    // Only the start of the name is compared, because any of the five deaths may have been chosen.
    EXPECT_TRUE(hero.animator->CurrentStateName().starts_with("Death")) << hero.animator->CurrentStateName();
    hero.unit->PlayerRessurection();
    world.StepSeconds(0.2);
    EXPECT_EQ(hero.animator->CurrentStateName(), "Voskrese");
    // No further call is made: the resurrection clip has to lead back to idle on its own within 3
    // seconds.
    EXPECT_TRUE(world.StepUntil([&] { return hero.animator->IsInState("Idle"); }, 3.0));
}
