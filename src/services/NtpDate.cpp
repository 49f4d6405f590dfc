#include "services/NtpDate.h"

#include "platform/core/Time.h"
#include "platform/net/NameLookup.h"
#include "platform/net/UdpSocket.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace bc {

// What one request shares between the main thread and its own thread. The thread writes
// `recivedTimeData` and then clears `threadRunning` (release); the main thread reads the data only
// after it has seen the flag clear (acquire). The main thread abandons a request by cancelling its
// socket, which ends a waiting receive at once; the thread then ends on its own and the last
// owner frees the state, so a late answer has nowhere to go.
struct NtpDate::Request {
    std::string host;
    uint16_t port = 0;
    // Our random transmit time stamp; a genuine answer carries it back as its origin.
    uint64_t nonce = 0;
    double receiveLimitSeconds = 0.0;
    net::UdpSocket socket;
    std::atomic<bool> threadRunning{true};
    std::vector<uint8_t> recivedTimeData;
};

namespace {

// Longest a request's thread waits for its answer when nobody cancels it: past the main thread's
// time-out, so it never outlives its use by much.
constexpr double kReceiveSlackSeconds = 2.0;

uint64_t ReadBigEndian64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t RandomNonce() {
    std::random_device device;
    uint64_t v = 0;
    while (v == 0) v = (uint64_t(device()) << 32) ^ uint64_t(device());
    return v;
}

}  // namespace

const std::vector<std::string>& NtpDate::NTP_SERVERS() {
    static const std::vector<std::string> servers = {
        "time.google.com", "time.cloudflare.com", "time.apple.com", "time.windows.com",
        "pool.ntp.org",    "europe.pool.ntp.org", "ntp0.fau.de",
    };
    return servers;
}

NtpSettings& NtpDate::Settings() {
    static NtpSettings settings{NTP_SERVERS(), NTP_SERVER_PORT, NTP_TIMEOUT, false};
    return settings;
}

double NtpDate::GetSystemUptime() { return Time::RealtimeSinceStartup(); }

DateTime NtpDate::CurDate() const { return _ntpDate.AddSeconds(GetSystemUptime() - _updateTime); }

bool NtpDate::IsTimeSynced() {
    if (!_isTimeSynced) Reset();
    return _isTimeSynced;
}

void NtpDate::SetIsTimeSynced(bool value) {
    if (value == _isTimeSynced) return;
    _isTimeSynced = value;
    if (IsTimeSynced()) OnTimeInitialized.Invoke();
}

void NtpDate::SetTime(DateTime time) {
    _ntpDate = time;
    _updateTime = GetSystemUptime();
}

std::string NtpDate::RequestServer() const {
    return _request && _request->threadRunning.load(std::memory_order_acquire) ? _request->host : std::string();
}

void NtpDate::Awake() {
    NTP_SERVER_ID = 0;
    if (!_request) RefreshNetworkTimeAsync();
}

void NtpDate::Reset() {
    ++NTP_SERVER_ID;
    const auto count = static_cast<int32_t>(Settings().servers.size());
    if (NTP_SERVER_ID < count) {
        // The field, not the property: the property would come back here.
        _isTimeSynced = false;
        Abandon();
        RefreshNetworkTimeAsync();
    } else {
        NTP_SERVER_ID = 0;
    }
}

void NtpDate::Abandon() {
    if (_request) _request->socket.Cancel();
    _request.reset();
    StopRoutine(_waitRoutine);
    _waitRoutine.Clear();
}

void NtpDate::Dispose() { Abandon(); }

void NtpDate::RefreshNetworkTimeAsync() {
    Abandon();
    const NtpSettings& settings = Settings();
    auto request = std::make_shared<Request>();
    if (NTP_SERVER_ID >= 0 && static_cast<size_t>(NTP_SERVER_ID) < settings.servers.size())
        request->host = settings.servers[static_cast<size_t>(NTP_SERVER_ID)];
    request->port = settings.port;
    request->nonce = RandomNonce();
    request->receiveLimitSeconds = double(settings.timeoutSeconds) + kReceiveSlackSeconds;
    _request = request;
    if (settings.networkEnabled && !request->host.empty()) {
        std::thread(RunRequest, request).detach();
    } else {
        request->threadRunning.store(false, std::memory_order_release);
    }
    _waitRoutine = StartRoutine(WaitForAnswer(request));
}

Routine NtpDate::WaitForAnswer(std::shared_ptr<Request> request) {
    const double started = GetSystemUptime();
    const double timeout = Settings().timeoutSeconds;
    // At least one frame, also when the request ended at once: the outcome is never announced
    // from inside the call that started it.
    do {
        co_await WaitFrame{};
    } while (request->threadRunning.load(std::memory_order_acquire) && GetSystemUptime() - started < timeout);
    if (request != _request) co_return;
    // From here on this routine is finishing: what the outcome starts (a new request through the
    // flag or a listener) must not stop it from under itself.
    _waitRoutine.Clear();

    std::optional<DateTime> answer;
    if (!request->threadRunning.load(std::memory_order_acquire)) answer = ReadReply(request->recivedTimeData, request->nonce);
    if (answer) {
        SetTime(*answer);
        _hasNetworkTime = true;
        if (_isTimeSynced) co_return;
        _isTimeSynced = true;
        OnTimeInitialized.Invoke();
        co_return;
    }
    // Given up or unusable: the thread, if still waiting, ends now.
    request->socket.Cancel();
    // A failure after a good answer keeps that answer running on; only a clock that never heard
    // from a server falls back to the device's time.
    if (!_hasNetworkTime) SetTime(DateTime::UtcNow());
    SetIsTimeSynced(false);
    OnTimeRequestError.Invoke();
}

void NtpDate::OnDestroy() { Abandon(); }

void NtpDate::OnApplicationPause(bool paused) {
    if (!paused) Reset();
}

void NtpDate::OnApplicationFocus(bool focused) {
    if (!focused) {
        _lostFocus = true;
    } else if (_lostFocus) {
        _lostFocus = false;
        Reset();
    }
}

void NtpDate::OnApplicationQuit() { Abandon(); }

DateTime NtpDate::FromNtpTimestamp(uint32_t seconds, uint32_t fraction) {
    // 1900-01-01 00:00:00 in Unix milliseconds.
    constexpr int64_t kNtpEpochUnixMs = -2208988800000;
    // The 32-bit seconds wrap on 2036-02-07; a value below 2^31 belongs to the next era.
    const double wholeSeconds = seconds < 0x80000000u ? double(seconds) + 4294967296.0 : double(seconds);
    return DateTime::FromUnixMilliseconds(kNtpEpochUnixMs).AddSeconds(wholeSeconds + fraction / 4294967295.0);
}

std::optional<DateTime> NtpDate::ReadReply(std::span<const uint8_t> reply, uint64_t nonce) {
    if (reply.size() < static_cast<size_t>(NTP_BUFFER_SIZE)) return std::nullopt;
    const uint8_t leap = reply[0] >> 6;
    const uint8_t version = (reply[0] >> 3) & 7;
    const uint8_t mode = reply[0] & 7;
    const uint8_t stratum = reply[1];
    // Stratum 0 is a "kiss" (go away, rate limited, ...), 16 and above unsynchronised.
    if (leap == 3 || (version != 3 && version != 4) || mode != 4 || stratum < 1 || stratum > 15) return std::nullopt;
    if (ReadBigEndian64(reply.data() + 24) != nonce) return std::nullopt;
    const uint32_t seconds = ReadBigEndian32(reply.data() + 40);
    const uint32_t fraction = ReadBigEndian32(reply.data() + 44);
    if (seconds == 0 && fraction == 0) return std::nullopt;
    return FromNtpTimestamp(seconds, fraction);
}

void NtpDate::RunRequest(const std::shared_ptr<Request>& request) {
    const std::vector<net::SocketAddress> addresses = net::LookupUdp(request->host, request->port);
    net::UdpSocket& socket = request->socket;
    if (!addresses.empty() && socket.Open(addresses.front()) && socket.Connect(addresses.front())) {
        uint8_t datagram[NtpDate::NTP_BUFFER_SIZE] = {};
        datagram[0] = NtpDate::NTP_HEADER;
        for (int i = 0; i < 8; ++i) datagram[40 + i] = uint8_t(request->nonce >> (56 - 8 * i));
        if (socket.Send(datagram)) {
            uint8_t answer[512];
            size_t received = 0;
            if (socket.Receive(answer, received, request->receiveLimitSeconds) == net::NetResult::Ok)
                request->recivedTimeData.assign(answer, answer + received);
        }
    }
    socket.Close();
    request->threadRunning.store(false, std::memory_order_release);
}

}  // namespace bc
