#pragma once

#include "platform/net/SocketAddress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bc::net {

/// The addresses of `host` for UDP on `port`, in the order the system prefers; empty when the
/// name is unknown or the lookup failed. Blocks while the system's resolver works (it may ask a
/// name server): call it off the main thread. `numericOnly` accepts only numeric addresses and
/// never asks anyone.
std::vector<SocketAddress> LookupUdp(const std::string& host, uint16_t port, bool numericOnly = false);

}  // namespace bc::net
