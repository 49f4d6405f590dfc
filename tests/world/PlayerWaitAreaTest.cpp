/*
 * Runs the real hero in and out of a wait area and reads the fill of its timer image. The fill
 * rises while he is inside and the requirements are met, more slowly while he walks, and drains
 * when he is gone; a full timer raises one event, counted here. The hero is warped in and out, and
 * the joystick is used only to make him walk inside. Time is advanced by stepping the world, so
 * expected fills are fractions of the total time.
 */
#include "world/PlayerWaitArea.h"

#include "content/HeroPrefab.h"
#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

constexpr float TotalTime = 3.0f;

/// The real hero on flat ground next to a 20 x 20 wait area at (0, 0, 30).
struct Area {
    // With the flag set, a listener asks for requirements but never answers. Without it nobody
    // listens, and the area fills freely.
    explicit Area(bool withRequirementListener = false) {
        // The box is 1 high and centred at y = -0.5, so the ground surface lies at y = 0.
        GameObject& ground = world.Create("Ground", {0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        stick = &world.Create("Stick").AddComponent<Joystick>();
        content::HeroSceneLinks links;
        links.joystick = stick;
        hero = &Instantiate(content::HeroPrefab(links), Vector3{0.0f, 0.0f, 0.0f}, Quaternion::Identity());
        GameObject& go = world.Create("WaitArea", Centre);
        BoxCollider& volume = go.AddComponent<BoxCollider>();
        // The area spans z from 20 to 40, so the hero, who starts at the origin, is well outside
        // it.
        volume.SetSize({20.0f, 2.0f, 20.0f});
        volume.SetIsTrigger(true);
        circle = &go.AddComponent<Image>();
        timer = &world.Create("Timer", {}, &go.GetTransform()).AddComponent<Image>();
        timer->SetFillAmount(0.0f);
        area = &go.AddComponent<PlayerWaitArea>();
        area->Configure({.timerImage = timer, .backGroundImage = circle, .totalTime = TotalTime});
        area->TimeIsAll.Add([this] { ++fired; });
        if (withRequirementListener) area->CheckForRequirements.Add([] {});
        // Lets the hero settle on the ground before a test moves him.
        world.StepSeconds(0.5);
    }

    void Enter() {
        hero->GetPlayerMover()->WarpPlayerToPoint(world.Create("At", Centre).GetTransform());
        // The trigger volume reports through the physics steps, so he counts as inside or outside
        // only after stepping.
        world.Step(2);
    }
    void Leave() {
        hero->GetPlayerMover()->WarpPlayerToPoint(world.Create("Away", {0.0f, 0.0f, 0.0f}).GetTransform());
        world.Step(2);
    }

    static constexpr Vector3 Centre{0.0f, 0.0f, 30.0f};
    test::TestWorld world;
    Joystick* stick = nullptr;
    Player* hero = nullptr;
    Image* circle = nullptr;
    Image* timer = nullptr;
    PlayerWaitArea* area = nullptr;
    int fired = 0;
};

TEST(PlayerWaitArea, StandingStillFillsInTheTotalTimeAndReportsOnce) {
    Area a;
    a.Enter();
    // 2.8 s is short of the total of 3, and the 0.3 s after it brings the wait to 3.1 s.
    a.world.StepSeconds(TotalTime - 0.2);
    EXPECT_EQ(a.fired, 0);
    a.world.StepSeconds(0.3);
    EXPECT_EQ(a.fired, 1);
    // The fill handle stays held: staying on does not report again.
    a.world.StepSeconds(3.0);
    EXPECT_EQ(a.fired, 1);
}

TEST(PlayerWaitArea, WalkingInsideInAnyDirectionFillsFiveTimesSlower) {
    const Vector2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-0.7f, -0.7f}};
    for (Vector2 d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
        // A new area for each direction, so that no fill carries over from the last one.
        Area a;
        a.Enter();
        a.stick->SetInput(d);
        a.world.StepSeconds(1.0);
        a.stick->SetInput({0.0f, 0.0f});
        // One second at a fifth of the speed counts as 0.2 s, a fill of about 0.067. At full speed
        // it would be 0.33, far outside the tolerance.
        EXPECT_NEAR(a.timer->FillAmount(), 0.2f / TotalTime, 0.02f);
    }
}

TEST(PlayerWaitArea, LeavingAtHalfDrainsInHalfTheTimeAndReEnteringFillsFromWhereItStood) {
    Area a;
    a.Enter();
    a.world.StepSeconds(TotalTime * 0.5);
    const float half = a.timer->FillAmount();
    EXPECT_NEAR(half, 0.5f, 0.03f);
    a.Leave();
    EXPECT_FALSE(a.area->IsPlayerInArea());
    // Draining runs at the speed of filling: 0.75 s of 3 takes a quarter off, from 0.5 to 0.25.
    a.world.StepSeconds(TotalTime * 0.25);
    const float quarter = a.timer->FillAmount();
    EXPECT_NEAR(quarter, 0.25f, 0.03f);
    a.Enter();
    a.world.StepSeconds(0.1);
    EXPECT_GT(a.timer->FillAmount(), quarter);
    // 0.1 s adds only about 0.03, so the fill goes on from the quarter and neither restarts nor
    // jumps.
    EXPECT_LT(a.timer->FillAmount(), quarter + 0.1f);
    a.Leave();
    // 1.5 s is more than the remaining quarter needs, so the fill must stop at exactly zero.
    a.world.StepSeconds(TotalTime * 0.5);
    EXPECT_EQ(a.timer->FillAmount(), 0.0f);
    EXPECT_EQ(a.fired, 0);
}

TEST(PlayerWaitArea, ASwitchedOffControllerCountsAsGoneAndBackOnAsAnEntry) {
    Area a;
    a.Enter();
    a.world.StepSeconds(1.0);
    CharacterController& controller = *a.hero->GetPlayerMover()->MyController();
    controller.SetEnabled(false);
    // Checked without a step in between: switching the controller off ends the stay at once.
    EXPECT_FALSE(a.area->IsPlayerInArea());
    a.world.StepSeconds(0.5);
    // The fill stood near a third after one second and must have drained since.
    EXPECT_LT(a.timer->FillAmount(), 1.0f / TotalTime);
    controller.SetEnabled(true);
    a.world.Step(2);
    EXPECT_TRUE(a.area->IsPlayerInArea());
}

TEST(PlayerWaitArea, UnmetRequirementsKeepTheTimerEmptyAndHideTheCircle) {
    // A listener that never answers: the timer never starts.
    Area silent(true);
    silent.Enter();
    // A second more than the total time, so a running timer would have filled by now.
    silent.world.StepSeconds(TotalTime + 1.0);
    EXPECT_EQ(silent.timer->FillAmount(), 0.0f);

    Area a;
    bool met = true;
    a.area->CheckForRequirements.Add([&] { a.area->SetIsRequirementsSatisfied(met); });
    a.Enter();
    a.world.StepSeconds(1.0);
    met = false;
    // The variable is changed along with the direct call, so that a later check of the
    // requirements gives the same answer.
    a.area->SetIsRequirementsSatisfied(false);
    a.world.StepSeconds(1.0);
    EXPECT_LT(a.timer->FillAmount(), 1.0f / TotalTime);
    EXPECT_EQ(a.circle->Color().a, 0.0f);
    // The circle is hidden both by zero alpha and by zero scale.
    EXPECT_EQ(a.circle->GetTransform().LocalScale(), Vector3{});
    EXPECT_EQ(a.timer->GetTransform().LocalScale(), Vector3{});
}

}  // namespace
}  // namespace bc
