// SessionCore: the state behind a Session and the worker thread that services its channels.
// Private to platform/dplay.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dplay/DplayTypes.h"
#include "platform/dplay/SessionWire.h"
#include "platform/dplay/TransportSettings.h"
#include "platform/net/Endpoint.h"
#include "platform/time/Allowance.h"

namespace platform::dplay::detail {

// A player of the session; owner is the client's channel on the host, null for this program's
// own players and, on a client, for every other player. connection: see Session::ConnectionOf.
struct PlayerRecord {
  PlayerInfo info;
  ENetPeer* owner = nullptr;
  bool local = false;
  std::uint32_t connection = 0;
};

// A session the last probe found, with the endpoint of its host's channel.
struct FoundSession {
  SessionInfo session;
  net::Endpoint host;
};

// Every member is guarded by m_mutex, except the settings and the thread's stop flag. The worker
// runs ServiceEvents under the mutex and waits for traffic without it. Methods named *Locked
// expect the caller to hold the mutex.
class SessionCore {
 public:
  explicit SessionCore(TransportSettings settings);
  ~SessionCore();

  const TransportSettings m_settings;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;

  std::uint32_t m_probeAddress;
  bool m_initialized = false;
  std::vector<FoundSession> m_found;

  ENetHost* m_host = nullptr;
  ENetPeer* m_server = nullptr;  // a client's channel to its host
  bool m_isHost = false;
  bool m_open = false;
  bool m_connected = false;  // a client's channel is up
  SessionInfo m_session;
  std::vector<PlayerRecord> m_players;
  std::deque<ReceivedMessage> m_queue;
  // How many players' messages of each sender m_queue holds.
  std::map<PlayerId, std::size_t> m_waiting;
  // Senders whose messages a client drops while too many of theirs wait.
  std::set<PlayerId> m_overflowing;
  std::vector<ENetPeer*> m_joined;  // the host's clients that joined
  // What each joined client may still send (host).
  std::map<ENetPeer*, Allowance> m_allowances;
  // The number of each joined client's channel, a new one at each join (0 is the host's own).
  std::map<const ENetPeer*, std::uint32_t> m_channelNumbers;
  std::uint32_t m_nextChannelNumber = 1;
  PlayerId m_nextId = kFirstAssignedId;
  // A client's answers from the host: to its join, and to its player requests by tag.
  std::optional<wire::Message> m_joinAnswer;
  std::map<std::uint32_t, wire::Message> m_createAnswers;
  std::uint32_t m_nextTag = 1;

  // The first id the host hands out (ids 0 and 1 have their meaning).
  static constexpr PlayerId kFirstAssignedId = 0x100;
  // Events the worker handles before it lets the program's thread at the state again.
  static constexpr int kEventsPerTurn = 64;

  // Worker.
  void StartWorker();
  void StopWorker();
  // ENet's host with the worker running; false when the port cannot be taken.
  bool MakeHost(const ENetAddress* bind, std::size_t peers);
  void DestroyHostLocked();

  // Host side (SessionCore_host.cpp).
  bool OpenHostLocked(const SessionInfo& desc);
  PlayerId NextPlayerIdLocked(std::uint32_t flags);
  // A player owned by `owner` (null: this program) joins; everyone else is told.
  void AddPlayerLocked(const PlayerInfo& info, ENetPeer* owner, bool local);
  void RemovePlayerLocked(PlayerId id);
  void RouteLocked(ENetPeer* origin, PlayerId from, PlayerId to, std::span<const std::uint8_t> data);
  // The client's channel is closed at once and its players leave, with a log line saying why.
  void DisconnectClientLocked(ENetPeer* peer, const char* why);
  // A joining player's name, or, when another player's name reads the same, a distinct one.
  std::string DistinctNameLocked(const std::string& name) const;
  // A raw datagram on the host's port: answers probes; true when it was one.
  bool OnDatagramLocked(std::span<const std::uint8_t> bytes, const ENetAddress& source);
  void OnClientMessageLocked(ENetPeer* peer, const wire::Message& message);
  void OnJoinLocked(ENetPeer* peer, const Guid& instance);
  void OnPlayerRequestLocked(ENetPeer* peer, const wire::Message& request);
  void OnClientGoneLocked(ENetPeer* peer);
  void BroadcastLocked(const wire::Message& message, ENetPeer* except);
  std::uint32_t CurrentPlayersLocked() const;

  // Client side (SessionCore_client.cpp).
  Result JoinLocked(std::unique_lock<std::mutex>& lock, const Guid& instance);
  Result RequestPlayerLocked(std::unique_lock<std::mutex>& lock, const PlayerInfo& request, PlayerId* id);
  void OnHostMessageLocked(const wire::Message& message);
  void OnHostGoneLocked();

  // Shared.
  void SendLocked(ENetPeer* peer, const wire::Message& message);
  // The channel's time-out: Session::kPeerTimeoutMinimumMs to kPeerTimeoutMaximumMs.
  static void SetPeerTimeout(ENetPeer* peer);
  PlayerRecord* FindLocked(PlayerId id);
  const PlayerRecord* FindLocked(PlayerId id) const;
  void PushSystemLocked(SystemMessage kind, const PlayerInfo& player);
  // Whether another message of that sender may wait in the queue.
  bool HasRoomLocked(PlayerId from) const;
  // A player's message into the queue, counted for its sender.
  void PushMessageLocked(ReceivedMessage message);
  // The queue's message at `at` taken out, uncounted.
  ReceivedMessage TakeMessageLocked(std::deque<ReceivedMessage>::iterator at);
  void ResetLocked();

 private:
  void ServiceLoop();
  // Handles up to kEventsPerTurn events; true when it stopped at that limit.
  bool ServiceEventsLocked();
  void HandleEventLocked(const ENetEvent& event);
  static int Intercept(ENetHost* host, ENetEvent* event);

  std::thread m_worker;
  std::atomic<bool> m_stopping{false};
  int m_wakeFd = -1;
};

}  // namespace platform::dplay::detail
