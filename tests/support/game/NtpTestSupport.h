#pragma once

#include "platform/net/UdpSocket.h"
#include "services/NtpDate.h"
#include "support/platform/TestWorld.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bc::test {

/// What the loopback server does with one request.
struct NtpAnswer {
    std::vector<uint8_t> bytes;
    /// Sent from a second socket on another port, as a spoofer on the path would.
    bool fromOtherSocket = false;
    double delaySeconds = 0.0;
};

/// Builds a server reply to `request`: leap, version, mode, stratum, the request's transmit time
/// as origin, and the given transmit time stamp.
inline std::vector<uint8_t> NtpReply(std::span<const uint8_t> request, uint32_t seconds, uint32_t fraction,
                                     int leap = 0, int version = 4, int mode = 4, int stratum = 2) {
    std::vector<uint8_t> r(48, 0);
    r[0] = uint8_t(leap << 6 | version << 3 | mode);
    r[1] = uint8_t(stratum);
    if (request.size() >= 48)
        for (int i = 0; i < 8; ++i) r[24 + i] = request[40 + i];
    for (int i = 0; i < 4; ++i) {
        r[40 + i] = uint8_t(seconds >> (24 - 8 * i));
        r[44 + i] = uint8_t(fraction >> (24 - 8 * i));
    }
    return r;
}

/// A UDP server on 127.0.0.1 in its own thread, answering each request as `respond` says
/// (nothing when it returns empty). Stops, and waits for its thread, when destroyed.
class LoopbackNtpServer {
public:
    using Responder = std::function<std::optional<NtpAnswer>(std::span<const uint8_t> request, int index)>;

    explicit LoopbackNtpServer(Responder respond) : _respond(std::move(respond)) {
        _socket.Open(net::SocketAddress::LoopbackV4(0));
        _socket.Bind(net::SocketAddress::LoopbackV4(0));
        _other.Open(net::SocketAddress::LoopbackV4(0));
        _other.Bind(net::SocketAddress::LoopbackV4(0));
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackNtpServer() {
        _socket.Cancel();
        _thread.join();
    }
    uint16_t Port() const { return _socket.LocalAddress().Port(); }
    int RequestsSeen() const { return _seen.load(); }
    std::vector<std::vector<uint8_t>> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    void Serve() {
        // Bounded: at most 64 requests, each wait ended by the destructor's cancel.
        for (int index = 0; index < 64; ++index) {
            uint8_t buffer[512];
            size_t n = 0;
            net::SocketAddress from;
            if (_socket.Receive(buffer, n, 30.0, &from) != net::NetResult::Ok) return;
            const std::span<const uint8_t> request(buffer, n);
            {
                std::lock_guard lock(_mutex);
                _requests.emplace_back(request.begin(), request.end());
            }
            ++_seen;
            std::optional<NtpAnswer> answer = _respond(request, index);
            if (!answer) continue;
            if (answer->delaySeconds > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(answer->delaySeconds));
            (answer->fromOtherSocket ? _other : _socket).SendTo(answer->bytes, from);
        }
    }

    Responder _respond;
    net::UdpSocket _socket;
    net::UdpSocket _other;
    std::thread _thread;
    std::atomic<int> _seen{0};
    mutable std::mutex _mutex;
    std::vector<std::vector<uint8_t>> _requests;
};

/// Points the network clock at a loopback port for one test and puts the settings back after.
class NtpSettingsScope {
public:
    NtpSettingsScope(uint16_t port, float timeoutSeconds) : _saved(NtpDate::Settings()) {
        NtpSettings& s = NtpDate::Settings();
        s.servers.assign(7, "127.0.0.1");
        s.port = port;
        s.timeoutSeconds = timeoutSeconds;
        s.networkEnabled = true;
    }
    ~NtpSettingsScope() { NtpDate::Settings() = _saved; }

private:
    NtpSettings _saved;
};

/// Steps frames in real time (the clock's time-out is real time) until `done` or `maxSeconds`.
inline bool StepRealtimeUntil(TestWorld& world, const std::function<bool()>& done, double maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        world.Step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

inline void StepRealtime(TestWorld& world, double seconds) {
    StepRealtimeUntil(world, [] { return false; }, seconds);
}

}  // namespace bc::test
