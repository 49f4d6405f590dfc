/*
 * Keeps an IPv4 or IPv6 socket address as raw bytes plus a used length, and reads them back
 * through the matching sockaddr type. A length of zero means empty, and the accessors test it
 * before they look at the bytes. Otherwise the family stored in the bytes decides which layout
 * applies.
 */
#include "platform/net/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace bc::net {

// Socket calls write addresses straight into `_storage`, so it must hold the largest kind the
// system has.
static_assert(sizeof(sockaddr_storage) <= 128);

SocketAddress::SocketAddress() { std::memset(_storage, 0, sizeof(_storage)); }

std::optional<SocketAddress> SocketAddress::Parse(std::string_view text, uint16_t port) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string host(text);
    SocketAddress a;
    auto* v4 = reinterpret_cast<sockaddr_in*>(a._storage);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        // The length is set only after a successful conversion, as it is what makes the address
        // non-empty.
        a._length = sizeof(sockaddr_in);
        return a;
    }
    SocketAddress b;
    auto* v6 = reinterpret_cast<sockaddr_in6*>(b._storage);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        b._length = sizeof(sockaddr_in6);
        return b;
    }
    return std::nullopt;
}

SocketAddress SocketAddress::LoopbackV4(uint16_t port) { return *Parse("127.0.0.1", port); }

bool SocketAddress::IsV6() const {
    return _length && reinterpret_cast<const sockaddr*>(_storage)->sa_family == AF_INET6;
}

bool SocketAddress::IsLoopback() const {
    if (!_length) return false;
    if (IsV6()) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(_storage);
        // A dual-stack socket can show an IPv4 peer as an IPv4-mapped IPv6 address, so the
        // embedded first byte is checked as well.
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) return true;
        // ::ffff:127.x.x.x
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(_storage);
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
}

uint16_t SocketAddress::Port() const {
    if (!_length) return 0;
    if (IsV6()) return ntohs(reinterpret_cast<const sockaddr_in6*>(_storage)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(_storage)->sin_port);
}

std::string SocketAddress::ToString() const {
    if (!_length) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (IsV6()) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(_storage)->sin6_addr, text, sizeof(text));
        // Brackets keep the colons of the address apart from the one before the port.
        return "[" + std::string(text) + "]:" + std::to_string(Port());
    }
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(_storage)->sin_addr, text, sizeof(text));
    return std::string(text) + ":" + std::to_string(Port());
}

// Compares family, port and address instead of raw bytes, so padding has no say. An IPv4 address
// and its IPv4-mapped IPv6 form are different.
bool SocketAddress::operator==(const SocketAddress& other) const {
    if (_length != other._length) return false;
    if (!_length) return true;
    if (IsV6() != other.IsV6()) return false;
    if (IsV6()) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(_storage);
        const auto* b = reinterpret_cast<const sockaddr_in6*>(other._storage);
        return a->sin6_port == b->sin6_port && std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof(in6_addr)) == 0;
    }
    const auto* a = reinterpret_cast<const sockaddr_in*>(_storage);
    const auto* b = reinterpret_cast<const sockaddr_in*>(other._storage);
    return a->sin_port == b->sin_port && a->sin_addr.s_addr == b->sin_addr.s_addr;
}

}  // namespace bc::net
