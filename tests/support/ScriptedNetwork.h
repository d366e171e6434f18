// ScriptedNetwork: test helper: a network engine in the session the test scripts (its role, this
// machine's player, the host's and the other players' records, the network time) without a
// transport. The packets it sends are kept as their bytes; packets the test gives are checked and
// dispatched as the session's queue delivers them. Shared by the simulation and race tests and
// the boat messages' fuzz target.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "network/CDPlayEngine.h"
#include "network/CNetPacket.h"

namespace test_support {

class ScriptedNetwork : public CDPlayEngine {
 public:
  // The host's player id (the session's server player).
  static constexpr std::uint32_t kHostId = 1;

  // A packet as it went out: its destination and bytes.
  struct Sent {
    std::uint32_t to = 0;
    std::vector<std::uint8_t> bytes;
  };

  // This machine is the host (player 1) or a client with player id `local`; the session also
  // records the other players listed.
  ScriptedNetwork(SessionRole role, std::uint32_t local, const std::vector<std::uint32_t>& others = {}) {
    m_role = role;
    m_localPlayerId = role == SessionRole::kHost ? kHostId : local;
    m_hostPlayer = NodRef<CNodDPPlayer>::Retain(AddPlayer(kHostId, "host"));
    if (m_localPlayerId != kHostId) AddPlayer(m_localPlayerId, "local");
    for (const std::uint32_t id : others) AddPlayer(id, "player " + std::to_string(id));
    m_localPlayer = NodRef<CNodDPPlayer>::Retain(FindPlayer(m_localPlayerId));
  }
  int Send(std::uint32_t to, std::unique_ptr<CNetPacket> packet) override {
    packet->SetTo(to);
    packet->SetFrom(m_localPlayerId);
    sent.push_back({to, std::vector<std::uint8_t>(packet->Bytes().begin(), packet->Bytes().end())});
    return 0;
  }
  std::uint32_t GetNetTime() override { return netTime; }

  // The packet's bytes as received from the session's queue from that player.
  void Receive(std::vector<std::uint8_t> bytes, std::uint32_t from) { DispatchPacket(bytes, from, Route::kSession); }

  std::uint32_t netTime = 0;
  std::vector<Sent> sent;
};

// The bytes of an object message of that type for the object registered under netId: the header
// (to, from, type word 0x02010000 | type, time stamp, total size), the network id, the payload.
// The size field is the bytes' length unless one is given.
inline std::vector<std::uint8_t> ObjectMessageBytes(std::uint32_t to, std::uint32_t from, std::uint16_t type,
                                                    std::uint32_t time, std::uint32_t netId,
                                                    std::span<const std::uint8_t> payload, std::uint32_t size = 0) {
  std::vector<std::uint8_t> bytes;
  const std::uint32_t total =
      size != 0 ? size : static_cast<std::uint32_t>(CNetPacket::kObjectHeaderSize + payload.size());
  for (const std::uint32_t word : {to, from, 0x02010000u | type, time, total, netId}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

}  // namespace test_support
