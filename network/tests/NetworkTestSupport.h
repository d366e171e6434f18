// NetworkTestSupport: test helpers of the network tests: a node that records what the engine tells it, an engine
// with a session made by hand, waiting for a condition, and the bytes of packets.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/nod/CNod.h"
#include "network/CDPlayQRNEngine.h"
#include "network/CNetPacket.h"
#include "network/NetFunctions.h"
#include "tests/support/FreePort.h"
#include "tests/support/WaitUntil.h"

namespace network_test {

// A networked object: the players it was told about and the object packets it got.
class RecordingObject : public CNod {
 public:
  struct Received {
    std::uint32_t from = 0;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> payload;
  };

  int SendNetMessage(std::uint32_t player, int event, std::intptr_t) override {
    events.emplace_back(player, event);
    return 0;
  }
  int OnNetMessage(std::uint32_t from, CNetPacket* packet) override {
    const auto bytes = packet->Bytes();
    received.push_back({from, packet->GetType(), {bytes.begin() + CNetPacket::kObjectHeaderSize, bytes.end()}});
    return 0;
  }

  std::vector<std::pair<std::uint32_t, int>> events;
  std::vector<Received> received;
};

// An engine in a session made by hand, never opened: the host Ana (1, datagrams from port 1000),
// Bob (0x100, port 2000) and Cid (0x101, port 3000) on 127.0.0.1, and Dan (0x102), a newcomer
// whose datagram address is not known yet; every player's session connection comes from
// 127.0.0.1 and each has its datagram key (KeyOf). This machine is Ana when it hosts, else Bob.
// Received packets go straight to the dispatch, from the sender a route vouches for; side-channel
// datagrams from the sender's address with its key. A deferred join is asked again at once. What
// it queues is noted.
class HandMadeSessionEngine : public CDPlayQRNEngine {
 public:
  using CDPlayEngine::Route;
  static constexpr std::uint32_t kBob = 0x100;
  static constexpr std::uint32_t kCid = 0x101;
  static constexpr std::uint32_t kDan = 0x102;

  static platform::net::Endpoint AddressOf(std::uint32_t player) {
    const std::uint16_t port = player == kToHost ? 1000 : (player == kBob ? 2000 : (player == kCid ? 3000 : 4000));
    return {platform::net::kLoopbackAddress, port};
  }
  static CNodDPPlayer::SideKey KeyOf(std::uint32_t player) {
    CNodDPPlayer::SideKey key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(player * 7 + i);
    return key;
  }

  HandMadeSessionEngine(bool host, bool raceServer) {
    m_joinRetryMs = 0;
    m_raceServerRoad = raceServer;
    m_role = host ? SessionRole::kHost : SessionRole::kClient;
    m_localPlayerId = host ? kToHost : kBob;
    for (const auto& [id, name] :
         {std::pair<std::uint32_t, const char*>{kToHost, "Ana"}, {kBob, "Bob"}, {kCid, "Cid"}, {kDan, "Dan"}}) {
      CNodDPPlayer* record = AddPlayer(id, name);
      if (id != kDan) record->address = AddressOf(id);
      record->sessionAddress = platform::net::kLoopbackAddress;
      record->sideKey = KeyOf(id);
    }
    m_hostPlayer = NodRef<CNodDPPlayer>::Retain(FindPlayer(kToHost));
    m_localPlayer = NodRef<CNodDPPlayer>::Retain(FindPlayer(m_localPlayerId));
    SetChatHook([](const std::string&, const std::string&, int) {});
  }
  void Receive(std::span<std::uint8_t> bytes, std::uint32_t from, Route route) {
    if (route != Route::kSideChannel) {
      DispatchPacket(bytes, from, route, AddressOf(from));
      return;
    }
    std::vector<std::uint8_t> datagram(bytes.begin(), bytes.end());
    const CNodDPPlayer::SideKey key = KeyOf(from);
    datagram.insert(datagram.end(), key.begin(), key.end());
    ReceiveDatagram(datagram, AddressOf(from));
  }
  // A datagram on the side channel as it arrives, its key (if any) behind its packet.
  void ReceiveDatagram(std::span<std::uint8_t> bytes, const platform::net::Endpoint& source) {
    OnDatagram(bytes, source);
  }
  void QueueSend(std::uint32_t to, std::unique_ptr<CNetPacket> packet) override {
    queued.emplace_back(to, packet->GetClass() == CNetPacket::kClassControl ? packet->GetNumber() : 0xFFFF);
    CDPlayQRNEngine::QueueSend(to, std::move(packet));
  }
  void Leave(std::uint32_t player) { RemovePlayer(player); }
  StreamReassembly& Stream() { return m_stream; }

  // What was queued: the destination, and the control number (0xFFFF for other classes).
  std::vector<std::pair<std::uint32_t, std::uint16_t>> queued;
};

// The network engine (the process's one) hosts a session (1, 11, 22, 33, 44) on a free session
// port, the one it took in `sessionPort`, and on a side-channel port the system picks; the role
// (-1 when no port could be had: another program may take the free port first).
inline int HostSession(CDPlayEngine& engine, std::uint16_t* sessionPort) {
  constexpr int kPortTries = 20;
  engine.SetSidePort(0);
  NetConnect();
  int role = -1;
  for (int i = 0; i < kPortTries && role == -1; ++i) {
    *sessionPort = test_support::FreeUdpPort();
    engine.SetTransportSettings({*sessionPort, platform::net::kLoopbackAddress});
    NetSelectProvider(engine.GetSelectedProvider());
    role = NetOpenSession(1, 11, 22, 33, 44);
  }
  return role;
}

// Runs `step` and checks `done` until it holds or the deadline passes.
inline bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
                     std::chrono::milliseconds deadline = test_support::kGenerousDeadline) {
  return test_support::WaitUntil(
      [&] {
        step();
        return done();
      },
      deadline);
}

// A packet's bytes: the header words, then the payload.
// The size field is the packet's length unless one is given.
inline std::vector<std::uint8_t> PacketBytes(std::uint32_t to, std::uint32_t from, std::uint32_t type,
                                             std::vector<std::uint8_t> payload,
                                             std::optional<std::uint32_t> sizeField = std::nullopt) {
  std::vector<std::uint8_t> bytes;
  const std::uint32_t size = sizeField.value_or(static_cast<std::uint32_t>(20 + payload.size()));
  for (std::uint32_t word : {to, from, type, 0u, size}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

}  // namespace network_test
