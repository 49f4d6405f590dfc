#pragma once

namespace bc::net {

/// Whether the device has a way out: a network interface that is up and running, is not the
/// loopback, and has an IPv4 or a routable IPv6 address. Sends nothing; like a phone's
/// reachability flag it can say yes while no server answers.
bool IsInternetReachable();

}  // namespace bc::net
