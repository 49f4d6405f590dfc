/*
 * Owns one datagram descriptor and a pipe that serves to interrupt a Receive in progress. Open
 * comes first and picks the address family; Bind, Connect and the sends then use that descriptor.
 * Receive polls the socket together with the pipe's read end, and Cancel writes to the other end,
 * so a waiting thread need not sit out its timeout. Close releases the socket alone; the pipe
 * lasts until destruction.
 */
#include "platform/net/UdpSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace bc::net {

UdpSocket::UdpSocket() {
    // With both ends at -1, Open refuses, since a Receive could not be woken.
    if (::pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0) _wake[0] = _wake[1] = -1;
}

UdpSocket::~UdpSocket() {
    Close();
    for (int& fd : _wake)
        if (fd >= 0) ::close(fd);
}

bool UdpSocket::Open(const SocketAddress& like) {
    Close();
    if (Cancelled() || like.Empty() || _wake[0] < 0) return false;
    _fd = ::socket(like.IsV6() ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return _fd >= 0;
}

bool UdpSocket::Bind(const SocketAddress& local) {
    return Usable() && ::bind(_fd, static_cast<const sockaddr*>(local.Raw()), local.Length()) == 0;
}

bool UdpSocket::Connect(const SocketAddress& peer) {
    return Usable() && ::connect(_fd, static_cast<const sockaddr*>(peer.Raw()), peer.Length()) == 0;
}

bool UdpSocket::Send(std::span<const uint8_t> data) {
    if (!Usable()) return false;
    const ssize_t n = ::send(_fd, data.data(), data.size(), MSG_NOSIGNAL);
    return n >= 0 && static_cast<size_t>(n) == data.size();
}

bool UdpSocket::SendTo(std::span<const uint8_t> data, const SocketAddress& to) {
    if (!Usable()) return false;
    const ssize_t n =
        ::sendto(_fd, data.data(), data.size(), MSG_NOSIGNAL, static_cast<const sockaddr*>(to.Raw()), to.Length());
    return n >= 0 && static_cast<size_t>(n) == data.size();
}

NetResult UdpSocket::Receive(std::span<uint8_t> buffer, size_t& received, double timeoutSeconds, SocketAddress* from) {
    received = 0;
    if (Cancelled()) return NetResult::Cancelled;
    if (_fd < 0) return NetResult::Failed;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    for (;;) {
        // Rounded up, so a remainder of 0.4 ms still waits 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return NetResult::TimedOut;
        pollfd fds[2] = {{_fd, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        // Long waits go in slices of at most 60 s: 150 s becomes 60, 60 and 30, with the deadline
        // checked between them.
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 60'000)));
        if (Cancelled()) return NetResult::Cancelled;
        if (ready < 0) {
            if (errno == EINTR) continue;
            return NetResult::Failed;
        }
        if (ready == 0) continue;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL) && !(fds[0].revents & POLLIN)) {
            // A pending error (say an ICMP "port unreachable" on a connected socket): read it out.
            int error = 0;
            // Reading SO_ERROR clears it; left pending, it would end the next poll as well.
            socklen_t len = sizeof(error);
            ::getsockopt(_fd, SOL_SOCKET, SO_ERROR, &error, &len);
            return NetResult::Failed;
        }
        if (!(fds[0].revents & POLLIN)) continue;
        SocketAddress sender;
        socklen_t senderLength = 128;
        // Open leaves the socket blocking, and poll can announce a datagram that is then
        // discarded. MSG_DONTWAIT turns that into another round of the loop instead of a wait past
        // the deadline.
        const ssize_t n = ::recvfrom(_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     static_cast<sockaddr*>(sender.RawMutable()), &senderLength);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return NetResult::Failed;
        }
        sender.SetLength(senderLength);
        if (from) *from = sender;
        received = static_cast<size_t>(n);
        return NetResult::Ok;
    }
}

void UdpSocket::Cancel() {
    // The flag is set before the byte is written, so the woken Receive finds it; repeated calls
    // write nothing.
    if (_cancelled.exchange(true, std::memory_order_acq_rel)) return;
    if (_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(_wake[1], &byte, 1);
    }
}

SocketAddress UdpSocket::LocalAddress() const {
    SocketAddress a;
    if (_fd < 0) return a;
    socklen_t len = 128;
    if (::getsockname(_fd, static_cast<sockaddr*>(a.RawMutable()), &len) == 0) a.SetLength(len);
    return a;
}

void UdpSocket::Close() {
    if (_fd >= 0) ::close(_fd);
    // Keeps a second Close from closing a descriptor number since given to something else.
    _fd = -1;
}

}  // namespace bc::net
