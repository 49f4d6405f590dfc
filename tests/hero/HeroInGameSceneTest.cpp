/*
 * Plays the built game scene as a whole and checks the hero in it: where he stands, how the stick
 * moves him, what the developer keys do, and how he dies and is restored. Each test makes its own
 * GameSceneWorld, which loads the scene, runs it for half a second and only then picks up the
 * player, his stats and the health bar. Input goes in through the joystick or key presses, and
 * results are read back from those live objects.
 */
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

using namespace bc;

namespace {

/// The real game scene, a moment after loading.
struct GameSceneWorld {
    GameSceneWorld() {
        world.LoadScene(content::GameScene, content::BuildGameScene, "game");
        world.StepSeconds(0.5);  // Start runs; he settles on the ground
        player = &Player::Instance();
        stats = player->Stats();
        GameObject* barObject = world.GetScene().Find("HealthBar");
        // A missing bar object leaves bar null, so the first test stops at its ASSERT_NE instead
        // of using a null pointer.
        bar = barObject ? barObject->GetComponent<ProgressBar>() : nullptr;
    }
    std::string CounterText(const char* counter) {
        // The text sits on a child named Label, so both the counter object and that child must
        // exist in the scene.
        Transform* label = world.GetScene().Find(counter)->GetTransform().Find("Label");
        return label->GetGameObject().GetComponent<Text>()->Value();
    }

    test::TestWorld world;
    Player* player = nullptr;
    PlayerStats* stats = nullptr;
    ProgressBar* bar = nullptr;
};

}  // namespace

TEST(HeroInGameScene, StandsAtHomeWithCountersAndAHiddenHealthBar) {
    GameSceneWorld game;
    ASSERT_NE(game.stats, nullptr);
    ASSERT_NE(game.bar, nullptr);
    EXPECT_TRUE(game.player->GetPlayerMover()->MyController()->IsGrounded());
    EXPECT_NEAR(game.player->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_EQ(game.CounterText("MoneyCounter"), "Money: 0");
    EXPECT_EQ(game.CounterText("GemCounter"), "Gem: 0");
    EXPECT_TRUE(game.world.GetEngine().GetService<NavWorld>().HasNavMesh());

    EXPECT_FALSE(game.bar->GetGameObject().ActiveSelf());
    game.player->SetInGameUIState(true);
    EXPECT_TRUE(game.bar->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(game.bar->Value(), 250.0f);
    EXPECT_FLOAT_EQ(game.bar->Max(), 250.0f);
}

TEST(HeroInGameScene, TheStickWalksHimAndTheWallStopsHim) {
    GameSceneWorld game;
    Joystick* stick = Joystick::Main();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick, game.player->GetPlayerMover()->Joystick());
    const Vector3 start = game.player->GetTransform().Position();
    stick->SetInput({0.0f, 1.0f});
    game.world.StepSeconds(1.0);
    EXPECT_NEAR(game.player->GetTransform().Position().z - start.z, 5.0f, 0.2f);

    stick->SetInput({0.0f, -1.0f});
    // Ten seconds at 5 units a second would cover 50 units, so ending above -29 means something
    // held him back.
    game.world.StepSeconds(10.0);
    EXPECT_GT(game.player->GetTransform().Position().z, -29.0f);
    EXPECT_NEAR(game.player->GetTransform().Position().y, 0.0f, 0.05f);
}

TEST(HeroInGameScene, DeveloperKeysHurtAndRegenerate) {
    GameSceneWorld game;
    game.world.PressKey(Key::F2);
    EXPECT_FLOAT_EQ(game.stats->CurrentHealth(), 200.0f);
    // A share of 0.02 of the 250 maximum is 5 health, which takes him from 200 to 205 within this
    // key press.
    game.world.PressKey(Key::F3);
    EXPECT_FLOAT_EQ(game.stats->HealthRegenerationPercent(), 0.02f);
    EXPECT_FLOAT_EQ(game.stats->CurrentHealth(), 205.0f);
}

TEST(HeroInGameScene, DiesAndTheWayHomeBringsHimBack) {
    GameSceneWorld game;
    game.player->SetInGameUIState(true);
    // Each press costs 50 health, so the fifth one uses up the full 250.
    for (int i = 0; i < 5; ++i) game.world.PressKey(Key::F2);
    EXPECT_TRUE(game.stats->IsDead());
    EXPECT_TRUE(PauseManager::IsPaused);
    Animator* animator = game.player->UnitAnimator()->Animator();
    // The pause is already on here, yet the animator still has to move on into a death state.
    game.world.StepSeconds(0.5);
    EXPECT_TRUE(animator->CurrentStateName().starts_with("Death")) << animator->CurrentStateName();

    game.player->ResetValues();
    EXPECT_FALSE(game.stats->IsDead());
    EXPECT_FLOAT_EQ(game.stats->CurrentHealth(), 250.0f);
    EXPECT_FALSE(game.bar->GetGameObject().ActiveSelf());
    // The reset takes effect on the stats and the bar at once, but the animator's state is read
    // only after a further step.
    game.world.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Voskrese");
}
