// CDPlayEngine: checking received packets, handing them on, and the session-control messages.
#include <algorithm>
#include <chrono>
#include <thread>

#include "framework/nod/CEngineMain.h"
#include "network/CDPlayEngine.h"
#include "network/detail/ControlMessages.h"
#include "platform/log/Log.h"
#include "platform/random/SecureRandom.h"

namespace {

using network::detail::DecodeHostHello;
using network::detail::DecodeOtherPlayer;
using network::detail::DecodePlayerInfo;
using network::detail::DecodeSideKey;

// Smallest size a packet of this class may have before its fixed fields are read. Unlisted
// classes, chat and control among them, need only the common header here; their payloads are
// checked by their own handlers.
std::size_t MinimumSize(std::uint8_t packetClass) {
  switch (packetClass) {
    case CNetPacket::kClassEngine: return CNetPacket::kEngineHeaderSize;
    case CNetPacket::kClassObject: return CNetPacket::kObjectHeaderSize;
    default: return CNetPacket::kHeaderSize;
  }
}

// Join request, player info and player left are absent on purpose: the first two come from
// clients, and player left has its own rule in IsTrusted.
bool IsFromHostOnly(std::uint16_t number) {
  return number == CDPlayEngine::kHostHello || number == CDPlayEngine::kOtherPlayer ||
         number == CDPlayEngine::kJoinDeferred || number == CDPlayEngine::kSessionFull ||
         number == CDPlayEngine::kSideKey;
}

}  // namespace

// The checks run from cheapest to strictest, and each relies on the one before: length, size
// field, size for the class, addressee, then trust. Nothing reaches a handler until all have
// passed, so handlers may assume a complete header and a permitted sender.
void CDPlayEngine::DispatchPacket(std::span<std::uint8_t> bytes, std::uint32_t from, Route route,
                                  const platform::net::Endpoint& source) {
  // The size field lies inside the header, so the header must be present before it can be read.
  if (bytes.size() < CNetPacket::kHeaderSize) return;
  const std::uint32_t size = CNetPacket(bytes).GetSize();
  if (size < CNetPacket::kHeaderSize || size > bytes.size()) return;
  // The view is cut to the declared size: 60 bytes received with a size field of 40 give a 40-byte
  // packet, and the last 20 are ignored. A size field of 61 was refused above.
  CNetPacket packet(bytes.first(size));
  const std::uint8_t packetClass = packet.GetClass();
  if (packet.GetSize() < MinimumSize(packetClass)) return;
  // The side channel and race-server roads go by the packet's own to field. A client with id 3
  // takes packets to 3 or 0; a host with id 3 also takes those to 1. Packets bearing this player's
  // own id as sender are dropped.
  if (route != Route::kSession) {
    const std::uint32_t to = packet.GetTo();
    const bool forUs = to == m_localPlayerId || to == kToAll || (to == kToHost && m_role == SessionRole::kHost);
    if (from == m_localPlayerId || !forUs) return;
  }
  if (!IsTrusted(packet, from, route, source)) {
    platform::LogLimited("network", "a packet of class %u, number %u that player %u may not send was dropped",
                         static_cast<unsigned>(packetClass), static_cast<unsigned>(packet.GetNumber()), from);
    return;
  }
  // From here the type word holds the bare number, so an object packet of type 0x02010005 reaches
  // its handler as 5. The class had to be read and trust decided first, and OnControlMessage's
  // switch on the type depends on this step.
  packet.SetType(packet.GetNumber());
  switch (packetClass) {
    case CNetPacket::kClassEngine:
      if (CEngineMain* main = CEngineMain::GetMainEngine()) main->OnNetMessage(from, &packet);
      break;
    case CNetPacket::kClassObject:
      // The first payload word is the network id. The size check for the class comes before this,
      // because the word is dereferenced without a test. An id with no object under it drops the
      // packet.
      if (CNod* object = GetNetObject(*packet.PayloadWord(0))) object->OnNetMessage(from, &packet);
      break;
    case CNetPacket::kClassChat: OnChat(packet, from); break;
    case CNetPacket::kClassControl: OnControlMessage(packet, from, route); break;
    default: break;
  }
}

// First the side channel's address check, which applies to every class, then the rules by control
// number. Engine, object and chat packets need nothing more here.
bool CDPlayEngine::IsTrusted(const CNetPacket& packet, std::uint32_t from, Route route,
                             const platform::net::Endpoint& source) const {
  const bool control = packet.GetClass() == CNetPacket::kClassControl;
  const std::uint16_t number = packet.GetNumber();
  if (route == Route::kSideChannel) {
    const CNodDPPlayer* sender = FindPlayer(from);
    // The whole endpoint is compared, so the right machine with a different port doesn't count as
    // recorded.
    const bool recorded = sender != nullptr && sender->HasAddress() && sender->address == source;
    if (!recorded && !MayTellAddress(packet, from, source)) return false;
  }
  if (!control) return true;
  if (number == kPlayerLeft) return route == Route::kServerLink;
  if (number == kSideKey && route != Route::kSession) return false;
  if (!IsFromHostOnly(number)) return true;
  // The host's own messages: a host takes none of them, whoever claims to send them.
  if (m_role != SessionRole::kClient) return false;
  // Once a host record exists, its player id is the one accepted sender, even for another hello.
  // After OnPlayerLeft picks a new host, this test follows the new record.
  if (m_hostPlayer) return from == m_hostPlayer->playerId;
  // Through the race server a client learns of its host from the host's hello.
  return number == kHostHello && (route == Route::kServerLink || route == Route::kServerDatagram);
}

// Applies to a player without a recorded datagram address. The session address is compared without
// a port, since the port is what this datagram reveals. After OnPlayerInfo stores the endpoint,
// HasAddress makes this return false and later datagrams must match it exactly.
bool CDPlayEngine::MayTellAddress(const CNetPacket& packet, std::uint32_t from,
                                  const platform::net::Endpoint& source) const {
  if (m_role != SessionRole::kHost || packet.GetNumber() != kPlayerInfo) return false;
  const auto info = DecodePlayerInfo(packet.Payload());
  const CNodDPPlayer* named = info && info->playerId == from ? FindPlayer(from) : nullptr;
  return named != nullptr && !named->HasAddress() && named->sessionAddress != 0 &&
         named->sessionAddress == source.address;
}

// Apart from the join request, no role is tested here: IsTrusted has already limited host messages
// to clients and player left to the race-server link.
void CDPlayEngine::OnControlMessage(CNetPacket& packet, std::uint32_t from, Route route) {
  switch (packet.GetType()) {
    case kJoinRequest:
      if (m_role == SessionRole::kHost) OnJoinRequest(from);
      break;
    case kHostHello: OnHostHello(packet); break;
    case kPlayerInfo: OnPlayerInfo(packet, from, route); break;
    case kOtherPlayer: OnOtherPlayer(packet); break;
    case kSideKey: OnSideKey(packet); break;
    case kJoinDeferred: {
      platform::Log("network", "the host deferred the join; asking again in %d ms", m_joinRetryMs);
      // This blocks the calling thread, so no other packet is handled during the wait. The new
      // request is only queued and leaves when the queue is flushed.
      std::this_thread::sleep_for(std::chrono::milliseconds(m_joinRetryMs));
      std::unique_ptr<CNetPacket> again = NewMessage(0);
      again->SetType(kJoinRequest);
      QueueSend(kToHost, std::move(again));
      KeepAlive();
      break;
    }
    case kSessionFull:
      platform::Log("network", "the session is full");
      // The player is destroyed first, while the session object and the local id still exist;
      // ResetSession lets the session go.
      if (m_directPlay) m_directPlay->DestroyPlayer(m_localPlayerId);
      Stop();
      ResetSession();
      break;
    case kPlayerLeft: OnPlayerLeft(from); break;
    default: break;
  }
}

// Three answers: the objects announce themselves when the game can take the player now, the player
// is told to retry while joining is still open, and otherwise it hears that the session is full.
void CDPlayEngine::OnJoinRequest(std::uint32_t from) {
  if (CanAcceptPlayer()) {
    AnnounceObjectsTo(from);
  } else if (IsJoinOpen()) {
    std::unique_ptr<CNetPacket> deferred = NewMessage(0);
    deferred->SetType(kJoinDeferred);
    QueueSend(from, std::move(deferred));
  } else {
    platform::LogLimited("network", "player %u asked to join once joining had closed: told the session is full", from);
    SendSessionFull(from);
  }
}

void CDPlayEngine::SendSessionFull(std::uint32_t to) {
  std::unique_ptr<CNetPacket> full = NewMessage(0);
  full->SetType(kSessionFull);
  QueueSend(to, std::move(full));
}

void CDPlayEngine::OnHostHello(const CNetPacket& packet) {
  const auto hello = DecodeHostHello(packet.Payload());
  if (!hello) return;
  // A host record is missing here only on the race-server roads, where the hello introduces the
  // host and its lobby id serves as player id.
  if (!m_hostPlayer) m_hostPlayer = NodRef<CNodDPPlayer>::Retain(AddPlayer(hello->lobbyId, hello->name));
  m_hostPlayer->lobbyId = static_cast<std::int32_t>(hello->lobbyId);
  m_hostPlayer->name = hello->name;
  m_hostPlayer->version = hello->version;
  // The join request answers the hello; the host's OnJoinRequest then decides whether its objects'
  // states may be sent.
  std::unique_ptr<CNetPacket> request = NewMessage(0);
  request->SetType(kJoinRequest);
  QueueSend(kToHost, std::move(request));
  KeepAlive();
}

void CDPlayEngine::SendHostHello(std::uint32_t to) {
  network::detail::HostHello hello;
  hello.lobbyId = m_hostPlayer ? static_cast<std::uint32_t>(m_hostPlayer->lobbyId) : 0;
  hello.name = m_playerName;
  hello.version = m_localPlayer ? m_localPlayer->version : GetProductVersion();
  const std::vector<std::uint8_t> payload = network::detail::EncodeHostHello(hello);
  std::unique_ptr<CNetPacket> packet = NewMessage(payload.size());
  packet->SetType(kHostHello);
  std::copy(payload.begin(), payload.end(), packet->Payload().begin());
  QueueSend(to, std::move(packet));
}

void CDPlayEngine::OnPlayerInfo(const CNetPacket& packet, std::uint32_t from, Route route) {
  const auto info = DecodePlayerInfo(packet.Payload());
  if (!info) return;
  // The limit itself is allowed: with a maximum of 8, a list of 8 records passes and one of 9 is
  // answered with session full.
  if (GetPlayerCount() > m_maxPlayers) {
    SendSessionFull(from);
    return;
  }
  CNodDPPlayer* record = nullptr;
  if (m_raceServerRoad) {
    // Here the lobby id is the key, and the name is taken from the packet, so a repeated info
    // updates the record instead of adding a second one.
    record = FindPlayer(info->lobbyId);
    if (record == nullptr) record = AddPlayer(info->lobbyId, info->name);
    record->name = info->name;
  } else {
    // A player speaks only for itself, and keeps the name the session's host gave it.
    record = info->playerId == from ? FindPlayer(info->playerId) : nullptr;
    if (record == nullptr) return;
    // Only a datagram tells the player's datagram address.
    if (route == Route::kSideChannel) record->address = m_lastDatagramSource;
  }
  record->lobbyId = static_cast<std::int32_t>(info->lobbyId);
  record->version = info->version;
  if (m_role == SessionRole::kHost) WelcomePlayer(record->playerId);
}

// Records go to everyone, so one pass tells the newcomer of the others and the others of the
// newcomer. With a host, player A and newcomer B, the queue gets the hello to B, then A's and B's
// records to all. The host is skipped because the hello describes it.
void CDPlayEngine::WelcomePlayer(std::uint32_t newcomer) {
  SendHostHello(newcomer);
  for (const NodRef<CNodDPPlayer>& player : m_players) {
    if (player.Get() == m_hostPlayer.Get()) continue;
    const std::vector<std::uint8_t> payload = network::detail::EncodeOtherPlayer(
        {player->address, player->playerId, static_cast<std::uint32_t>(player->lobbyId), player->name,
         player->version});
    std::unique_ptr<CNetPacket> other = NewMessage(payload.size());
    other->SetType(kOtherPlayer);
    std::copy(payload.begin(), payload.end(), other->Payload().begin());
    QueueSend(kToAll, std::move(other));
  }
}

void CDPlayEngine::OnOtherPlayer(const CNetPacket& packet) {
  const auto other = DecodeOtherPlayer(packet.Payload());
  if (!other) return;
  CNodDPPlayer* record = FindPlayer(other->playerId);
  if (record == nullptr && m_raceServerRoad) {
    record = AddPlayer(other->playerId, other->name);
    record->lobbyId = static_cast<std::int32_t>(other->lobbyId);
  } else if (record == nullptr) {
    m_players.push_back(NodRef<CNodDPPlayer>::Adopt(new CNodDPPlayer(other->playerId, other->name)));
    return;
  }
  record->version = other->version;
  record->address = other->address;
  // A lobby id of zero or less means none is known, and must not overwrite one already recorded:
  // -1 travels as 0xFFFFFFFF and casts back to -1.
  if (static_cast<std::int32_t>(other->lobbyId) > 0) record->lobbyId = static_cast<std::int32_t>(other->lobbyId);
}

void CDPlayEngine::OnSideKey(const CNetPacket& packet) {
  const auto grant = DecodeSideKey(packet.Payload());
  CNodDPPlayer* record = grant ? FindPlayer(grant->playerId) : nullptr;
  if (record == nullptr || record == m_localPlayer.Get()) return;
  // Stored before the reply below, because that player info goes out at once and its datagram has
  // to carry this key.
  record->sideKey = grant->key;
  // The key of the datagrams with the host is its answer to this player's arrival: the player
  // tells it its datagram address with that key.
  if (record == m_hostPlayer.Get()) Send(kToHost, MakePlayerInfo());
}

// With host 1, player 3 and newcomer 4, three messages are queued: 4 learns its key with 1, 4 its
// key with 3, and 3 the same key with 4. If the random source fails, dealing stops there and keys
// already queued stay valid.
void CDPlayEngine::DealSideKeys(std::uint32_t newcomer) {
  CNodDPPlayer* record = FindPlayer(newcomer);
  if (record == nullptr) return;
  const auto newKey = []() -> std::optional<CNodDPPlayer::SideKey> {
    CNodDPPlayer::SideKey key;
    if (platform::FillSecureRandom(key)) return key;
    platform::Log("network", "no random source for the side channel's keys");
    return std::nullopt;
  };
  const std::optional<CNodDPPlayer::SideKey> withHost = newKey();
  if (!withHost) return;
  // The host keeps its own copy, as it needs the same key for datagrams to and from the newcomer.
  // Keys between two other players are passed on without being stored.
  record->sideKey = *withHost;
  SendSideKey(newcomer, m_localPlayerId, *withHost);
  for (const NodRef<CNodDPPlayer>& other : m_players) {
    if (other.Get() == record || other.Get() == m_localPlayer.Get()) continue;
    const std::optional<CNodDPPlayer::SideKey> pair = newKey();
    if (!pair) return;
    SendSideKey(newcomer, other->playerId, *pair);
    SendSideKey(other->playerId, newcomer, *pair);
  }
}

// The receiver files the key under the player named by `about`, the other end of the pair, not
// under itself.
void CDPlayEngine::SendSideKey(std::uint32_t to, std::uint32_t about, const CNodDPPlayer::SideKey& key) {
  const std::vector<std::uint8_t> payload = network::detail::EncodeSideKey({about, key});
  std::unique_ptr<CNetPacket> packet = NewMessage(payload.size());
  packet->SetType(kSideKey);
  std::copy(payload.begin(), payload.end(), packet->Payload().begin());
  QueueSend(to, std::move(packet));
}

void CDPlayEngine::OnPlayerLeft(std::uint32_t from) {
  // Read before RemovePlayer, which forgets the host record together with the player.
  const bool wasHost = m_hostPlayer && m_hostPlayer->playerId == from;
  if (RemovePlayer(from) != 0) return;
  TellObjects(from, kEventLeft);
  if (!wasHost || m_players.empty()) return;
  // The lowest remaining id takes over, so machines with the same player list agree without
  // exchanging a message. If host 7 leaves 12 and 30 behind, 12 becomes host, and only on its own
  // machine does the role change.
  const auto lowest = std::min_element(m_players.begin(), m_players.end(),
                                       [](const auto& a, const auto& b) { return a->playerId < b->playerId; });
  m_hostPlayer = NodRef<CNodDPPlayer>::Retain(lowest->Get());
  if (lowest->Get() == m_localPlayer.Get()) m_role = SessionRole::kHost;
}

void CDPlayEngine::OnChat(const CNetPacket& packet, std::uint32_t from) {
  if (m_chatMute != 0 || !m_chatHook) return;
  const std::span<const std::uint8_t> text = packet.Payload();
  // The text ends at its first zero byte; anything after it is ignored, and a payload without one
  // is dropped.
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
  const std::string* name = GetPlayerNameById(from);
  if (end == text.end() || name == nullptr) return;
  // The allowance is created with a player's first deliverable line and kept afterwards, since
  // try_emplace leaves an existing entry alone. Four lines at the same moment show three and drop
  // the fourth; 500 ms later one more may pass. Lines arriving while muted return earlier and use
  // up nothing.
  platform::Allowance& allowance = m_chatAllowances.try_emplace(from, kChatBurst, kChatIntervalMs).first->second;
  if (!allowance.Take(static_cast<double>(GetNetTime()))) {
    platform::LogOnce("network", "chat lines of a player beyond its rate are dropped");
    return;
  }
  m_chatHook(*name, std::string(text.begin(), end), GetPlayerIndex(from));
}
