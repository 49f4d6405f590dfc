/*
 * Exercises components that act when a scene starts: the event reporter that outlives scene loads
 * and writes one JSON object per line, and two initializers that run feedback players and a
 * progress bar again on enable. The events file and the storage location are process-wide, so the
 * tests that set them reset them before they end. Those tests write through the reporter first,
 * then read the file back with a JSON parser and compare fields.
 */
#include "support/platform/TestWorld.h"

#include "content/Levels.h"
#include "content/Scenes.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PersistentData.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/ProgressBar.h"
#include "services/FeedBackAutoInitializer.h"
#include "services/GAInstance.h"
#include "services/ProgressBarAutoSerializer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace bc {
namespace {

TEST(GAInstance, TheFirstIsKeptAcrossLoadsAndEveryLaterOneGoesWithItsObject) {
    test::TempFolder folder;
    test::TestWorld world;
    auto build = [](Scene& scene) {
        scene.CreateObject("Analytics").AddComponent<GAInstance>();
        scene.CreateObject("Level");
    };
    world.LoadScene(1, build, "game");
    GAInstance* first = GAInstance::Instance();
    ASSERT_NE(first, nullptr);
    // Every pass builds another Analytics object with its own GAInstance beside the surviving one,
    // so three duplicates have to disappear.
    for (int reload = 0; reload < 3; ++reload) {
        world.LoadScene(1, build, "game");
        world.Step();
    }
    EXPECT_EQ(GAInstance::Instance(), first);
    EXPECT_EQ(world.GetScene().FindObjectsOfType<GAInstance>(true).size(), 1u);
    // Counting the component alone would miss a duplicate that removed itself but left its empty
    // object behind, so the root objects are counted by name too.
    size_t analyticsObjects = 0;
    for (GameObject* root : world.GetScene().Roots()) analyticsObjects += root->Name() == "Analytics";
    EXPECT_EQ(analyticsObjects, 1u);
}

TEST(GAInstance, EventsAreWrittenAsJsonLinesAndOnlyThere) {
    test::TempFolder folder;
    // Has to come before the SetInt calls, so that the scores are stored in the temp folder.
    SaveStore::SetStorageLocation(folder.Path());
    Preferences::SetInt("Scores", 12);
    Preferences::SetInt("TotalScores", 340);
    test::TestWorld world;
    GAInstance& ga = world.Create("Analytics").AddComponent<GAInstance>();
    ga.LevelCompleteEvent(1, 3.5f);  // writes nothing without a file
    const std::string path = folder / "events.jsonl";
    ASSERT_TRUE(GAInstance::SetEventsFile(path));
    ga.LevelStartedEvent(2, 5);
    // The reason holds quotes and a line break on purpose: written unescaped, the break would
    // split the record for getline and the quotes would fail the parse.
    ga.LevelFailEvent(2, 61.25f, "hero \"died\"\n");
    ga.LevelCompleteEvent(3, 90.0f);
    GAInstance::SetEventsFile("");
    // A path inside a folder that was never created is reported through the return value.
    EXPECT_FALSE(GAInstance::SetEventsFile(folder / "missing/events.jsonl"));
    SaveStore::SetStorageLocation("");

    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Three events give four lines, because LevelComplete is followed by a ScoresCount line with
    // the stored 12 and 340.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "LevelStarted");
    EXPECT_EQ(lines[0]["totalLevel"], 5);
    EXPECT_EQ(lines[1]["reason"], "hero \"died\"\n");
    // 61.25 is exact in binary, so it can be compared for equality after the trip through text.
    EXPECT_EQ(lines[1]["sessionCountSec"], 61.25);
    EXPECT_EQ(lines[2]["event"], "LevelComplete");
    EXPECT_EQ(lines[3]["event"], "ScoresCount");
    EXPECT_EQ(lines[3]["Scores"], 12);
    EXPECT_EQ(lines[3]["TotalScores"], 340);
}

TEST(GAInstance, TheGameReportsAFightLevelStartedAndFailed) {
    test::TempFolder folder;
    SetPersistentDataPath(folder.Path());
    SaveStore::SetStorageLocation(folder.Path());
    const std::string path = folder / "events.jsonl";
    ASSERT_TRUE(GAInstance::SetEventsFile(path));
    {
        // The world ends with this block while the events file is still set, so an event sent
        // during teardown would also be caught by the count of two below.
        test::TestWorld world;
        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(content::GameScene);
        world.Step();
        ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
        world.StepSeconds(2.0);
        PlayerStats& stats = *Player::Instance().Stats();
        // Twice the full health, so a single hit is enough to kill.
        stats.TakeDamage(stats.MaxHealth() * 2.0f);
        ASSERT_TRUE(stats.IsDead());
    }
    GAInstance::SetEventsFile("");
    SetPersistentDataPath("");
    SaveStore::SetStorageLocation("");

    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "LevelStarted");
    EXPECT_EQ(lines[0]["currentLevel"], 1);
    EXPECT_GE(lines[0]["totalLevel"], 1);
    EXPECT_EQ(lines[1]["event"], "LevelFail");
    EXPECT_EQ(lines[1]["currentLevel"], 1);
    EXPECT_EQ(lines[1]["reason"], "hero died");
    // The two seconds stepped before the hit, with some slack for the frames around them.
    EXPECT_NEAR(lines[1]["sessionCountSec"].get<double>(), 2.0, 0.1);
}

TEST(StartupInitializers, RunOnEveryEnable) {
    test::TestWorld world;
    FeedbackPlayer* top = nullptr;
    FeedbackPlayer* nested = nullptr;
    ProgressBar* bar = nullptr;
    GameObject* root = nullptr;
    // Built as one batch, so the initializers first wake when the whole tree exists and the bar
    // has its values.
    world.Build([&](Scene& scene) {
        root = &scene.CreateObject("Root");
        top = &root->AddComponent<FeedbackPlayer>();
        GameObject& child = scene.CreateObject("Child", &root->GetTransform());
        // Two levels below the root, so a search of direct children alone would not reach it.
        nested = &scene.CreateObject("Grandchild", &child.GetTransform()).AddComponent<FeedbackPlayer>();
        bar = &root->AddComponent<ProgressBar>();
        bar->Set(0.0f, 10.0f, 14.0f);
        root->AddComponent<FeedBackAutoInitializer>();
        root->AddComponent<ProgressBarAutoSerializer>();
    });
    // Players may be initialized more than once at startup, so the count is kept as a baseline:
    // from 2, one disable and enable must give exactly 3.
    const int topAtStart = top->InitializationCount();
    const int nestedAtStart = nested->InitializationCount();
    EXPECT_GE(topAtStart, 1);
    EXPECT_GE(nestedAtStart, 1);
    EXPECT_EQ(bar->InitializationCount(), 1);
    EXPECT_EQ(bar->Value(), 10.0f);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(top->InitializationCount(), topAtStart + 1);
    EXPECT_EQ(nested->InitializationCount(), nestedAtStart + 1);
    EXPECT_EQ(bar->InitializationCount(), 2);
}

}  // namespace
}  // namespace bc
