#pragma once

#include "platform/net/SocketAddress.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace bc::net {

/// How a socket call ended.
enum class NetResult { Ok, TimedOut, Cancelled, Failed };

/// A UDP socket over POSIX. One thread uses it at a time, except `Cancel`, which any thread may
/// call at any moment (also before `Open` or after `Close`): it ends a `Receive` that is waiting
/// and makes every later call fail with `Cancelled`. The socket is closed by the thread using it
/// (or the destructor), never from under a waiting call.
class UdpSocket {
public:
    UdpSocket();
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    /// A socket of the family of `like` (IPv4 or IPv6). False when it could not be made.
    bool Open(const SocketAddress& like);
    bool Bind(const SocketAddress& local);
    /// Fixes the peer: `Send` goes there, and the system drops datagrams from anyone else.
    bool Connect(const SocketAddress& peer);
    /// One datagram to the connected peer; true only when all of it was sent.
    bool Send(std::span<const uint8_t> data);
    bool SendTo(std::span<const uint8_t> data, const SocketAddress& to);
    /// Waits up to `timeoutSeconds` for one datagram; a longer one is cut to `buffer`'s size.
    /// `received` is its length (0 unless Ok); `from`, when given, its sender.
    NetResult Receive(std::span<uint8_t> buffer, size_t& received, double timeoutSeconds, SocketAddress* from = nullptr);
    /// Any thread: ends a waiting `Receive` with `Cancelled`, now and for every later call.
    void Cancel();
    bool Cancelled() const { return _cancelled.load(std::memory_order_acquire); }
    SocketAddress LocalAddress() const;
    bool IsOpen() const { return _fd >= 0; }
    void Close();

private:
    bool Usable() const { return _fd >= 0 && !Cancelled(); }

    int _fd = -1;
    // The wake-up pipe `Cancel` writes to; a waiting Receive polls it beside the socket.
    int _wake[2] = {-1, -1};
    std::atomic<bool> _cancelled{false};
};

}  // namespace bc::net
