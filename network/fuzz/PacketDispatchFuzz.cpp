// Fuzz target for packet dispatch and stream reassembly: whatever arrives, by whichever route,
// for a host or a client, the engine neither crashes nor reads past what it received. The first
// byte chooses the route and the role; the rest is the packet (a datagram's with its key), or the
// stream in two reads.
#include <cstdint>
#include <vector>

#include "network/CDPlayQRNEngine.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

using network_test::HandMadeSessionEngine;
using Route = HandMadeSessionEngine::Route;

// Route 0: the session's queue, 2: a race-server datagram, each vouching for the sender the
// packet names; 1: a side-channel datagram from that sender's address, its key (if any) behind
// the packet.
void Receive(HandMadeSessionEngine& engine, std::span<std::uint8_t> bytes, int route) {
  const std::uint32_t from = bytes.size() >= CNetPacket::kHeaderSize ? CNetPacket(bytes).GetFrom() : 0;
  if (route == 1) {
    engine.ReceiveDatagram(bytes, HandMadeSessionEngine::AddressOf(from));
  } else {
    engine.Receive(bytes, from, route == 0 ? Route::kSession : Route::kServerDatagram);
  }
}

// The race-server link's stream, in two reads.
void Stream(HandMadeSessionEngine& engine, std::span<const std::uint8_t> bytes) {
  const std::size_t first = bytes.size() / 2;
  for (const auto part : {bytes.first(first), bytes.subspan(first)}) {
    const auto space = engine.Stream().FreeSpace();
    const std::size_t count = std::min(space.size(), part.size());
    std::copy_n(part.begin(), count, space.begin());
    engine.Stream().Commit(count);
    engine.Stream().TakePackets([&engine](std::span<std::uint8_t> packet) {
      engine.Receive(packet, CNetPacket(packet).GetFrom(), Route::kServerLink);
      return true;
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  HandMadeSessionEngine engine((mode & 4) != 0, (mode & 8) != 0);
  auto object = NodRef<network_test::RecordingObject>::Adopt(new network_test::RecordingObject());
  engine.RegisterNetObject(object.Get(), CDPlayEngine::kFlagTellPlayers, 0);
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if ((mode & 3) == 3) {
    Stream(engine, bytes);
  } else {
    Receive(engine, bytes, mode & 3);
  }
  return 0;
}
