/*
 * Checks what the screen shows of a fight: the damage labels over hit enemies, the flash for a
 * killing blow and the lose window's fade after the hero's death. The label tests run in a bare
 * scene set up by NumbersWorld. The fight test plays the full fight scene twice from the same
 * seed, with and without the readout, and compares the recorded frames. The damage number switch
 * and the pause flag are static, so the code here puts them back for the tests that follow.
 */
#include "content/FightScene.h"
#include "content/Scenes.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"
#include "ui/DamageNumbers.h"
#include "ui/UiFadeIn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace bc {
namespace {

// A scene with just the readout and one enemy, stepped once so that both have lived through a
// frame before the first hit. The switch is turned on at both ends because a test may leave it
// off.
struct NumbersWorld {
    NumbersWorld() {
        DamageNumbers::SetEnabled(true);
        world.Build([this](Scene& scene) {
            numbers = &scene.CreateObject("DamageNumbers").AddComponent<DamageNumbers>();
            enemy = &scene.CreateObject("Enemy").AddComponent<EnemyBase>();
        });
        world.Step();
    }
    ~NumbersWorld() { DamageNumbers::SetEnabled(true); }
    // Counts the readout's child objects, which stand for the labels made so far; making new
    // labels instead of reusing old ones would push it past MaxLive.
    int Pooled() const { return static_cast<int>(numbers->GetTransform().ChildCount()); }

    test::TestWorld world;
    DamageNumbers* numbers = nullptr;
    EnemyBase* enemy = nullptr;
};

TEST(DamageNumbers, AHitShowsItsDamageInDigitsRisingAndFadingUntilItsLifeEnds) {
    NumbersWorld w;
    w.enemy->TakeDamage(12.4f);
    ASSERT_EQ(w.numbers->LiveCount(), 1);
    const Text& label = *w.numbers->LiveLabel(0);
    EXPECT_EQ(label.Value(), "12");
    const GameObject& object = label.GetGameObject();
    EXPECT_GT(object.GetTransform().Position().y, w.enemy->GetTransform().Position().y);

    float lastY = object.GetTransform().Position().y, lastAlpha = label.Color().a;
    EXPECT_EQ(lastAlpha, 1.0f);
    // The world runs at 60 frames a second, so this is the label's life in frames. The loop stops
    // two short of it to stay clear of rounding at the end: a life of 0.5 s would give 30 frames
    // and 28 checked steps, and the four steps after the loop would then reach 32.
    const int frames = static_cast<int>(std::ceil(DamageNumbers::Life * 60.0f));
    for (int f = 1; f < frames - 1; ++f) {
        w.world.Step();
        ASSERT_EQ(w.numbers->LiveCount(), 1) << "frame " << f;
        EXPECT_GT(object.GetTransform().Position().y, lastY) << "frame " << f;
        // The height must grow on each frame, but the alpha may hold still, so a label can stay
        // opaque for a while before it fades.
        EXPECT_LE(label.Color().a, lastAlpha) << "frame " << f;
        lastY = object.GetTransform().Position().y;
        lastAlpha = label.Color().a;
    }
    EXPECT_LT(lastAlpha, 0.2f) << "not faded near the end of its life";
    w.world.Step(4);  // a little past its life
    EXPECT_EQ(w.numbers->LiveCount(), 0);
    // The reference is still good after the label's end because an expired label is hidden and
    // kept for reuse, not destroyed.
    EXPECT_FALSE(object.ActiveSelf());

    // Below one still shows a digit; no damage shows nothing.
    w.enemy->TakeDamage(0.2f);
    ASSERT_EQ(w.numbers->LiveCount(), 1);
    EXPECT_EQ(w.numbers->LiveLabel(0)->Value(), "1");
    w.numbers->Spawn({}, 0.0f);
    EXPECT_EQ(w.numbers->LiveCount(), 1);
}

TEST(DamageNumbers, SwitchedOffNoneShowAndACrowdKeepsToTheCapOnAPool) {
    NumbersWorld w;
    DamageNumbers::SetEnabled(false);
    w.enemy->TakeDamage(5.0f);
    EXPECT_EQ(w.numbers->LiveCount(), 0);
    // Switched off, a hit must not even create a label to hide.
    EXPECT_EQ(w.Pooled(), 0);

    DamageNumbers::SetEnabled(true);
    // The first round fills the pool; only the second, begun once the labels have expired, can
    // show that they are taken again. The 200 spawns are meant to overrun the cap.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 200; ++i) w.numbers->Spawn({static_cast<float>(i), 0.0f, 0.0f}, 3.0f);
        EXPECT_EQ(w.numbers->LiveCount(), DamageNumbers::MaxLive);
        EXPECT_EQ(w.Pooled(), DamageNumbers::MaxLive) << "labels are made anew instead of reused";
        // The newest stay: the last one spawned is the last live one.
        EXPECT_NEAR(w.numbers->LiveLabel(DamageNumbers::MaxLive - 1)->GetTransform().Position().x, 199.0f, 0.3f);
        w.world.StepSeconds(DamageNumbers::Life + 0.05);
        EXPECT_EQ(w.numbers->LiveCount(), 0);
    }
}

/// Per frame of the fight scene: the kills, the hero's health and every enemy's health.
std::vector<std::vector<float>> FightTrace(bool withReadout, int frames, std::vector<int>* killingBlows = nullptr,
                                           std::vector<std::string>* firstLabel = nullptr) {
    // Both runs use the same seed, scene and frame duration, so the readout is the one intended
    // difference between them.
    test::TestWorld world(1);
    world.LoadScene(12, content::BuildFightScene, "fight");
    if (!withReadout) Destroy(DamageNumbers::Instance().GetGameObject());
    std::vector<std::vector<float>> trace;
    for (int f = 0; f < frames; ++f) {
        world.Step();
        // Column 0 is the kill count, which the test searches for the first kill. A row's length
        // follows the number of enemies, so comparing rows also catches an enemy that appears or
        // goes at a different frame.
        std::vector<float> row{static_cast<float>(EnemySpawner::Instance().KilledCount()),
                               Player::Instance().Stats()->CurrentHealth()};
        for (const EnemyBase* e : world.GetScene().FindObjectsOfType<EnemyBase>()) row.push_back(e->CurrentHp());
        trace.push_back(std::move(row));
        // The readout can be asked only in the run that kept it.
        if (withReadout && killingBlows) {
            DamageNumbers& numbers = DamageNumbers::Instance();
            killingBlows->push_back(numbers.KillingBlows());
            // Taken once, on the first frame with a live label. The hero's damage is read on that
            // same frame, so a later change to it cannot spoil the comparison, and is rounded to a
            // whole number like the label's text.
            if (firstLabel && firstLabel->empty() && numbers.LiveCount() > 0) {
                firstLabel->push_back(numbers.LiveLabel(0)->Value());
                firstLabel->push_back(std::to_string(std::lround(Player::Instance().AttackModule()->Damage())));
            }
        }
    }
    return trace;
}

// The hero's first kill in the fight scene (no minions yet): the blow's number shows his damage,
// the kill flashes the screen once, and the readout changes nothing of the fight frame by frame.
TEST(DamageNumbers, TheHerosKillingBlowFlashesOnceAndTheFightRunsAsWithout) {
    DamageNumbers::SetEnabled(true);
    const int frames = 60 * 20;
    std::vector<int> blows;
    std::vector<std::string> firstLabel;
    const auto with = FightTrace(true, frames, &blows, &firstLabel);
    int firstKill = -1;
    for (int f = 0; f < frames && firstKill < 0; ++f)
        if (with[static_cast<size_t>(f)][0] >= 1.0f) firstKill = f;
    ASSERT_GE(firstKill, 0) << "no kill in 20 s";
    EXPECT_EQ(blows[static_cast<size_t>(firstKill)], 1);
    // Still none on the frame before, which ties the flash to the very frame of the kill.
    EXPECT_EQ(blows[static_cast<size_t>(firstKill) - 1], 0);
    // Until the next kill it stays one.
    for (int f = firstKill; f < frames && with[static_cast<size_t>(f)][0] < 2.0f; ++f)
        ASSERT_EQ(blows[static_cast<size_t>(f)], 1) << "frame " << f;
    ASSERT_EQ(firstLabel.size(), 2u);
    EXPECT_EQ(firstLabel[0], firstLabel[1]) << "the first number is not the hero's damage";

    const auto without = FightTrace(false, frames);
    ASSERT_EQ(with.size(), without.size());
    // Floats are compared exactly: a readout that drew from the seeded generator or touched
    // anyone's health would shift a value. The assert stops at the first differing frame, the one
    // worth looking at.
    for (size_t f = 0; f < with.size(); ++f) ASSERT_EQ(with[f], without[f]) << "the fight differs at frame " << f;
}

// The lose window opens at the hero's death as before, but shows nothing on that frame and fades
// in over the fall.
TEST(LoseWindow, InvisibleAtTheDeathFrameAndFullyShownAfterItsFade) {
    test::TestWorld world;
    content::RegisterScenes(world.GetEngine());
    world.GetEngine().LoadNow(content::GameScene);
    world.Step(10);
    GameObject& window = *world.GetScene().Find("LooseWindow");
    UiFadeIn& fade = *window.GetComponent<UiFadeIn>();
    const std::vector<Image*> images = window.GetComponentsInChildren<Image>(true);
    const std::vector<Text*> texts = window.GetComponentsInChildren<Text>(true);
    // The alphas before the death are the fade's target. Images come first and texts second, the
    // same order as in the lambda below, since the two vectors are compared element by element.
    std::vector<float> own;
    for (Image* i : images) own.push_back(i->Color().a);
    for (Text* t : texts) own.push_back(t->Color().a);
    const auto alphas = [&] {
        std::vector<float> a;
        for (Image* i : images) a.push_back(i->Color().a);
        for (Text* t : texts) a.push_back(t->Color().a);
        return a;
    };

    Player::Instance().Stats()->TakeDamage(1e6f);
    world.Step();
    // The game is paused from here on, so the checks below also show that the fade keeps running
    // during a pause.
    ASSERT_TRUE(PauseManager::IsPaused);
    ASSERT_TRUE(window.ActiveInHierarchy()) << "the window opens at the death, as before";
    for (float a : alphas()) EXPECT_EQ(a, 0.0f);
    // 0.05 s is three frames. This wait ends just before the delay is over, and the next one ends
    // just after the fade has finished.
    world.StepSeconds(fade.Delay() - 0.05);
    for (float a : alphas()) EXPECT_EQ(a, 0.0f) << "shown before the fall";
    world.StepSeconds(0.05 + fade.Seconds() + 0.05);
    // Each element must return to its own alpha, so a half-transparent backdrop may not end up
    // opaque.
    EXPECT_EQ(alphas(), own);
    EXPECT_EQ(fade.Shown(), 1.0f);
    PauseManager::IsPaused = false;
}

}  // namespace
}  // namespace bc
