list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/net/DateTime.cpp
  src/platform/net/NameLookup.cpp
  src/platform/net/Reachability.cpp
  src/platform/net/SocketAddress.cpp
  src/platform/net/UdpSocket.cpp
)
