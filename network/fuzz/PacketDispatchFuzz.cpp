// Fuzz target for packet dispatch and stream reassembly: whatever arrives, by whichever route,
// for a host or a client, the engine neither crashes nor reads past what it received. The first
// byte chooses the route and the role; the rest is the packet, or the stream in two reads.
#include <cstdint>
#include <vector>

#include "network/CDPlayQRNEngine.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

class FuzzEngine : public CDPlayQRNEngine {
 public:
  FuzzEngine(bool host, bool raceServer) {
    m_joinRetryMs = 0;
    m_raceServerRoad = raceServer;
    m_role = host ? SessionRole::kHost : SessionRole::kClient;
    m_localPlayerId = host ? 1 : 0x100;
    CNodDPPlayer* hostRecord = AddPlayer(1, "Ana");
    hostRecord->address = {platform::net::kLoopbackAddress, 1000};
    m_hostPlayer = NodRef<CNodDPPlayer>::Retain(hostRecord);
    AddPlayer(0x100, "Bob")->address = {platform::net::kLoopbackAddress, 2000};
    AddPlayer(0x101, "Cid");
    m_localPlayer = NodRef<CNodDPPlayer>::Retain(FindPlayer(m_localPlayerId));
    SetChatHook([](const std::string&, const std::string&, int) {});
  }
  // Route 0: the session's queue, 1: the side channel, 2: a race-server datagram.
  void Receive(std::span<std::uint8_t> bytes, int route) {
    constexpr Route kRoutes[] = {Route::kSession, Route::kSideChannel, Route::kServerDatagram};
    const std::uint32_t from = bytes.size() >= CNetPacket::kHeaderSize ? CNetPacket(bytes).GetFrom() : 0;
    DispatchPacket(bytes, from, kRoutes[route], {platform::net::kLoopbackAddress, 2000});
  }
  void Stream(std::span<const std::uint8_t> bytes) {
    const std::size_t first = bytes.size() / 2;
    for (const auto part : {bytes.first(first), bytes.subspan(first)}) {
      const auto space = m_stream.FreeSpace();
      const std::size_t count = std::min(space.size(), part.size());
      std::copy_n(part.begin(), count, space.begin());
      m_stream.Commit(count);
      m_stream.TakePackets([this](std::span<std::uint8_t> packet) {
        DispatchPacket(packet, CNetPacket(packet).GetFrom(), Route::kServerLink);
        return true;
      });
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  FuzzEngine engine((mode & 4) != 0, (mode & 8) != 0);
  auto object = NodRef<network_test::RecordingObject>::Adopt(new network_test::RecordingObject());
  engine.RegisterNetObject(object.Get(), CDPlayEngine::kFlagTellPlayers, 0);
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if ((mode & 3) == 3) {
    engine.Stream(bytes);
  } else {
    engine.Receive(bytes, mode & 3);
  }
  return 0;
}
