/*
 * Resolves a host name into UDP socket addresses with getaddrinfo, keeping the resolver's order.
 */
#include "platform/net/NameLookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace bc::net {

std::vector<SocketAddress> LookupUdp(const std::string& host, uint16_t port, bool numericOnly) {
    std::vector<SocketAddress> out;
    if (host.empty()) return out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    // The port is passed as digits, so no service name is looked up; AI_ADDRCONFIG leaves out
    // address families the device has no address for.
    hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : AI_ADDRCONFIG);
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) return out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        // A longer address would overrun SocketAddress's 128-byte storage in the copy below.
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > 128) continue;
        SocketAddress address;
        std::memcpy(address.RawMutable(), a->ai_addr, a->ai_addrlen);
        address.SetLength(static_cast<uint32_t>(a->ai_addrlen));
        out.push_back(address);
    }
    ::freeaddrinfo(list);
    return out;
}

}  // namespace bc::net
