#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/net/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bc {

/// Where and how the network clock asks; process-wide, read when a request starts.
struct NtpSettings {
    /// Tried in order; `NtpDate::NTP_SERVERS` unless changed.
    std::vector<std::string> servers;
    uint16_t port = 123;
    /// How long the main thread waits for an answer before it gives up.
    float timeoutSeconds = 3.0f;
    /// Off: no name lookup and no socket; every request fails on the next frame, as with no network.
    /// The windowed game turns it on; headless runs and tests leave it off unless a test points
    /// the servers at a loopback one.
    bool networkEnabled = false;
};

/// Asks public time servers for the current time (NTP version 4, client mode, over UDP) and
/// keeps a clock that runs on from the last answer. Each request runs on its own thread and owns
/// its own state; an abandoned request can neither answer nor block anything.
class NtpDate : public Component {
public:
    /// The default server list, in the order tried: four large providers' time services, then
    /// pool and university servers.
    static const std::vector<std::string>& NTP_SERVERS();
    static constexpr int32_t NTP_SERVER_PORT = 123;
    static constexpr int32_t NTP_BUFFER_SIZE = 48;
    /// Leap indicator 0, version 4, mode 3 (client).
    static constexpr int32_t NTP_HEADER = 35;
    static constexpr float NTP_TIMEOUT = 3.0f;

    static NtpSettings& Settings();

    /// Raised (on the main thread) when the clock becomes synchronised.
    Action<> OnTimeInitialized;
    /// Raised (on the main thread) when a request gives no usable answer.
    Action<> OnTimeRequestError;

    /// The last good time (UTC) run on by the real time since it was taken.
    DateTime CurDate() const;
    /// Reading it on an unsynchronised clock first moves on to the next server (`Reset`).
    bool IsTimeSynced();
    /// The flag itself, without the side effect of `IsTimeSynced`.
    bool TimeSyncedFlag() const { return _isTimeSynced; }
    /// Whether any server answered during this component's life: `CurDate` is network time then,
    /// also after a later failure.
    bool HasNetworkTime() const { return _hasNetworkTime; }
    int32_t ServerId() const { return NTP_SERVER_ID; }
    /// The server the request in flight asks; empty when none is in flight.
    std::string RequestServer() const;

    /// Abandons the request in flight, if any, and starts one to the current server.
    void RefreshNetworkTimeAsync();
    /// Moves on to the next server and asks it; after the last one wraps to 0 without asking.
    void Reset();
    void SetTime(DateTime time);
    /// Abandons the request in flight, if any.
    void Dispose();
    static double GetSystemUptime();

    /// The transmit time of `reply`, if it is an acceptable server answer to the request whose
    /// transmit field carried `nonce`: at least 48 bytes, mode 4, version 3 or 4, leap indicator
    /// not 3 (unsynchronised), stratum 1-15, a non-zero transmit time, and `nonce` as its origin.
    static std::optional<DateTime> ReadReply(std::span<const uint8_t> reply, uint64_t nonce);
    /// 1900-01-01 plus seconds + fraction / 4294967295; seconds below 2^31 count from the 2036 era.
    static DateTime FromNtpTimestamp(uint32_t seconds, uint32_t fraction);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    struct Request;

    // Runs on the request's own thread; touches nothing but `request`.
    static void RunRequest(const std::shared_ptr<Request>& request);
    void SetIsTimeSynced(bool value);
    void Abandon();
    Routine WaitForAnswer(std::shared_ptr<Request> request);

    int32_t NTP_SERVER_ID = 0;
    bool _isTimeSynced = false;
    bool _hasNetworkTime = false;
    bool _lostFocus = false;
    DateTime _ntpDate;
    double _updateTime = 0.0;
    std::shared_ptr<Request> _request;
    RoutineHandle _waitRoutine;
};

}  // namespace bc
