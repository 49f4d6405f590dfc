/*
 * Checks how the hero walks, turns, stands, freezes under pause and warps, using the real prefab
 * on flat ground. WalkingHero feeds the mover a stick and a target, and the tests compare his
 * position, rotation and animation direction before and after stepping the world. The animation
 * direction is relative to his own facing, so walking along one axis while looking along another
 * shows as a sidestep. Most cases call Settle first, so that his landing does not mix with the
 * movement being measured.
 */
#include "content/HeroPrefab.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "hero/UnitAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Joystick.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

using namespace bc;

namespace {

constexpr float MoveSpeed = 5.0f;

/// The real hero on a large flat ground, with his stick and an optional target to face.
struct WalkingHero {
    explicit WalkingHero(test::TestWorld& w, Vector3 start = {}, Quaternion facing = Quaternion::Identity())
        : world(w) {
        GameObject& ground = world.Create("Ground", {0.0f, -0.5f, 0.0f});
        // A box 1 unit high centred at -0.5 puts the walking surface at y = 0.
        ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        stick = &world.Create("Stick").AddComponent<Joystick>();
        content::HeroSceneLinks links;
        links.joystick = stick;
        player = &Instantiate(content::HeroPrefab(links), start, facing);
        mover = player->GetPlayerMover();
        animator = player->UnitAnimator()->Animator();
        // The provider reads target each time it is called, so a target placed later is picked up
        // without setting it again. It captures this object's address, so the object must stay
        // where it is while the mover can still call it.
        mover->SetTargetProvider([this] { return target; });
    }

    Transform& Hero() const { return player->GetTransform(); }
    Vector3 AnimDirection() const {
        // x is the step to his side and z the step ahead, both as the animator was last given
        // them.
        return {animator->GetFloat(UnitAnimator::HashDirectionX), 0.0f, animator->GetFloat(UnitAnimator::HashDirectionZ)};
    }
    /// A target standing at `position`.
    void PlaceTarget(Vector3 position) { target = &world.Create("Target", position).GetTransform(); }
    /// Lets him land on the ground before the case starts.
    void Settle() { world.StepSeconds(0.5); }

    test::TestWorld& world;
    Joystick* stick = nullptr;
    Player* player = nullptr;
    PlayerMover* mover = nullptr;
    Animator* animator = nullptr;
    Transform* target = nullptr;
};

// The tolerance is a distance between the two points, not a limit for each axis.
bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) { return (a - b).Magnitude() < tolerance; }

}  // namespace

TEST(PlayerMover, StrafesAlongTheStickWhileFacingTheTarget) {
    test::TestWorld world;
    WalkingHero hero(world, {}, Quaternion::LookRotation(Vector3::Right()));
    hero.Settle();
    hero.PlaceTarget({1000.0f, 0.0f, 0.0f});  // far enough to stay due +X while he walks
    const Vector3 start = hero.Hero().Position();
    hero.stick->SetInput({0.0f, 1.0f});
    world.StepSeconds(1.0);

    const Vector3 moved = hero.Hero().Position() - start;
    // One second at full speed covers 5 units, and the 0.15 of slack allows for the length of the
    // steps.
    EXPECT_NEAR(moved.z, MoveSpeed, 0.15f);
    EXPECT_NEAR(moved.x, 0.0f, 0.01f);
    // Walking along +Z while facing +X is a walk to his left.
    EXPECT_TRUE(Near(hero.AnimDirection(), {-1.0f, 0.0f, 0.0f}, 0.05f)) << hero.AnimDirection().x << " "
                                                                       << hero.AnimDirection().z;
    EXPECT_GT(Vector3::Dot(hero.Hero().Forward(), Vector3::Right()), 0.99f);
    // The mover's last aim has to agree with the way he really faces.
    EXPECT_TRUE(Near(hero.mover->LastAim(), hero.Hero().Forward()));
}

TEST(PlayerMover, AnyDeflectionWalksAtFullSpeed) {
    // The stick gives only the direction: a push of 0.001 must take him as far in a second as a
    // full one.
    for (Vector2 stick : {Vector2{1.0f, 0.0f}, Vector2{0.001f, 0.0f}, Vector2{0.0f, -0.2f}}) {
        SCOPED_TRACE(stick.x + stick.y);
        test::TestWorld world;
        WalkingHero hero(world);
        hero.Settle();
        const Vector3 start = hero.Hero().Position();
        hero.stick->SetInput(stick);
        world.StepSeconds(1.0);
        const Vector3 moved = hero.Hero().Position() - start;
        // Height is left out, so only the walk across the ground is measured.
        EXPECT_NEAR(Vector3(moved.x, 0.0f, moved.z).Magnitude(), MoveSpeed, 0.15f);
        // No target: the walk plays straight ahead and he turns into it.
        EXPECT_TRUE(Near(hero.AnimDirection(), Vector3::Forward()));
        EXPECT_GT(Vector3::Dot(hero.Hero().Forward(), Vector3{stick.x, 0.0f, stick.y}.Normalized()), 0.99f);
    }
}

TEST(PlayerMover, ReleasingTheStickStopsAtOnceAndKeepsTheFacing) {
    test::TestWorld world;
    WalkingHero hero(world);
    hero.Settle();
    hero.stick->SetInput({1.0f, 0.0f});
    world.StepSeconds(0.3);
    hero.stick->SetInput({});
    world.StepSeconds(0.02);  // the step that reads the released stick
    const Vector3 stopped = hero.Hero().Position();
    const Quaternion facing = hero.Hero().Rotation();
    world.StepSeconds(0.5);

    EXPECT_TRUE(Near(hero.Hero().Position(), stopped));
    EXPECT_EQ(hero.Hero().Rotation(), facing);
    EXPECT_TRUE(Near(hero.AnimDirection(), Vector3::Zero()));
    EXPECT_FALSE(hero.animator->GetBool(UnitAnimator::IsMoving));
}

TEST(PlayerMover, WithATargetAndNoStickHeStandsAndTurnsFlatToIt) {
    test::TestWorld world;
    WalkingHero hero(world);
    hero.Settle();
    // Although the target is 4 units up, he must turn along (1, 0, 1) without tilting.
    hero.PlaceTarget({6.0f, 4.0f, 6.0f});  // up on a ledge
    const Vector3 start = hero.Hero().Position();
    world.StepSeconds(1.0);

    EXPECT_TRUE(Near(hero.Hero().Position(), start));
    EXPECT_TRUE(Near(hero.AnimDirection(), Vector3::Zero()));
    EXPECT_NEAR(hero.Hero().Forward().y, 0.0f, 1e-5f);
    EXPECT_GT(Vector3::Dot(hero.Hero().Forward(), Vector3{1.0f, 0.0f, 1.0f}.Normalized()), 0.999f);
}

TEST(PlayerMover, PauseFreezesHimEvenInTheAir) {
    test::TestWorld world;
    WalkingHero hero(world, {0.0f, 3.0f, 0.0f});
    hero.PlaceTarget({-5.0f, 0.0f, 0.0f});
    hero.stick->SetInput({1.0f, 0.0f});
    // The pause is set before the first step and there is no Settle, so he is still 3 units up
    // when he has to hang still.
    PauseManager::IsPaused = true;
    const Vector3 start = hero.Hero().Position();
    const Quaternion facing = hero.Hero().Rotation();
    world.StepSeconds(0.5);

    EXPECT_TRUE(Near(hero.Hero().Position(), start));
    EXPECT_EQ(hero.Hero().Rotation(), facing);

    PauseManager::IsPaused = false;
    world.StepSeconds(0.5);
    // He had half a second to fall, so a drop of more than 0.1 is well within reach.
    EXPECT_LT(hero.Hero().Position().y, start.y - 0.1f);  // gravity is back
}

TEST(PlayerMover, MovingForAnyStickEvenOneTooSmallToWalk) {
    struct Case {
        Vector2 stick;
        bool moving;
        bool walks;
    };
    // The middle case separates the two questions: 4e-6 is not zero, so he counts as moving, but
    // it is too small to carry him anywhere. The smallest push that has to walk in the earlier
    // test is 0.001.
    for (const Case& c : {Case{{0.0f, 0.0f}, false, false}, Case{{4e-6f, 0.0f}, true, false},
                          Case{{0.0f, 0.5f}, true, true}}) {
        SCOPED_TRACE(c.stick.x + c.stick.y);
        test::TestWorld world;
        WalkingHero hero(world);
        hero.Settle();
        const Vector3 start = hero.Hero().Position();
        hero.stick->SetInput(c.stick);
        // This is asked before any step, so the answer has to come from the stick itself and not
        // from a finished move.
        EXPECT_EQ(hero.mover->IsPlayerMoving(), c.moving);
        world.StepSeconds(0.2);
        EXPECT_EQ(!Near(hero.Hero().Position(), start), c.walks);
    }
}

TEST(PlayerMover, WarpPutsHimAtThePointAndKeepsTheController) {
    test::TestWorld world;
    // He starts out facing left so that keeping his own rotation can be told apart from taking
    // over the spawn point's.
    WalkingHero hero(world, {}, Quaternion::LookRotation(Vector3::Left()));
    hero.Settle();
    Transform& spawn = world.Create("Spawn", {20.0f, 0.0f, -8.0f}).GetTransform();
    const Quaternion facing = hero.Hero().Rotation();
    hero.mover->WarpPlayerToPoint(spawn);
    // The new position has to hold at once, without waiting for a step.
    EXPECT_TRUE(Near(hero.Hero().Position(), spawn.Position()));
    EXPECT_EQ(hero.Hero().Rotation(), facing);
    EXPECT_TRUE(hero.mover->MyController()->Enabled());
    // Further steps must not drag him back to where the controller stood before the warp.
    world.StepSeconds(0.2);
    EXPECT_NEAR(hero.Hero().Position().x, 20.0f, 0.01f);
}
