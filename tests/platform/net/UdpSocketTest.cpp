/*
 * Exercises UDP sockets over the loopback interface, along with the numeric address parsing they
 * rely on. The socket tests bind to ports chosen by the system, exchange datagrams, and check how
 * a waiting Receive ends: with data, by timeout, or by Cancel from another thread. Cancel is final
 * for a socket, so each test makes its own.
 */
#include "platform/net/NameLookup.h"
#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace bc::net {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A socket bound to a free port of 127.0.0.1.
void BindLoopback(UdpSocket& socket) {
    // Port 0 lets the system pick a free port, which LocalAddress reports after Bind. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(socket.Open(SocketAddress::LoopbackV4(0)));
    ASSERT_TRUE(socket.Bind(SocketAddress::LoopbackV4(0)));
    ASSERT_NE(socket.LocalAddress().Port(), 0);
}

TEST(UdpSocket, ConnectedPairExchangesDatagramsAndIgnoresStrangers) {
    UdpSocket server, client, stranger;
    BindLoopback(server);
    BindLoopback(stranger);
    ASSERT_TRUE(client.Open(server.LocalAddress()));
    // The client is never bound explicitly; connecting gives it the local address that the server
    // sees as the sender below.
    ASSERT_TRUE(client.Connect(server.LocalAddress()));

    const uint8_t hello[] = {1, 2, 3};
    ASSERT_TRUE(client.Send(hello));
    uint8_t buffer[16];
    size_t n = 0;
    SocketAddress from;
    ASSERT_EQ(server.Receive(buffer, n, 2.0, &from), NetResult::Ok);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(from, client.LocalAddress());
    EXPECT_TRUE(from.IsLoopback());

    // The connected client takes only its peer's datagrams: the stranger's never arrives.
    const uint8_t reply[] = {9, 9};
    // The stranger sends first and sends two bytes, so receiving three shows that its datagram was
    // passed over. The short wait at the end shows that it was not merely queued behind the other.
    ASSERT_TRUE(stranger.SendTo(reply, client.LocalAddress()));
    ASSERT_TRUE(server.SendTo(hello, client.LocalAddress()));
    ASSERT_EQ(client.Receive(buffer, n, 2.0), NetResult::Ok);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(client.Receive(buffer, n, 0.05), NetResult::TimedOut);
}

TEST(UdpSocket, CancelFromAnotherThreadEndsAWaitingReceive) {
    UdpSocket socket;
    BindLoopback(socket);
    const Clock::time_point start = Clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        socket.Cancel();
    });
    uint8_t buffer[16];
    size_t n = 0;
    // The 10 second timeout is far above the 2 second bound checked below, so a Receive that
    // ignored Cancel could not pass.
    EXPECT_EQ(socket.Receive(buffer, n, 10.0), NetResult::Cancelled);
    // The thread uses the local socket by reference and must be joined before either is destroyed.
    canceller.join();
    EXPECT_LT(SecondsSince(start), 2.0);
    // For good: every later call refuses.
    EXPECT_EQ(socket.Receive(buffer, n, 10.0), NetResult::Cancelled);
    EXPECT_FALSE(socket.SendTo(buffer, SocketAddress::LoopbackV4(9)));
}

TEST(UdpSocket, CancelBeforeOpenRefusesTheOpen) {
    UdpSocket socket;
    socket.Cancel();
    EXPECT_FALSE(socket.Open(SocketAddress::LoopbackV4(0)));
}

TEST(UdpSocket, ReceiveTimesOut) {
    UdpSocket socket;
    BindLoopback(socket);
    uint8_t buffer[4];
    // A nonzero start value shows that a timed-out Receive sets the size to 0 itself.
    size_t n = 7;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(socket.Receive(buffer, n, 0.1), NetResult::TimedOut);
    EXPECT_EQ(n, 0u);
    // Slightly less than the 0.1 asked for, to allow for timer granularity.
    EXPECT_GE(SecondsSince(start), 0.09);
}

TEST(NameLookup, NumericAddressesOnly) {
    // With the last argument true, a host name or an empty string gives an empty list, while a
    // numeric address gives an entry carrying the port.
    const auto v4 = LookupUdp("127.0.0.1", 123, true);
    ASSERT_FALSE(v4.empty());
    EXPECT_EQ(v4.front().ToString(), "127.0.0.1:123");
    const auto v6 = LookupUdp("::1", 4123, true);
    ASSERT_FALSE(v6.empty());
    EXPECT_EQ(v6.front().ToString(), "[::1]:4123");
    // Names are refused without asking anybody.
    EXPECT_TRUE(LookupUdp("time.example", 123, true).empty());
    EXPECT_TRUE(LookupUdp("", 123, true).empty());
}

TEST(SocketAddress, ParseIsNumericOnly) {
    EXPECT_FALSE(SocketAddress::Parse("localhost", 1));
    EXPECT_FALSE(SocketAddress::Parse("256.1.1.1", 1));
    EXPECT_TRUE(SocketAddress::Parse("::1", 1)->IsLoopback());
    // The whole 127.x.x.x range counts as loopback, not just 127.0.0.1.
    EXPECT_TRUE(SocketAddress::Parse("127.3.4.5", 1)->IsLoopback());
    EXPECT_FALSE(SocketAddress::Parse("10.0.0.1", 1)->IsLoopback());
}

}  // namespace
}  // namespace bc::net
