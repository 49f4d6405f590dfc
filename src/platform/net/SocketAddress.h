#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bc::net {

/// An IPv4 or IPv6 address with a port, as the socket layer takes it. The default is empty.
class SocketAddress {
public:
    SocketAddress();

    /// A numeric address ("127.0.0.1", "::1") and a port; empty when `text` is not numeric.
    /// Never looks anything up.
    static std::optional<SocketAddress> Parse(std::string_view text, uint16_t port);
    static SocketAddress LoopbackV4(uint16_t port);

    bool Empty() const { return _length == 0; }
    bool IsV6() const;
    bool IsLoopback() const;
    uint16_t Port() const;
    /// "127.0.0.1:123", "[::1]:123"; "" when empty.
    std::string ToString() const;
    bool operator==(const SocketAddress& other) const;

    // For the socket layer: the raw `sockaddr_storage` bytes and their used length.
    const void* Raw() const { return _storage; }
    void* RawMutable() { return _storage; }
    uint32_t Length() const { return _length; }
    void SetLength(uint32_t length) { _length = length; }

private:
    alignas(8) unsigned char _storage[128];
    uint32_t _length = 0;
};

}  // namespace bc::net
