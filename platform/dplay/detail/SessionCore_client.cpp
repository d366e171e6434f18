// SessionCore: the client's side: joining a host, asking it for players, and following what it
// tells about the session.
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>

#include "platform/dplay/Session.h"
#include "platform/dplay/detail/SessionCore.h"
#include "platform/log/Log.h"

namespace platform::dplay::detail {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps a change of the system time from stretching or cutting a wait.
Clock::time_point AnswerDeadline() { return Clock::now() + std::chrono::milliseconds(Session::kAnswerTimeoutMs); }

}  // namespace

// The caller's lock must be held: each wait releases it, which lets the worker handle the host's
// traffic and set m_connected, then m_joinAnswer through OnHostMessageLocked. One deadline covers
// both waits, so a slow connection leaves less time for the answer.
Result SessionCore::JoinLocked(std::unique_lock<std::mutex>& lock, const Guid& instance) {
  const auto found = std::find_if(m_found.begin(), m_found.end(),
                                  [&](const FoundSession& f) { return f.session.instance == instance; });
  if (found == m_found.end()) return Result::kNoSessions;
  // Copied, because the waits below let go of the mutex and the iterator need not outlive a change
  // to m_found.
  const net::Endpoint endpoint = found->host;
  if (!MakeHost(nullptr, 1)) return Result::kUnavailable;
  // ENet wants the address in network byte order but the port in the host's.
  ENetAddress address{htonl(endpoint.address), endpoint.port};
  m_server = enet_host_connect(m_host, &address, 1, 0);
  const auto deadline = AnswerDeadline();
  const bool up = m_server != nullptr && m_changed.wait_until(lock, deadline, [this] { return m_connected; });
  if (up) {
    wire::Message join;
    join.kind = wire::Kind::kJoin;
    join.instance = instance;
    SendLocked(m_server, join);
  }
  const bool answered = up && m_changed.wait_until(lock, deadline, [this] { return m_joinAnswer.has_value(); });
  // Silence gives kTimeout and a kFull refusal kSessionFull; another refusal, such as
  // kUnknownSession from a host that now runs a different session, gives kNoSessions.
  if (!answered || m_joinAnswer->kind != wire::Kind::kJoinAccepted) {
    const bool full = answered && m_joinAnswer->refusal == wire::Refusal::kFull;
    return !answered ? Result::kTimeout : (full ? Result::kSessionFull : Result::kNoSessions);
  }
  m_session = m_joinAnswer->session;
  for (PlayerInfo info : m_joinAnswer->players) {
    // A player listed without an address gets the one this client reached the host at.
    if (info.address == 0) info.address = endpoint.address;
    const PlayerId id = info.id;
    m_players.push_back({std::move(info), nullptr, false, id});
  }
  m_joinAnswer.reset();
  m_open = true;
  return Result::kOk;
}

Result SessionCore::RequestPlayerLocked(std::unique_lock<std::mutex>& lock, const PlayerInfo& request, PlayerId* id) {
  wire::Message message;
  message.kind = wire::Kind::kCreatePlayer;
  // Tags start at 1, because OnHostMessageLocked reads tag 0 as news of somebody else's player.
  message.tag = m_nextTag++;
  message.player = request;
  SendLocked(m_server, message);
  const std::uint32_t tag = message.tag;
  // A lost host ends the wait early, since OnHostGoneLocked clears m_open.
  if (!m_changed.wait_until(lock, AnswerDeadline(), [&] { return m_createAnswers.count(tag) != 0 || !m_open; })) {
    return Result::kTimeout;
  }
  if (!m_open) return Result::kSessionLost;
  const wire::Message answer = m_createAnswers[tag];
  m_createAnswers.erase(tag);
  if (answer.refusal != wire::Refusal::kNone) return Result::kSessionFull;
  // The host's version counts, not the request: it has assigned the id and may have changed the
  // name or cleared the server flag.
  PlayerInfo info = answer.player;
  // Added here because the host leaves the owner out of its broadcast; no system message is queued
  // for it.
  m_players.push_back({info, nullptr, true});
  *id = info.id;
  return Result::kOk;
}

void SessionCore::OnHostMessageLocked(const wire::Message& message) {
  switch (message.kind) {
    case wire::Kind::kJoinAccepted:
    case wire::Kind::kJoinRefused:
      if (!m_open) m_joinAnswer = message;
      break;
    case wire::Kind::kPlayerCreated: {
      if (message.tag != 0) {
        m_createAnswers[message.tag] = message;
        break;
      }
      // A player already in the list is not added or announced twice.
      if (!m_open || FindLocked(message.player.id) != nullptr) break;
      PlayerInfo info = message.player;
      if (info.address == 0) info.address = ntohl(m_server->address.host);
      m_players.push_back({info, nullptr, false, info.id});
      PushSystemLocked(SystemMessage::kPlayerCreated, info);
      break;
    }
    case wire::Kind::kPlayerDestroyed: {
      PlayerRecord* record = FindLocked(message.from);
      if (record == nullptr) break;
      // Copied before the erase, which invalidates the record pointer.
      const PlayerInfo info = record->info;
      m_players.erase(m_players.begin() + (record - m_players.data()));
      PushSystemLocked(SystemMessage::kPlayerDestroyed, info);
      break;
    }
    case wire::Kind::kDeliver:
      if (!m_open) break;
      if (HasRoomLocked(message.from)) {
        // Unlike the host, which disconnects a flooding client, a client just drops what exceeds
        // the sender's room.
        PushMessageLocked({message.from, message.to, SystemMessage::kNone, {}, message.data});
      } else if (m_overflowing.insert(message.from).second) {
        Log("dplay", "more than %zu messages of player %u wait: its next are dropped until the program reads some",
            Session::kMaxWaitingPerSender, static_cast<unsigned>(message.from));
      }
      break;
    case wire::Kind::kSessionChanged:
      if (m_open) m_session = message.session;
      break;
    default: LogOnce("dplay", "the host sent a message only a client may send: dropped"); break;
  }
}

// Local players stay listed: with one local and two remote players, two kPlayerDestroyed messages
// are queued and one record remains.
void SessionCore::OnHostGoneLocked() {
  // Cleared even when no session is open, as the channel can drop during a join.
  m_connected = false;
  if (!m_open) return;
  for (const PlayerRecord& record : m_players) {
    if (!record.local) PushSystemLocked(SystemMessage::kPlayerDestroyed, record.info);
  }
  m_players.erase(std::remove_if(m_players.begin(), m_players.end(), [](const PlayerRecord& r) { return !r.local; }),
                  m_players.end());
  m_open = false;
  Log("dplay", "the session's host is gone");
}

}  // namespace platform::dplay::detail
