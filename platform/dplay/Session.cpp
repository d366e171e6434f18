// Session: the public calls, the transport's start-up and the worker that services the channels.
#include "platform/dplay/Session.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/dplay/ServiceProviders.h"
#include "platform/dplay/detail/SessionCore.h"
#include "platform/log/Log.h"

namespace platform::dplay {

namespace detail {

namespace {

// The worker services the channels at least this often (resends, pings, time-outs).
constexpr int kServiceIntervalMs = 10;
// The session being serviced on this thread, for ENet's datagram hook (it has no user pointer).
thread_local SessionCore* t_servicing = nullptr;

// The static runs enet_initialize once per process, even with several threads calling. A failure
// is remembered too: later sessions fail without a new try.
bool InitializeEnetOnce() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

}  // namespace

SessionCore::SessionCore(TransportSettings settings)
    : m_settings(settings), m_probeAddress(settings.probeAddress), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The worker goes first, since it uses m_host and m_wakeFd. It must also be joined before the
// mutex is taken, because it needs that mutex to finish its turn.
SessionCore::~SessionCore() {
  StopWorker();
  {
    std::lock_guard lock(m_mutex);
    DestroyHostLocked();
  }
  if (m_wakeFd >= 0) ::close(m_wakeFd);
}

// Creates the ENet host with one channel and no bandwidth limits (the two zeros). The datagram
// hook is set before the worker starts, so no datagram is serviced without it. On false no worker
// is running.
bool SessionCore::MakeHost(const ENetAddress* bind, std::size_t peers) {
  if (!InitializeEnetOnce()) return false;
  m_host = enet_host_create(bind, peers, 1, 0, 0);
  if (m_host == nullptr) return false;
  m_host->intercept = &SessionCore::Intercept;
  StartWorker();
  return true;
}

void SessionCore::DestroyHostLocked() {
  if (m_host == nullptr) return;
  for (std::size_t i = 0; i < m_host->peerCount; ++i) {
    // Disconnecting "now" sends the notice without waiting for an acknowledgement or raising an
    // event here, so the other side learns of the end without holding up the close.
    ENetPeer* peer = &m_host->peers[i];
    if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
  }
  enet_host_flush(m_host);
  enet_host_destroy(m_host);
  m_host = nullptr;
  // The server peer lives inside the host's memory and dangles once the host is destroyed.
  m_server = nullptr;
}

void SessionCore::StartWorker() {
  // Reset on each start, because one core can be opened again after an earlier stop.
  m_stopping = false;
  m_worker = std::thread([this] { ServiceLoop(); });
}

// Call it without holding m_mutex: the worker locks it each turn, and joining under the lock would
// deadlock. Without a running worker it does nothing, so Close and the destructor may both call
// it.
void SessionCore::StopWorker() {
  if (!m_worker.joinable()) return;
  m_stopping = true;
  // Makes the eventfd readable, which ends the worker's poll early.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
  m_worker.join();
  // Takes the count back out; left in, it would keep the next worker's poll from ever sleeping.
  std::uint64_t drained = 0;
  [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &drained, sizeof drained);
}

void SessionCore::ServiceLoop() {
  // The socket does not change while the worker runs: the host is made before it starts and
  // destroyed after it stops.
  const int socket = m_host->socket;
  while (!m_stopping) {
    bool busy = false;
    {
      std::lock_guard lock(m_mutex);
      busy = ServiceEventsLocked();
    }
    // Signalled after each turn, outside the lock, so a woken thread can take the mutex straight
    // away.
    m_changed.notify_all();
    // A busy channel is served on at once, once the program's thread has had its turn.
    if (busy) {
      std::this_thread::yield();
      continue;
    }
    pollfd waits[2] = {{socket, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    ::poll(waits, 2, kServiceIntervalMs);
  }
}

// Handles at most kEventsPerTurn events under the caller's lock and returns true when it used them
// all up, meaning more may wait. The limit lets ServiceLoop release the mutex between turns even
// under steady traffic.
bool SessionCore::ServiceEventsLocked() {
  t_servicing = this;
  ENetEvent event;
  int handled = 0;
  while (handled < kEventsPerTurn && m_host != nullptr && enet_host_service(m_host, &event, 0) > 0) {
    HandleEventLocked(event);
    ++handled;
  }
  t_servicing = nullptr;
  return handled == kEventsPerTurn;
}

// ENet calls this for each datagram before parsing it. Returning 1 marks it as consumed, 0 passes
// it on as normal ENet traffic. It runs inside enet_host_service, so the mutex is already held,
// and only a hosting core looks at the datagrams.
int SessionCore::Intercept(ENetHost* host, ENetEvent*) {
  SessionCore* core = t_servicing;
  if (core == nullptr || !core->m_isHost) return 0;
  const std::span<const std::uint8_t> bytes(host->receivedData, host->receivedDataLength);
  return core->OnDatagramLocked(bytes, host->receivedAddress) ? 1 : 0;
}

void SessionCore::HandleEventLocked(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      SetPeerTimeout(event.peer);
      if (m_isHost) {
        // ENet reuses peer slots, so a new client can have the same pointer as one that left;
        // assigning gives it a full allowance instead of the old remainder.
        m_allowances.insert_or_assign(event.peer, Allowance(Session::kClientBurst, Session::kClientIntervalMs));
      } else {
        m_connected = true;
      }
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      // Decoded before the packet is destroyed, since the bytes passed in are the packet's own
      // memory.
      const std::optional<wire::Message> message = wire::DecodeMessage({event.packet->data, event.packet->dataLength});
      enet_packet_destroy(event.packet);
      if (!message) {
        LogOnce("dplay", "a malformed session message was dropped");
      } else if (m_isHost) {
        OnClientMessageLocked(event.peer, *message);
      } else {
        OnHostMessageLocked(*message);
      }
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      if (m_isHost) {
        OnClientGoneLocked(event.peer);
      } else {
        OnHostGoneLocked();
      }
      break;
    case ENET_EVENT_TYPE_NONE: break;
  }
}

// Sends one message reliably and flushes it at once, so it does not wait for the worker's next
// turn. A message that cannot be encoded, or a null peer, is dropped without a result. The caller
// holds m_mutex.
void SessionCore::SendLocked(ENetPeer* peer, const wire::Message& message) {
  const std::optional<std::vector<std::uint8_t>> bytes = wire::EncodeMessage(message);
  if (!bytes || peer == nullptr) return;
  ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), ENET_PACKET_FLAG_RELIABLE);
  // A successful enet_peer_send takes over the packet; only after a failure must it be destroyed
  // here.
  if (packet != nullptr && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(m_host);
}

void SessionCore::SetPeerTimeout(ENetPeer* peer) {
  // 0 keeps the transport's own limit of unanswered resends.
  enet_peer_timeout(peer, 0, Session::kPeerTimeoutMinimumMs, Session::kPeerTimeoutMaximumMs);
}

// The pointer leads into m_players: it is valid only under the lock and until a player is added or
// removed.
PlayerRecord* SessionCore::FindLocked(PlayerId id) {
  const auto found =
      std::find_if(m_players.begin(), m_players.end(), [id](const PlayerRecord& r) { return r.info.id == id; });
  return found == m_players.end() ? nullptr : &*found;
}

const PlayerRecord* SessionCore::FindLocked(PlayerId id) const {
  return const_cast<SessionCore*>(this)->FindLocked(id);
}

// Queued without touching m_waiting, so system messages do not use up any sender's share of the
// queue.
void SessionCore::PushSystemLocked(SystemMessage kind, const PlayerInfo& player) {
  ReceivedMessage message;
  message.system = kind;
  message.player = player;
  m_queue.push_back(std::move(message));
}

// A sender without an entry has nothing waiting. The limit itself is excluded: once
// kMaxWaitingPerSender messages wait, the next has no room.
bool SessionCore::HasRoomLocked(PlayerId from) const {
  const auto waiting = m_waiting.find(from);
  return waiting == m_waiting.end() || waiting->second < Session::kMaxWaitingPerSender;
}

// Only counts and queues; whoever calls it has to ask HasRoomLocked beforehand if the limit is to
// hold.
void SessionCore::PushMessageLocked(ReceivedMessage message) {
  ++m_waiting[message.from];
  m_queue.push_back(std::move(message));
}

// Undoes PushMessageLocked's count, so a sender with 2 waiting drops to 1, then to 0, when its
// entry goes. System messages were not counted and return before that. Taking one message also
// clears the sender's overflow mark.
ReceivedMessage SessionCore::TakeMessageLocked(std::deque<ReceivedMessage>::iterator at) {
  ReceivedMessage message = std::move(*at);
  m_queue.erase(at);
  if (message.system != SystemMessage::kNone) return message;
  const auto waiting = m_waiting.find(message.from);
  if (waiting != m_waiting.end() && --waiting->second == 0) m_waiting.erase(waiting);
  m_overflowing.erase(message.from);
  return message;
}

// Clears what belongs to one session. The probe address and m_initialized stay, so
// InitializeConnection need not be repeated before the next Open. Player ids start again from
// kFirstAssignedId.
void SessionCore::ResetLocked() {
  m_open = false;
  m_isHost = false;
  m_connected = false;
  m_players.clear();
  m_queue.clear();
  m_waiting.clear();
  m_overflowing.clear();
  m_joined.clear();
  m_allowances.clear();
  m_channelNumbers.clear();
  m_joinAnswer.reset();
  m_createAnswers.clear();
  m_nextId = kFirstAssignedId;
}

}  // namespace detail

using detail::PlayerRecord;

Session::Session(TransportSettings settings) : m_core(std::make_unique<detail::SessionCore>(settings)) {}

Session::~Session() { Close(); }

// Only records where to look; no socket is opened here. An empty address selects the one from the
// transport settings, and an unreadable one returns before anything stored has changed.
Result Session::InitializeConnection(const Guid& provider, std::string_view hostAddress) {
  if (provider != TcpIpProvider()) return Result::kUnavailable;
  std::uint32_t probe = m_core->m_settings.probeAddress;
  if (!hostAddress.empty()) {
    const std::optional<std::uint32_t> parsed = net::ParseIpv4(hostAddress);
    if (!parsed) return Result::kUnavailable;
    probe = *parsed;
  }
  std::lock_guard lock(m_core->m_mutex);
  m_core->m_probeAddress = probe;
  m_core->m_initialized = true;
  return Result::kOk;
}

// Ends any earlier session first, even if the new one then fails. The block limits the lock's
// life: Close takes the same non-recursive mutex, so calling it inside would deadlock. For a join
// only desc.instance is used.
Result Session::Open(const SessionInfo& desc, OpenMode mode) {
  Close();
  Result result = Result::kUnavailable;
  {
    std::unique_lock lock(m_core->m_mutex);
    if (mode == OpenMode::kCreate) {
      if (m_core->OpenHostLocked(desc)) result = Result::kOk;
    } else {
      result = m_core->JoinLocked(lock, desc.instance);
    }
  }
  // A failed join may have left its channel and worker running.
  if (result != Result::kOk) Close();
  return result;
}

Result Session::CreatePlayer(std::string_view name, std::uint32_t flags, std::span<const std::uint8_t> data,
                             PlayerId* id) {
  if (name.size() > wire::kMaxTextBytes || data.size() > wire::kMaxPlayerData) return Result::kInvalidParams;
  std::unique_lock lock(m_core->m_mutex);
  if (!m_core->m_open) return Result::kSessionLost;
  PlayerInfo info{0, std::string(name), flags, {data.begin(), data.end()}, 0};
  // A guest cannot assign ids, so it asks the host; the lines below run on the host alone.
  if (!m_core->m_isHost) return m_core->RequestPlayerLocked(lock, info, id);
  // With maxPlayers 4 and 4 players present, 4 >= 4 refuses the fifth.
  if (m_core->CurrentPlayersLocked() >= m_core->m_session.maxPlayers) return Result::kSessionFull;
  info.id = m_core->NextPlayerIdLocked(flags);
  info.name = m_core->DistinctNameLocked(info.name);
  m_core->AddPlayerLocked(info, nullptr, true);
  *id = info.id;
  return Result::kOk;
}

Result Session::DestroyPlayer(PlayerId id) {
  std::lock_guard lock(m_core->m_mutex);
  const PlayerRecord* record = m_core->FindLocked(id);
  if (record == nullptr || !record->local) return Result::kInvalidPlayer;
  if (m_core->m_isHost) {
    m_core->RemovePlayerLocked(id);
  } else {
    // The pointer minus the start of the array gives the index to erase. From here on record is no
    // longer valid, so the message uses id. The guest drops its player at once, without waiting
    // for the host.
    m_core->m_players.erase(m_core->m_players.begin() + (record - m_core->m_players.data()));
    wire::Message message;
    message.kind = wire::Kind::kDestroyPlayer;
    message.from = id;
    m_core->SendLocked(m_core->m_server, message);
  }
  return Result::kOk;
}

std::vector<PlayerInfo> Session::EnumPlayers() const {
  std::lock_guard lock(m_core->m_mutex);
  std::vector<PlayerInfo> players;
  for (const PlayerRecord& record : m_core->m_players) players.push_back(record.info);
  return players;
}

std::optional<PlayerInfo> Session::FindPlayer(PlayerId id) const {
  std::lock_guard lock(m_core->m_mutex);
  const PlayerRecord* record = m_core->FindLocked(id);
  if (record == nullptr) return std::nullopt;
  return record->info;
}

std::optional<std::uint32_t> Session::ConnectionOf(PlayerId id) const {
  std::lock_guard lock(m_core->m_mutex);
  const PlayerRecord* record = m_core->FindLocked(id);
  if (record == nullptr) return std::nullopt;
  return record->connection;
}

std::optional<SessionInfo> Session::GetSessionDesc() const {
  std::lock_guard lock(m_core->m_mutex);
  if (!m_core->m_open) return std::nullopt;
  // Works on a copy: the player count is computed for each call and not written back to the stored
  // session.
  SessionInfo session = m_core->m_session;
  session.currentPlayers = m_core->CurrentPlayersLocked();
  return session;
}

// Host only. Name, flags, player limit and user values are taken over; a changed instance,
// application or player count in desc is ignored. Guests are sent the stored session, not desc.
Result Session::SetSessionDesc(const SessionInfo& desc) {
  if (desc.name.size() > wire::kMaxTextBytes) return Result::kInvalidParams;
  std::lock_guard lock(m_core->m_mutex);
  if (!m_core->m_open || !m_core->m_isHost) return Result::kSessionLost;
  SessionInfo& session = m_core->m_session;
  session.name = desc.name;
  session.flags = desc.flags;
  session.maxPlayers = desc.maxPlayers;
  session.user = desc.user;
  wire::Message message;
  message.kind = wire::Kind::kSessionChanged;
  message.session = session;
  m_core->BroadcastLocked(message, nullptr);
  return Result::kOk;
}

namespace {

// A system message or one to kAllPlayers matches whichever player asks. Receive removes what it
// returns, so such an entry read for player 2 is gone for player 3.
bool IsFor(const ReceivedMessage& message, PlayerId to) {
  return message.system != SystemMessage::kNone || message.to == to || message.to == kAllPlayers;
}

}  // namespace

std::size_t Session::GetMessageCount(PlayerId to) const {
  std::lock_guard lock(m_core->m_mutex);
  return static_cast<std::size_t>(std::count_if(m_core->m_queue.begin(), m_core->m_queue.end(),
                                                [to](const ReceivedMessage& m) { return IsFor(m, to); }));
}

std::optional<ReceivedMessage> Session::Receive(PlayerId to) {
  std::lock_guard lock(m_core->m_mutex);
  auto& queue = m_core->m_queue;
  // Takes the earliest match, so each addressee reads in arrival order while messages for others
  // keep their place.
  const auto found = std::find_if(queue.begin(), queue.end(), [to](const ReceivedMessage& m) { return IsFor(m, to); });
  if (found == queue.end()) return std::nullopt;
  return m_core->TakeMessageLocked(found);
}

// The host routes directly; a guest sends to the host, which passes it on. For a guest kOk means
// only that the message was handed to the transport step, not that it arrived.
Result Session::Send(PlayerId from, PlayerId to, std::span<const std::uint8_t> data) {
  if (data.size() > wire::kMaxPayload) return Result::kInvalidParams;
  std::lock_guard lock(m_core->m_mutex);
  if (!m_core->m_open) return Result::kSessionLost;
  const PlayerRecord* sender = m_core->FindLocked(from);
  if (sender == nullptr || !sender->local) return Result::kInvalidPlayer;
  if (to != kAllPlayers && m_core->FindLocked(to) == nullptr) return Result::kInvalidPlayer;
  if (m_core->m_isHost) {
    m_core->RouteLocked(nullptr, from, to, data);
    return Result::kOk;
  }
  wire::Message message;
  message.kind = wire::Kind::kSend;
  message.from = from;
  message.to = to;
  message.data.assign(data.begin(), data.end());
  m_core->SendLocked(m_core->m_server, message);
  return Result::kOk;
}

// Stops the worker before locking, for the reason given at StopWorker, and only then frees the
// host it was using. Unread messages are discarded. Closing twice is harmless, as each step
// accepts an already closed state.
void Session::Close() {
  m_core->StopWorker();
  std::lock_guard lock(m_core->m_mutex);
  m_core->DestroyHostLocked();
  m_core->ResetLocked();
}

bool Session::IsOpen() const {
  std::lock_guard lock(m_core->m_mutex);
  return m_core->m_open;
}

}  // namespace platform::dplay
