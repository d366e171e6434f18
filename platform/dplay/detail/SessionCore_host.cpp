// SessionCore: the host's side: answering probes, accepting clients, creating their players with
// names of their own and relaying their messages. Every message from a client is checked against
// what that client owns (it may only act for players it created) and against what a game sends
// (a client that floods is disconnected).
#include <arpa/inet.h>

#include <algorithm>
#include <string_view>

#include "platform/dplay/Session.h"
#include "platform/dplay/detail/SessionCore.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace platform::dplay::detail {

namespace {

// The host's clients: how many channels it keeps.
constexpr std::size_t kMaxClients = 32;

bool Contains(const std::vector<ENetPeer*>& peers, const ENetPeer* peer) {
  return std::find(peers.begin(), peers.end(), peer) != peers.end();
}

// A name as it reads where players are shown by it: within its first characters, letters in
// capitals and without what does not tell names apart (blanks, punctuation, control characters);
// a ">" ends it, since lines are shown under "NAME>".
std::string NameKey(std::string_view name) {
  std::string key;
  for (const char c : name.substr(0, Session::kDistinctNameLength)) {
    if (c == '>') break;
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    if (letter) key.push_back(static_cast<char>(byte & ~0x20));
    if ((byte >= '0' && byte <= '9') || byte >= 0x80) key.push_back(c);
  }
  return key;
}

// The label games show their own player's lines under: no player reads as it.
constexpr std::string_view kOwnLabelKey = "YOU";

// A client's player as the host makes it: the server flag cleared from its flags and from its
// data word, its address its channel's.
PlayerInfo ClientPlayer(PlayerInfo request, const ENetPeer& peer) {
  // A client never makes the server player, whatever its flags or its data word say.
  request.flags &= ~kPlayerFlagServer;
  std::uint32_t dataWord = 0;
  const std::size_t wordBytes = std::min<std::size_t>(request.data.size(), 4);
  for (std::size_t i = 0; i < wordBytes; ++i) dataWord |= std::uint32_t{request.data[i]} << (8 * i);
  if ((dataWord & kPlayerFlagServer) != 0) {
    LogLimited("dplay", "a client asked for a player with the server flag in its data word: cleared");
    dataWord &= ~kPlayerFlagServer;
    for (std::size_t i = 0; i < wordBytes; ++i) request.data[i] = static_cast<std::uint8_t>(dataWord >> (8 * i));
  }
  request.address = ntohl(peer.address.host);
  return request;
}

}  // namespace

bool SessionCore::OpenHostLocked(const SessionInfo& desc) {
  ENetAddress bind{ENET_HOST_ANY, m_settings.port};
  m_isHost = true;
  if (!MakeHost(&bind, kMaxClients)) {
    Log("dplay", "the session port %u cannot be taken", static_cast<unsigned>(m_settings.port));
    m_isHost = false;
    return false;
  }
  m_session = desc;
  if (m_session.instance.IsNull()) m_session.instance = Guid::Random();
  m_open = true;
  return true;
}

std::uint32_t SessionCore::CurrentPlayersLocked() const { return static_cast<std::uint32_t>(m_players.size()); }

PlayerId SessionCore::NextPlayerIdLocked(std::uint32_t flags) {
  if ((flags & kPlayerFlagServer) != 0 && FindLocked(kServerPlayer) == nullptr) return kServerPlayer;
  while (m_nextId < kFirstAssignedId || FindLocked(m_nextId) != nullptr) ++m_nextId;
  return m_nextId++;
}

void SessionCore::BroadcastLocked(const wire::Message& message, ENetPeer* except) {
  for (ENetPeer* peer : m_joined) {
    if (peer != except) SendLocked(peer, message);
  }
}

void SessionCore::AddPlayerLocked(const PlayerInfo& info, ENetPeer* owner, bool local) {
  const auto channel = m_channelNumbers.find(owner);
  m_players.push_back({info, owner, local, channel != m_channelNumbers.end() ? channel->second : 0});
  wire::Message notice;
  notice.kind = wire::Kind::kPlayerCreated;
  notice.player = info;
  BroadcastLocked(notice, owner);
  if (owner != nullptr) PushSystemLocked(SystemMessage::kPlayerCreated, info);
}

void SessionCore::RemovePlayerLocked(PlayerId id) {
  PlayerRecord* record = FindLocked(id);
  if (record == nullptr) return;
  const PlayerInfo info = record->info;
  const ENetPeer* owner = record->owner;
  m_players.erase(m_players.begin() + (record - m_players.data()));
  wire::Message notice;
  notice.kind = wire::Kind::kPlayerDestroyed;
  notice.from = id;
  BroadcastLocked(notice, nullptr);
  if (owner != nullptr) PushSystemLocked(SystemMessage::kPlayerDestroyed, info);
}

std::string SessionCore::DistinctNameLocked(const std::string& name) const {
  const auto taken = [this](std::string_view candidate) {
    const std::string key = NameKey(candidate);
    return key == kOwnLabelKey || std::any_of(m_players.begin(), m_players.end(),
                                              [&](const PlayerRecord& r) { return NameKey(r.info.name) == key; });
  };
  if (!taken(name)) return name;
  // The name before any ">", cut to leave its number room; the numbers give as many distinct
  // names as there can be players.
  const std::string base = name.substr(0, name.find('>'));
  for (int n = 2;; ++n) {
    const std::string number = " (" + std::to_string(n) + ")";
    const std::string candidate = base.substr(0, Session::kDistinctNameLength - number.size()) + number;
    if (!taken(candidate)) return candidate;
  }
}

void SessionCore::RouteLocked(ENetPeer* origin, PlayerId from, PlayerId to, std::span<const std::uint8_t> data) {
  wire::Message deliver;
  deliver.kind = wire::Kind::kDeliver;
  deliver.from = from;
  deliver.to = to;
  deliver.data.assign(data.begin(), data.end());
  const bool everyone = to == kAllPlayers;
  const PlayerRecord* target = everyone ? nullptr : FindLocked(to);
  const bool hostGetsIt = everyone ? origin != nullptr : (target != nullptr && target->local);
  // A client whose messages pile up unread sends more than the program can take: it floods.
  if (hostGetsIt && origin != nullptr && !HasRoomLocked(from)) {
    DisconnectClientLocked(origin, "has more messages waiting than one sender may");
    return;
  }
  if (hostGetsIt) PushMessageLocked({from, to, SystemMessage::kNone, {}, deliver.data});
  if (everyone) {
    BroadcastLocked(deliver, origin);
  } else if (target != nullptr && target->owner != nullptr) {
    SendLocked(target->owner, deliver);
  }
}

bool SessionCore::OnDatagramLocked(std::span<const std::uint8_t> bytes, const ENetAddress& source) {
  const std::optional<wire::Probe> probe = wire::DecodeProbe(bytes);
  if (!probe) return false;
  if (!m_open || probe->application != m_session.application || CurrentPlayersLocked() >= m_session.maxPlayers) {
    return true;
  }
  wire::ProbeReply reply;
  reply.port = m_host->address.port;
  reply.session = m_session;
  reply.session.currentPlayers = CurrentPlayersLocked();
  const std::optional<std::vector<std::uint8_t>> answer = wire::EncodeProbeReply(reply);
  if (answer) {
    ENetBuffer buffer{const_cast<std::uint8_t*>(answer->data()), answer->size()};
    enet_socket_send(m_host->socket, &source, &buffer, 1);
  }
  return true;
}

void SessionCore::DisconnectClientLocked(ENetPeer* peer, const char* why) {
  Log("dplay", "a client %s: it is disconnected", why);
  enet_peer_disconnect_now(peer, 0);
  OnClientGoneLocked(peer);
}

void SessionCore::OnClientMessageLocked(ENetPeer* peer, const wire::Message& message) {
  const auto allowance = m_allowances.find(peer);
  if (allowance != m_allowances.end() && !allowance->second.Take(MonotonicMilliseconds())) {
    DisconnectClientLocked(peer, "sends more messages than a game does");
    return;
  }
  const PlayerRecord* owned = FindLocked(message.from);
  const bool ownsFrom = owned != nullptr && owned->owner == peer;
  switch (message.kind) {
    case wire::Kind::kJoin: OnJoinLocked(peer, message.instance); break;
    case wire::Kind::kCreatePlayer:
      if (Contains(m_joined, peer)) OnPlayerRequestLocked(peer, message);
      break;
    case wire::Kind::kDestroyPlayer:
      if (ownsFrom) RemovePlayerLocked(message.from);
      break;
    case wire::Kind::kSend:
      if (ownsFrom && (message.to == kAllPlayers || FindLocked(message.to) != nullptr)) {
        RouteLocked(peer, message.from, message.to, message.data);
      }
      break;
    default: LogOnce("dplay", "a client sent a message only a host may send: dropped"); break;
  }
}

void SessionCore::OnJoinLocked(ENetPeer* peer, const Guid& instance) {
  wire::Message answer;
  answer.kind = wire::Kind::kJoinRefused;
  if (instance != m_session.instance) {
    answer.refusal = wire::Refusal::kUnknownSession;
  } else if (CurrentPlayersLocked() >= m_session.maxPlayers) {
    answer.refusal = wire::Refusal::kFull;
  } else {
    answer.kind = wire::Kind::kJoinAccepted;
    answer.session = m_session;
    for (const PlayerRecord& record : m_players) answer.players.push_back(record.info);
    if (!Contains(m_joined, peer)) {
      m_joined.push_back(peer);
      m_channelNumbers[peer] = m_nextChannelNumber++;
    }
  }
  SendLocked(peer, answer);
}

void SessionCore::OnPlayerRequestLocked(ENetPeer* peer, const wire::Message& request) {
  wire::Message answer;
  answer.kind = wire::Kind::kPlayerCreated;
  answer.tag = request.tag;
  if (CurrentPlayersLocked() >= m_session.maxPlayers) {
    answer.refusal = wire::Refusal::kFull;
    SendLocked(peer, answer);
    return;
  }
  PlayerInfo info = ClientPlayer(request.player, *peer);
  info.id = NextPlayerIdLocked(info.flags);
  info.name = DistinctNameLocked(info.name);
  answer.player = info;
  SendLocked(peer, answer);
  AddPlayerLocked(info, peer, false);
}

void SessionCore::OnClientGoneLocked(ENetPeer* peer) {
  std::vector<PlayerId> gone;
  for (const PlayerRecord& record : m_players) {
    if (record.owner == peer) gone.push_back(record.info.id);
  }
  m_joined.erase(std::remove(m_joined.begin(), m_joined.end(), peer), m_joined.end());
  m_allowances.erase(peer);
  m_channelNumbers.erase(peer);
  for (PlayerId id : gone) RemovePlayerLocked(id);
}

}  // namespace platform::dplay::detail
