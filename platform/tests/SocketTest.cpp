/*
 * Drives the address helpers and the UDP and TCP sockets over the loopback interface. Ports are
 * picked by the system, so runs do not collide on fixed numbers. Reads return at once when nothing
 * has arrived, so the tests call WaitReadable before a read that must find something. The stream
 * tests play the server by hand on a raw descriptor, which lets them choose between an orderly
 * close and a reset.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "platform/net/StreamSocket.h"
#include "platform/net/UdpSocket.h"
#include "tests/support/LoopbackListener.h"

namespace {

using platform::net::Endpoint;
using platform::net::kLoopbackAddress;
using platform::net::StreamSocket;
using platform::net::UdpSocket;
using ReadStatus = StreamSocket::ReadStatus;

// Upper limit for a wait, not a delay: a wait ends as soon as the event arrives.
constexpr int kWaitMs = 5000;

TEST(EndpointTest, DottedQuadsOnly) {
  EXPECT_EQ(platform::net::ParseIpv4("127.0.0.1"), kLoopbackAddress);
  // The first part is the highest byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
  EXPECT_EQ(platform::net::ParseIpv4("192.168.1.20"), 0xC0A80114u);
  for (const char* text : {"", "localhost", "1.2.3", "1.2.3.256", " 1.2.3.4", "1.2.3.4 "}) {
    EXPECT_FALSE(platform::net::ParseIpv4(text)) << text;
  }
  EXPECT_EQ(platform::net::FormatIpv4(0xC0A80114u), "192.168.1.20");
  EXPECT_EQ((Endpoint{kLoopbackAddress, 30867}).ToString(), "127.0.0.1:30867");
}

TEST(UdpSocketTest, DatagramsCarryTheirSourceAndTellWhenCut) {
  // Port 0 asks the system for a free port; LocalEndpoint then tells which one it gave.
  auto a = UdpSocket::Open(0);
  auto b = UdpSocket::Open(0);
  ASSERT_TRUE(a && b);
  const Endpoint toB{kLoopbackAddress, b->LocalEndpoint().port};
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_FALSE(b->ReceiveFrom(buffer)) << "nothing waits: the read does not block";

  const std::vector<std::uint8_t> small{1, 2, 3};
  const std::vector<std::uint8_t> large(20, 9);
  ASSERT_EQ(a->SendTo(toB, small), 3);
  // 20 bytes are sent towards a buffer of 8. UDP drops what does not fit, so the receiver has to
  // flag the cut.
  ASSERT_EQ(a->SendTo(toB, large), 20);
  ASSERT_TRUE(b->WaitReadable(kWaitMs));
  auto first = b->ReceiveFrom(buffer);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 3u);
  EXPECT_FALSE(first->truncated);
  EXPECT_EQ(first->source, (Endpoint{kLoopbackAddress, a->LocalEndpoint().port}));
  ASSERT_TRUE(b->WaitReadable(kWaitMs));
  auto second = b->ReceiveFrom(buffer);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->truncated);
  // The size counts the 8 bytes stored, not the 20 sent.
  EXPECT_EQ(second->size, buffer.size());
}

TEST(UdpSocketTest, ATakenPortIsRefused) {
  auto first = UdpSocket::Open(0);
  ASSERT_TRUE(first);
  std::string error;
  EXPECT_FALSE(UdpSocket::Open(first->LocalEndpoint().port, false, &error));
  // The error text has to name the port, so that a user can tell which one is taken.
  EXPECT_NE(error.find(std::to_string(first->LocalEndpoint().port)), std::string::npos);
}

// A listener on a free loopback port, as a stream endpoint.
class Listener : public test_support::LoopbackListener {
 public:
  Endpoint Where() const { return {kLoopbackAddress, Port()}; }
  int Accept() { return LoopbackListener::Accept(kWaitMs); }
};

TEST(StreamSocketTest, BytesBothWaysThenTheEnd) {
  Listener listener;
  auto link = StreamSocket::Connect(listener.Where(), kWaitMs);
  ASSERT_TRUE(link);
  const int server = listener.Accept();
  ASSERT_GE(server, 0);
  std::array<std::uint8_t, 16> buffer{};
  EXPECT_EQ(link->Receive(buffer).status, ReadStatus::kWouldBlock);

  const std::vector<std::uint8_t> hello{'I', 'N', 'I', 'T'};
  EXPECT_EQ(link->Send(hello), 4u);
  char received[4] = {};
  // TCP may deliver the four bytes in pieces, so MSG_WAITALL waits for them all. Reading them also
  // matters for the end: on Linux, closing with unread data sends a reset instead of an orderly
  // close.
  ASSERT_EQ(::recv(server, received, 4, MSG_WAITALL), 4);
  EXPECT_EQ(std::string(received, 4), "INIT");

  ASSERT_EQ(::send(server, "abc", 3, 0), 3);
  ASSERT_TRUE(link->WaitReadable(kWaitMs));
  const auto data = link->Receive(buffer);
  EXPECT_EQ(data.status, ReadStatus::kData);
  EXPECT_EQ(data.size, 3u);
  EXPECT_FALSE(link->WasReset());
  ::close(server);
  ASSERT_TRUE(link->WaitReadable(kWaitMs));
  // An orderly end must read as kClosed, distinct from the kWouldBlock of an open but silent link.
  EXPECT_EQ(link->Receive(buffer).status, ReadStatus::kClosed);
}

TEST(StreamSocketTest, AResetIsSeenAndSendingAfterItFails) {
  Listener listener;
  auto link = StreamSocket::Connect(listener.Where(), kWaitMs);
  ASSERT_TRUE(link);
  const int server = listener.Accept();
  // Linger switched on with zero seconds makes close send a reset instead of the normal end of
  // stream.
  const linger abort{1, 0};
  ::setsockopt(server, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(server);
  ASSERT_TRUE(link->WaitReadable(kWaitMs));
  EXPECT_TRUE(link->WasReset());
  const std::vector<std::uint8_t> bytes(64, 1);
  // Writing to a broken connection can raise SIGPIPE, which would end the test program; Send has
  // to report the failure by its count.
  EXPECT_LT(link->Send(bytes), bytes.size()) << "no signal, a short count";
}

TEST(StreamSocketTest, NobodyListeningFailsTheConnect) {
  Endpoint closed;
  {
    Listener gone;
    // The listener is destroyed at the end of this block, which leaves a port number that was just
    // free and has nobody listening.
    closed = gone.Where();
  }
  std::string error;
  EXPECT_FALSE(StreamSocket::Connect(closed, kWaitMs, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
