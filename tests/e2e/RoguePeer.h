// RoguePeer: test support of the end-to-end network tests: a third program's side of a game's
// session spoken byte by byte over ENet with the session layer's own messages (SessionWire.h),
// so that it asks for whatever a rogue would (players with any flags and data word, any message
// to anyone); a raw socket that sends UDP datagrams under another program's source
// address; and the game packets a rogue forges, written field by field.
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/SessionWire.h"
#include "platform/guid/Guid.h"
#include "platform/net/Endpoint.h"

namespace lobby_e2e {

using Bytes = std::vector<std::uint8_t>;
using platform::dplay::PlayerId;

// One program's channel to a session's host.
class RoguePeer {
 public:
  RoguePeer() {
    static const bool initialized = enet_initialize() == 0;
    if (initialized) m_host = enet_host_create(nullptr, 1, 1, 0, 0);
  }
  ~RoguePeer() {
    Leave();
    if (m_host != nullptr) enet_host_destroy(m_host);
  }
  RoguePeer(const RoguePeer&) = delete;
  RoguePeer& operator=(const RoguePeer&) = delete;

  // Joins the session of that instance whose host listens on the loopback port; false when it
  // refuses or does not answer within timeoutMs.
  bool Join(std::uint16_t port, const platform::Guid& instance, int timeoutMs) {
    if (m_host == nullptr) return false;
    ENetAddress address{htonl(platform::net::kLoopbackAddress), port};
    m_peer = enet_host_connect(m_host, &address, 1, 0);
    if (m_peer == nullptr || !ServiceUntil([this] { return m_connected; }, timeoutMs)) return false;
    platform::dplay::wire::Message join;
    join.kind = platform::dplay::wire::Kind::kJoin;
    join.instance = instance;
    Put(join);
    return ServiceUntil([this] { return m_joinAnswer.has_value(); }, timeoutMs) &&
           m_joinAnswer->kind == platform::dplay::wire::Kind::kJoinAccepted;
  }
  // A player of this program with whatever flags and data it asks for, as the host made it (its
  // id and the name it gave); nullopt when refused.
  std::optional<platform::dplay::PlayerInfo> CreatePlayer(const std::string& name, std::uint32_t flags,
                                                          const Bytes& data, int timeoutMs) {
    platform::dplay::wire::Message request;
    request.kind = platform::dplay::wire::Kind::kCreatePlayer;
    request.tag = ++m_tag;
    request.player.name = name;
    request.player.flags = flags;
    request.player.data = data;
    Put(request);
    const std::uint32_t tag = m_tag;
    std::optional<platform::dplay::wire::Message> answer;
    ServiceUntil(
        [&] {
          for (const auto& message : m_answers) {
            if (message.tag == tag) answer = message;
          }
          return answer.has_value();
        },
        timeoutMs);
    if (!answer || answer->refusal != platform::dplay::wire::Refusal::kNone) return std::nullopt;
    return answer->player;
  }
  // Bytes from one of this program's players to a player (0 all), through the host.
  void Send(PlayerId from, PlayerId to, std::span<const std::uint8_t> data) {
    platform::dplay::wire::Message message;
    message.kind = platform::dplay::wire::Kind::kSend;
    message.from = from;
    message.to = to;
    message.data.assign(data.begin(), data.end());
    Put(message);
  }
  // Services the channel for up to `ms`, keeping what the host tells.
  void Service(int ms) {
    ServiceUntil([] { return false; }, ms);
  }
  // Services the channel until `done` holds or `ms` pass; its last answer. A part of a millisecond
  // left is waited as a whole one: cut off, a wait of 1 ms never sent anything.
  template <class Done>
  bool ServiceUntil(Done done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= end || m_host == nullptr) return done();
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
      ENetEvent event;
      if (enet_host_service(m_host, &event, static_cast<enet_uint32>(std::min<long>(left.count(), 10))) > 0) {
        Handle(event);
      }
    }
    return true;
  }
  // Services the channel until the host has taken everything sent, or `ms` pass; whether it has.
  bool Flush(int ms) {
    return ServiceUntil(
        [this] {
          return m_peer == nullptr ||
                 (enet_list_empty(&m_peer->outgoingCommands) && enet_list_empty(&m_peer->sentReliableCommands));
        },
        ms);
  }
  // Leaves the session at once.
  void Leave() {
    if (m_peer == nullptr) return;
    enet_peer_disconnect_now(m_peer, 0);
    m_peer = nullptr;
    m_connected = false;
  }
  bool IsConnected() const { return m_connected; }
  // The session's players as the host listed them when it took this program in.
  std::vector<platform::dplay::PlayerInfo> PlayersAtJoin() const {
    return m_joinAnswer ? m_joinAnswer->players : std::vector<platform::dplay::PlayerInfo>{};
  }

  // What the host delivered to this program's players, oldest first, and the other players it
  // told of.
  std::deque<platform::dplay::wire::Message> delivered;
  std::vector<platform::dplay::PlayerInfo> othersCreated;

 private:
  void Put(const platform::dplay::wire::Message& message) {
    const std::optional<Bytes> bytes = platform::dplay::wire::EncodeMessage(message);
    if (!bytes || m_peer == nullptr) return;
    ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(m_peer, 0, packet) != 0) enet_packet_destroy(packet);
  }
  void Handle(const ENetEvent& event) {
    using platform::dplay::wire::Kind;
    if (event.type == ENET_EVENT_TYPE_CONNECT) m_connected = true;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) m_connected = false;
    if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
    const auto message = platform::dplay::wire::DecodeMessage({event.packet->data, event.packet->dataLength});
    enet_packet_destroy(event.packet);
    if (!message) return;
    if (message->kind == Kind::kJoinAccepted || message->kind == Kind::kJoinRefused) m_joinAnswer = *message;
    if (message->kind == Kind::kPlayerCreated && message->tag != 0) m_answers.push_back(*message);
    if (message->kind == Kind::kPlayerCreated && message->tag == 0) othersCreated.push_back(message->player);
    if (message->kind == Kind::kDeliver) delivered.push_back(*message);
  }

  ENetHost* m_host = nullptr;
  ENetPeer* m_peer = nullptr;
  bool m_connected = false;
  std::uint32_t m_tag = 0;
  std::optional<platform::dplay::wire::Message> m_joinAnswer;
  std::vector<platform::dplay::wire::Message> m_answers;
};

// UDP datagrams under any IPv4 source address and port, through a raw socket (which needs the
// right to open one: root, or a network namespace of the caller's own).
class SpoofingSender {
 public:
  // nullopt, with errno set, when no raw socket can be opened.
  static std::optional<SpoofingSender> Open() {
    const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    if (fd < 0) return std::nullopt;
    return SpoofingSender(fd);
  }
  SpoofingSender(SpoofingSender&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  SpoofingSender& operator=(SpoofingSender&&) = delete;
  ~SpoofingSender() {
    if (m_fd >= 0) ::close(m_fd);
  }

  // The payload as a UDP datagram from `from` to `to` (the kernel fills the IP checksum; the UDP
  // checksum is left out, as IPv4 allows); false when it did not go out whole.
  bool Send(const platform::net::Endpoint& from, const platform::net::Endpoint& to,
            std::span<const std::uint8_t> payload) const {
    constexpr std::size_t kIpHeader = 20;
    constexpr std::size_t kUdpHeader = 8;
    const std::size_t total = kIpHeader + kUdpHeader + payload.size();
    Bytes datagram;
    const auto u16 = [&](std::uint16_t v) { datagram.insert(datagram.end(), {std::uint8_t(v >> 8), std::uint8_t(v)}); };
    const auto u32 = [&](std::uint32_t v) {
      datagram.insert(datagram.end(),
                      {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    };
    datagram.insert(datagram.end(), {0x45, 0});  // version 4, 5 words of header; no service type
    u16(static_cast<std::uint16_t>(total));
    u16(0);       // identification
    u16(0x4000);  // do not fragment
    datagram.insert(datagram.end(), {64, IPPROTO_UDP});
    u16(0);  // checksum, the kernel's
    u32(from.address);
    u32(to.address);
    u16(from.port);
    u16(to.port);
    u16(static_cast<std::uint16_t>(kUdpHeader + payload.size()));
    u16(0);
    datagram.insert(datagram.end(), payload.begin(), payload.end());
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = htonl(to.address);
    return ::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                    sizeof destination) == static_cast<ssize_t>(datagram.size());
  }

 private:
  explicit SpoofingSender(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

// The game's packets as a forger writes them: the 20-byte header {to, from, type word, time,
// size}, then the payload; an object message's payload begins with the object's network id.
inline Bytes GamePacket(std::uint32_t to, std::uint32_t from, std::uint32_t type, std::uint32_t time,
                        std::span<const std::uint8_t> payload) {
  Bytes bytes;
  platform::ByteWriter out(bytes);
  for (const std::uint32_t word : {to, from, type, time, static_cast<std::uint32_t>(20 + payload.size())})
    out.U32(word);
  out.Bytes(payload);
  return bytes;
}
inline Bytes ObjectPacket(std::uint32_t to, std::uint32_t from, std::uint16_t type, std::uint32_t time,
                          std::uint32_t netId, std::span<const std::uint8_t> payload) {
  Bytes body;
  platform::ByteWriter out(body);
  out.U32(netId);
  out.Bytes(payload);
  return GamePacket(to, from, 0x02010000u | type, time, body);
}
// Little-endian words, one after another.
inline Bytes Words(std::initializer_list<std::uint32_t> words) {
  Bytes bytes;
  platform::ByteWriter out(bytes);
  for (const std::uint32_t word : words) out.U32(word);
  return bytes;
}

}  // namespace lobby_e2e
