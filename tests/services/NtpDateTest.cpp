/*
 * Drives the network clock against a small UDP server inside the test process. A test chooses the
 * server's answers, points the settings at its port, creates a clock and steps the world in real
 * time until the clock reports success or an error. The order matters: the server must exist
 * before its port is read, and the settings must be in place before the clock is made. The fixture
 * counts both events, so a test can also show that one did not happen. The last test needs no
 * server and checks the timestamp decoding alone.
 */
#include "support/game/NtpTestSupport.h"

#include "platform/core/GameObject.h"
#include "services/NtpDate.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

using test::LoopbackNtpServer;
using test::NtpAnswer;
using test::NtpReply;
using test::NtpSettingsScope;
using test::StepRealtime;
using test::StepRealtimeUntil;

// Seconds from the NTP epoch, 1900-01-01, to the Unix epoch, 1970-01-01: 25567 days of 86400 s.
constexpr uint32_t kNtpUnixOffset = 2208988800u;

const DateTime kServerTime = *DateTime::FromCivil(2030, 6, 15, 12, 0, 0);
// The sum is 1907755200 + 2208988800 = 4116744000, which still fits in 32 bits. A server time
// after the rollover in 2036 would be cut by the cast.
uint32_t ServerSeconds() { return uint32_t(kServerTime.UnixMilliseconds() / 1000 + kNtpUnixOffset); }

std::optional<NtpAnswer> Good(std::span<const uint8_t> request) {
    return NtpAnswer{NtpReply(request, ServerSeconds(), 0)};
}

// The handlers made here capture the fixture and add to its counters, which run on until a test
// sets them back.
class NtpDateTest : public ::testing::Test {
protected:
    NtpDate& Make() {
        // The handlers are added before the world is stepped again, so an outcome reported on the
        // next frame is not missed. A second call replaces the pointer but does not destroy the
        // earlier clock.
        clock = &world.Create("Clock").AddComponent<NtpDate>();
        clock->OnTimeInitialized.Add([this] { ++initialized; });
        clock->OnTimeRequestError.Add([this] { ++errors; });
        return *clock;
    }
    // Waits for at least these counts, so callers that need an exact number check it afterwards.
    bool WaitForOutcome(int initializedWanted, int errorsWanted, double maxSeconds = 2.0) {
        return StepRealtimeUntil(
            world, [&] { return initialized >= initializedWanted && errors >= errorsWanted; }, maxSeconds);
    }
    // How far the clock's time is from `expected` (the clock runs on in real time meanwhile).
    double SecondsAfter(DateTime expected) const { return double((clock->CurDate() - expected).count()) / 1000.0; }

    test::TestWorld world;
    NtpDate* clock = nullptr;
    int initialized = 0;
    int errors = 0;
};

TEST_F(NtpDateTest, AGoodReplySyncsTheClock) {
    LoopbackNtpServer server([](std::span<const uint8_t> request, int) { return Good(request); });
    NtpSettingsScope settings(server.Port(), 1.0f);
    Make();
    ASSERT_TRUE(WaitForOutcome(1, 0));
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(clock->TimeSyncedFlag());
    EXPECT_TRUE(clock->HasNetworkTime());
    // The reply carries a zero fraction and the clock runs on from it, so the difference starts at
    // about 0 and grows with real time.
    const double after = SecondsAfter(kServerTime);
    EXPECT_GE(after, 0.0);
    EXPECT_LT(after, 1.0);

    // A client-mode version-4 request of 48 bytes, its transmit field a random value.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), 48u);
    // 35 is binary 00 100 011: leap indicator 0, version 4, mode 3 (client).
    EXPECT_EQ(requests[0][0], 35);
    // Bytes 40 to 47 hold the transmit timestamp; a reply has to return them as its origin.
    EXPECT_NE(std::vector<uint8_t>(requests[0].begin() + 40, requests[0].end()), std::vector<uint8_t>(8, 0));

    // A later answer only refreshes the time: no second notification.
    clock->RefreshNetworkTimeAsync();
    // An empty request server means that no request is under way, so both the sending and the
    // handling of the answer are covered.
    StepRealtimeUntil(world, [&] { return server.RequestsSeen() == 2 && clock->RequestServer().empty(); }, 2.0);
    StepRealtime(world, 0.1);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(errors, 0);
}

struct BadReply {
    const char* name;
    std::function<NtpAnswer(std::span<const uint8_t>)> make;
};

TEST_F(NtpDateTest, EveryBadReplyFailsAndKeepsTheLastGoodTime) {
    // The bad replies carry a time 1000 s later, apart from the zero one. Were one accepted, the
    // clock would jump far beyond the 2 s allowed at the end of each case.
    const uint32_t s = ServerSeconds();
    const std::vector<BadReply> cases = {
        {"wrong origin",
         [s](std::span<const uint8_t> r) {
             NtpAnswer a{NtpReply(r, s + 1000, 0)};
             // Bytes 24 to 31 are the origin timestamp, so changing the last one breaks the match
             // with the request.
             a.bytes[31] ^= 0xff;
             return a;
         }},
        {"wrong source", [s](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, s + 1000, 0), true}; }},
        {"short",
         [s](std::span<const uint8_t> r) {
             NtpAnswer a{NtpReply(r, s + 1000, 0)};
             // One byte less than the 48 of an NTP header.
             a.bytes.resize(47);
             return a;
         }},
        {"mode 3", [s](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, s + 1000, 0, 0, 4, 3)}; }},
        {"kiss (stratum 0)", [s](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, s + 1000, 0, 0, 4, 4, 0)}; }},
        {"stratum 16", [s](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, s + 1000, 0, 0, 4, 4, 16)}; }},
        {"leap indicator 3", [s](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, s + 1000, 0, 3)}; }},
        {"zero transmit", [](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, 0, 0)}; }},
        {"version 2", [s](std::span<const uint8_t> r) { return NtpAnswer{NtpReply(r, s + 1000, 0, 0, 2)}; }},
    };
    for (const BadReply& bad : cases) {
        SCOPED_TRACE(bad.name);
        // The first request is answered well, the second badly.
        LoopbackNtpServer server([&](std::span<const uint8_t> request, int index) -> std::optional<NtpAnswer> {
            return index == 0 ? NtpAnswer{NtpReply(request, s, 0)} : bad.make(request);
        });
        NtpSettingsScope settings(server.Port(), 0.4f);
        // Counts left from the case before would satisfy the waits at once.
        initialized = errors = 0;
        Make();
        ASSERT_TRUE(WaitForOutcome(1, 0));
        // Starts a new request and drops the synced flag but keeps the network time. The wait is
        // for one error on top of the earlier success.
        clock->Reset();
        ASSERT_TRUE(WaitForOutcome(1, 1));
        EXPECT_EQ(initialized, 1);
        EXPECT_FALSE(clock->TimeSyncedFlag());
        EXPECT_TRUE(clock->HasNetworkTime());
        // Still the good time running on, not the bad reply's nor the device's.
        const double after = SecondsAfter(kServerTime);
        EXPECT_GE(after, 0.0);
        // Leaves room for a request that fails only after its whole 0.4 s timeout.
        EXPECT_LT(after, 2.0);
        // The clock goes before the server and the settings, which end with this pass of the loop,
        // and the next case starts without it.
        world.GetScene().Destroy(clock->GetGameObject());
        world.Step();
    }
}

TEST_F(NtpDateTest, ASilentServerFailsAfterThreeSeconds) {
    LoopbackNtpServer server([](std::span<const uint8_t>, int) { return std::nullopt; });
    NtpSettingsScope settings(server.Port(), NtpDate::NTP_TIMEOUT);
    // Taken before the clock is made, so the measured wait covers the full timeout.
    const double start = NtpDate::GetSystemUptime();
    Make();
    // The usual limit of 2 s would end before the timeout does.
    ASSERT_TRUE(WaitForOutcome(0, 1, 5.0));
    const double waited = NtpDate::GetSystemUptime() - start;
    EXPECT_GE(waited, 3.0);
    EXPECT_LT(waited, 4.5);
    EXPECT_EQ(server.RequestsSeen(), 1);
    // Never synced: the clock shows the device's time.
    EXPECT_LT(std::abs((clock->CurDate() - DateTime::UtcNow()).count()), 1000);
}

TEST_F(NtpDateTest, AReplyAfterTheGiveUpIsIgnored) {
    LoopbackNtpServer server([](std::span<const uint8_t> request, int) {
        NtpAnswer a{NtpReply(request, ServerSeconds(), 0)};
        // Twice the 0.25 s timeout, so the clock has given up when the answer comes. The 0.6 s
        // stepped after the error outlasts the remaining delay.
        a.delaySeconds = 0.5;
        return std::optional(a);
    });
    NtpSettingsScope settings(server.Port(), 0.25f);
    Make();
    ASSERT_TRUE(WaitForOutcome(0, 1));
    StepRealtime(world, 0.6);
    EXPECT_EQ(initialized, 0);
    EXPECT_FALSE(clock->TimeSyncedFlag());
    EXPECT_FALSE(clock->HasNetworkTime());
}

TEST_F(NtpDateTest, SevenResetsAskServersOneToSixThenWrapWithoutAsking) {
    LoopbackNtpServer server([](std::span<const uint8_t>, int) { return std::nullopt; });
    // Long enough that no unanswered request times out during the test, which is why the error
    // count stays 0.
    NtpSettingsScope settings(server.Port(), 30.0f);
    Make();
    ASSERT_TRUE(StepRealtimeUntil(world, [&] { return server.RequestsSeen() == 1; }, 2.0));
    // The clock's own first request is number 1, so after reset i the server has seen i + 1, and 7
    // after the sixth.
    for (int i = 1; i <= 6; ++i) {
        clock->Reset();
        EXPECT_EQ(clock->ServerId(), i);
        ASSERT_TRUE(StepRealtimeUntil(world, [&] { return server.RequestsSeen() == i + 1; }, 2.0)) << i;
    }
    clock->Reset();
    EXPECT_EQ(clock->ServerId(), 0);
    // Gives an unwanted eighth request time to show up.
    StepRealtime(world, 0.2);
    EXPECT_EQ(server.RequestsSeen(), 7);
    // The sixth request goes on.
    EXPECT_FALSE(clock->RequestServer().empty());
    EXPECT_EQ(errors, 0);
}

TEST_F(NtpDateTest, WithoutNetworkARequestFailsOnTheNextFrameAndUsesTheDeviceTime) {
    // No settings scope is opened here, so the test depends on the network being off by default.
    ASSERT_FALSE(NtpDate::Settings().networkEnabled);
    Make();
    // The failure is not reported while the clock is being made, which leaves time to add
    // handlers.
    EXPECT_EQ(errors, 0);
    world.Step();
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(clock->TimeSyncedFlag());
    EXPECT_LT(std::abs((clock->CurDate() - DateTime::UtcNow()).count()), 1000);
}

// Seconds with the top bit set count from 1900, the rest from the rollover 2^32 s later. So
// 3976214400 - 2208988800 = 1767225600, the start of 2026, while 1000 lands 16 min 40 s after the
// rollover. The fraction is divided by 4294967295 and not 2^32, so its largest value makes a whole
// second.
TEST(NtpTimestamp, DecodesWithTheGivenDivisorAndAcrossThe2036Rollover) {
    struct Case {
        uint32_t seconds, fraction;
        const char* iso;
    };
    const Case cases[] = {
        {3976214400u, 0, "2026-01-01T00:00:00.000Z"},
        // 4294967295 / 4294967295: exactly one second more.
        {3976214400u, 0xffffffffu, "2026-01-01T00:00:01.000Z"},
        {3976214400u, 0x80000000u, "2026-01-01T00:00:00.500Z"},
        {0xffffffffu, 0, "2036-02-07T06:28:15.000Z"},
        // The next era starts at 2036-02-07 06:28:16.
        {0u, 0, "2036-02-07T06:28:16.000Z"},
        {1000u, 0, "2036-02-07T06:44:56.000Z"},
        {0x80000000u, 0, "1968-01-20T03:14:08.000Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(NtpDate::FromNtpTimestamp(c.seconds, c.fraction).ToIsoString(), c.iso);
}

}  // namespace
}  // namespace bc
