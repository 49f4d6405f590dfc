/*
 * Checks three things on small hand-built scenes: how the shared ObjectsDestroyer instance is
 * found, replaced or created, how the player's counter texts follow his money and gems, and how a
 * body sinks and is destroyed after a delay. The timed tests step the world to moments just before
 * and just after each change, so the step lengths add up to one running clock. Ref handles are
 * used wherever an object may die during a test, because they turn false when it does.
 */
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

using namespace bc;

namespace {

/// Reads the ObjectsDestroyer instance in its Awake, before the destroyer's own creation step.
struct EarlyReader : Component {
    ObjectsDestroyer* seen = nullptr;
    void Awake() override { seen = &ObjectsDestroyer::Instance(); }
};

}  // namespace

TEST(Singleton, ReadBeforeItsOwnCreationStepFindsTheSceneObject) {
    test::TestWorld world;
    EarlyReader* reader = nullptr;
    ObjectsDestroyer* destroyer = nullptr;
    world.Build([&](Scene& s) {
        // The reader is created before the destroyer, so its Awake asks for the instance while the
        // destroyer has not registered itself yet.
        reader = &s.CreateObject("reader").AddComponent<EarlyReader>();
        destroyer = &s.CreateObject("destroyer").AddComponent<ObjectsDestroyer>();
    });
    EXPECT_EQ(reader->seen, destroyer);
    EXPECT_EQ(&ObjectsDestroyer::Instance(), destroyer);
}

TEST(Singleton, AfterReloadReturnsTheNewScenesInstance) {
    test::TestWorld world;
    world.LoadScene(1, [](Scene& s) { s.CreateObject("destroyer").AddComponent<ObjectsDestroyer>(); });
    Ref<ObjectsDestroyer> old(ObjectsDestroyer::Instance());
    SceneManager::LoadScene(1);
    // The old instance is checked only after a step, which gives the requested reload its chance
    // to take place.
    world.Step();
    EXPECT_FALSE(old);
    ObjectsDestroyer& fresh = ObjectsDestroyer::Instance();
    EXPECT_NE(&fresh, old.Get());
    EXPECT_EQ(fresh.GetGameObject().Name(), "destroyer");
}

TEST(Singleton, CreatedWhenAbsentAndLatestWins) {
    test::TestWorld world;
    // The scene has no destroyer yet, so this read creates one, and the second read below must
    // return that same object.
    ObjectsDestroyer& created = ObjectsDestroyer::Instance();
    EXPECT_EQ(world.GetScene().FindObjectsOfType<ObjectsDestroyer>().size(), 1u);
    EXPECT_EQ(&ObjectsDestroyer::Instance(), &created);
    // A later instance takes over the shared slot, while the earlier one stays alive in the scene.
    ObjectsDestroyer& second = world.Create("second").AddComponent<ObjectsDestroyer>();
    EXPECT_EQ(&ObjectsDestroyer::Instance(), &second);
    EXPECT_TRUE(created.IsAlive()) << "no duplicate is destroyed";
}

TEST(Player, CounterTextsFollowEveryWrite) {
    test::TestWorld world;
    Text* money = nullptr;
    Text* gems = nullptr;
    Player* player = nullptr;
    world.Build([&](Scene& s) {
        money = &s.CreateObject("money").AddComponent<Text>();
        gems = &s.CreateObject("gems").AddComponent<Text>();
        player = &s.CreateObject("hero").AddComponent<Player>();
        player->Configure({.moneyCountText = money, .gemCountText = gems, .money = 150.0f, .gems = 12.5f});
    });
    world.Step();
    EXPECT_EQ(money->Value(), "Money: 150");
    EXPECT_EQ(gems->Value(), "Gem: 12.5");

    // Whole values must print without a decimal part or an exponent, even at 16777216, which is 2
    // to the 24th, while 12.5 keeps its fraction.
    const std::pair<float, const char*> writes[] = {{0.0f, "Money: 0"},           {12.5f, "Money: 12.5"},
                                                    {100000.0f, "Money: 100000"}, {16777216.0f, "Money: 16777216"},
                                                    {151.0f, "Money: 151"}};
    for (auto [value, text] : writes) {
        player->SetMoneyCount(value);
        EXPECT_EQ(money->Value(), text);
    }
    money->SetText("scribbled");
    player->SetMoneyCount(151.0f);  // the same value again still rewrites the text
    EXPECT_EQ(money->Value(), "Money: 151");
    player->SetGemCount(200000.0f);
    EXPECT_EQ(gems->Value(), "Gem: 200000");
    player->SetGemCount(3.0f);
    EXPECT_EQ(gems->Value(), "Gem: 3");
    EXPECT_FLOAT_EQ(player->GemCount(), 3.0f);
}

TEST(ObjectsDestroyer, SinksFiveUnitsOverTenSecondsAfterTheDelayThenDestroys) {
    test::TestWorld world;
    GameObject& body = world.Create("body", {1, 2, 3});
    Ref<GameObject> ref(body);
    ObjectsDestroyer::Instance().DestroyThisObjectAfterDelay(body, 10.0f);
    world.StepSeconds(9.9);
    EXPECT_EQ(body.GetTransform().Position(), Vector3(1, 2, 3)) << "untouched during the delay";
    // The sink is 5.1 s into its 10 s here: out-quad gives 1 - 0.49 * 0.49, about 0.76, so he is
    // some 3.8 units down, near y = -1.8 and below the -0.5 limit.
    world.StepSeconds(5.2);  // 15.1 s: half the sink time, out-quad is past half way
    ASSERT_TRUE(ref);
    EXPECT_LT(body.GetTransform().Position().y, 2.0f - 2.5f);
    world.StepSeconds(4.7);  // 19.8 s
    EXPECT_TRUE(ref) << "destroyed only when the sink completes";
    // Delay and sink together take 20 s, so this step crosses the end.
    world.StepSeconds(0.3);  // 20.1 s
    EXPECT_FALSE(ref);
}

TEST(ObjectsDestroyer, BodyDestroyedDuringTheDelayIsLeftAlone) {
    test::TestWorld world;
    GameObject& body = world.Create("body");
    ObjectsDestroyer::Instance().DestroyThisObjectAfterDelay(body, 1.0f);
    // The body goes while the routine is still waiting, so no sink tween may be left behind after
    // the delay.
    Destroy(body);
    world.StepSeconds(2.0);  // the routine wakes to a dead ref and ends quietly
    EXPECT_EQ(world.GetEngine().Tweens().Count(), 0u);
}
