#include "support/game/NtpTestSupport.h"

#include "platform/core/GameObject.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/Text.h"
#include "services/NtpDate.h"
#include "services/TimeManager.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

using std::chrono::milliseconds;
using test::LoopbackNtpServer;
using test::NtpAnswer;
using test::NtpReply;

const DateTime kServerTime = *DateTime::FromCivil(2031, 4, 2, 8, 30, 0);

// A clock, a label and a time manager, built the way the game scene builds them; the
// preferences live in a fresh temp folder.
class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPersistentDataPath(folder.Path());
        SaveStore::SetStorageLocation(folder.Path());
    }
    void TearDown() override {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }
    void Build(bool reachable) {
        world.Build([&](Scene& scene) {
            label = &scene.CreateObject("TimeLabel").AddComponent<Text>();
            clock = &scene.CreateObject("Clock").AddComponent<NtpDate>();
            manager = &scene.CreateObject("TimeManager").AddComponent<TimeManager>();
            manager->Configure(clock, label);
            manager->SetReachabilityCheck([reachable] { return reachable; });
            manager->TimeIsSynced.Add([this] { ++synced; });
        });
    }
    static std::string Stored() { return Preferences::GetString("LastTime"); }

    test::TempFolder folder;
    test::TestWorld world;
    Text* label = nullptr;
    NtpDate* clock = nullptr;
    TimeManager* manager = nullptr;
    int synced = 0;
};

TEST_F(TimeManagerTest, LastTimeIsTheRunningNetworkTimeInUtcAndComesBackAsTheSpanOff) {
    const uint32_t seconds = uint32_t(kServerTime.UnixMilliseconds() / 1000 + 2208988800u);
    LoopbackNtpServer server([seconds](std::span<const uint8_t> request, int) {
        return std::optional(NtpAnswer{NtpReply(request, seconds, 0)});
    });
    test::NtpSettingsScope settings(server.Port(), 1.0f);
    Build(true);
    ASSERT_TRUE(test::StepRealtimeUntil(world, [&] { return synced > 0; }, 3.0));
    EXPECT_EQ(label->Value(), "TimeSynced");
    EXPECT_LT(std::abs((manager->CurrentDateTime() - kServerTime.ToLocalTime()).count()), 1000);

    // Enabled again: the handlers stay subscribed once.
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    clock->Reset();
    ASSERT_TRUE(test::StepRealtimeUntil(world, [&] { return synced > 1; }, 3.0));
    test::StepRealtime(world, 0.1);
    EXPECT_EQ(synced, 2);

    // Written at focus loss (and pause, and quit): the server's time, in UTC, not the local one.
    world.GetEngine().SendApplicationFocus(false);
    const std::optional<DateTime> stored = DateTime::Parse(Stored());
    ASSERT_TRUE(stored) << Stored();
    EXPECT_LT(std::abs((*stored - kServerTime).count()), 2000);
    EXPECT_LT(manager->CalcTimeWhileGameIsOff().count(), 2000);

    // Ninety minutes off, measured against the network time, not the device's.
    Preferences::SetString("LastTime", kServerTime.AddSeconds(-5400).ToString());
    const milliseconds off = manager->CalcTimeWhileGameIsOff();
    EXPECT_GE(off.count(), 5'400'000);
    EXPECT_LT(off.count(), 5'403'000);
}

TEST_F(TimeManagerTest, WithoutASyncNothingIsWrittenAndTheLabelSaysSo) {
    Build(false);
    world.Step(2);
    EXPECT_EQ(label->Value(), "TimeNotSynced. Using deviceTime");
    EXPECT_TRUE(manager->CurrentDateTime().IsZero());
    world.GetEngine().SendApplicationPause(true);
    world.GetEngine().Quit();
    EXPECT_FALSE(Preferences::HasKey("LastTime"));
    // Unreachable: no retries were started, the clock stays at its first server.
    world.StepSeconds(25.0);
    EXPECT_EQ(clock->ServerId(), 0);
}

TEST_F(TimeManagerTest, SpanIsZeroWhenNothingUsableIsStored) {
    Build(false);
    EXPECT_EQ(manager->CalcTimeWhileGameIsOff().count(), 0);  // first launch
    for (const std::string& stored : {DateTime::UtcNow().AddSeconds(86400).ToString(), std::string("yesterday"),
                                      std::string("13/45/2020 10:00:00")}) {
        Preferences::SetString("LastTime", stored);
        EXPECT_EQ(manager->CalcTimeWhileGameIsOff().count(), 0) << stored;
    }
    // Without network time the device's clock measures.
    Preferences::SetString("LastTime", DateTime::UtcNow().AddSeconds(-120).ToString());
    const milliseconds off = manager->CalcTimeWhileGameIsOff();
    EXPECT_GE(off.count(), 119'000);
    EXPECT_LT(off.count(), 122'000);
}

}  // namespace
}  // namespace bc
