// Session: one program's side of a peer session (our stand-in for a DirectPlay object): finding
// sessions, hosting or joining one, its players, guaranteed sends and the receive queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dplay/DplayTypes.h"
#include "platform/dplay/TransportSettings.h"

namespace platform::dplay {

namespace detail {
class SessionCore;
}

// The host keeps the session: every client holds one reliable channel to it, and it relays what
// clients send to each other, checking that a client only sends as its own players. A client's
// players get ids from the host; the host's player created with kPlayerFlagServer gets
// kServerPlayer. A worker thread keeps the channels alive and fills the receive queue while the
// program is busy; every call is safe from the program's one thread while it runs.
//
// System messages (player created or destroyed, from kSystemSender) come in the queue with the
// players' messages, in arrival order: a client sees every player the host or another client
// creates or destroys, and losing the host destroys every other player.
//
// Floods: a client may send the host a burst of messages and then a steady rate well above what a
// game sends (kClientBurst, kClientIntervalMs); beyond it, or with more of its messages waiting
// unread in the host's queue than one sender may have there (kMaxWaitingPerSender), the host
// disconnects it: its players leave the session as any departing client's do, and what it sent
// before stays delivered in order. On a client as many of one sender's messages may wait; the
// sender's further messages are dropped, with a log line, until the program reads some. System
// messages always find room.
//
// Names: the host gives every player a name that reads as no other player's (compared in capitals
// within their first kDistinctNameLength characters, up to a ">", on their letters, digits and
// other than ASCII bytes, and never as "YOU", the label games show their own lines under): a
// player whose name is taken gets it with a number, " (2)" and on, cut to fit.
class Session {
 public:
  enum class OpenMode : std::uint8_t { kCreate, kJoin };

  // How long a joining client waits for the host's answers.
  static constexpr int kAnswerTimeoutMs = 5000;
  // A channel whose other end stops answering counts as lost after at least the minimum and at
  // most the maximum (ms): a host that vanishes without a word is seen within that time.
  static constexpr int kPeerTimeoutMinimumMs = 5000;
  static constexpr int kPeerTimeoutMaximumMs = 10000;
  // Names read alike or not within this many characters: the games carry no more of a name in
  // their own messages.
  static constexpr std::size_t kDistinctNameLength = 11;
  // What a client may send the host: a burst, then one message each interval (ms); a game sends a
  // few in a frame, and a tool that forges every message a game knows sends some hundreds at once.
  static constexpr int kClientBurst = 2048;
  static constexpr double kClientIntervalMs = 2.0;
  // The messages of one sender that may wait in the queue.
  static constexpr std::size_t kMaxWaitingPerSender = 4096;

  explicit Session(TransportSettings settings);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Chooses the transport and the host address probes go to (empty: the settings' probe
  // address). kUnavailable for an unknown provider or an address that is not a dotted quad.
  [[nodiscard]] Result InitializeConnection(const Guid& provider, std::string_view hostAddress);
  // Asks the hosts for sessions of `application` that have room, waiting up to timeoutMs (a
  // probe of one host address ends at its answer). kOk with the list (maybe empty).
  [[nodiscard]] Result EnumSessions(const Guid& application, int timeoutMs, std::vector<SessionInfo>* out);
  // kCreate hosts `desc` (a null instance gets a new one) on the settings' port; kJoin joins the
  // session of desc.instance that the last EnumSessions found. kNoSessions when it is not known,
  // kSessionFull when the host refuses, kTimeout when it does not answer, kUnavailable when the
  // port cannot be taken.
  [[nodiscard]] Result Open(const SessionInfo& desc, OpenMode mode);
  // Creates a player of this program; a client's request goes to the host (kSessionFull,
  // kTimeout). Only the host may create the server player; data is at most 255 bytes.
  [[nodiscard]] Result CreatePlayer(std::string_view name, std::uint32_t flags, std::span<const std::uint8_t> data,
                                    PlayerId* id);
  // Destroys one of this program's players (kInvalidPlayer for another's).
  Result DestroyPlayer(PlayerId id);
  std::vector<PlayerInfo> EnumPlayers() const;
  std::optional<PlayerInfo> FindPlayer(PlayerId id) const;
  // Which channel the player's program takes part through, as a number shared by all the players
  // that program made: on the host, each client's channel has its own for as long as it stays
  // joined, and the host's own players have 0; on a client, its own players have 0 and every other
  // player its id (a client cannot tell which of the host's clients made a player). nullopt for an
  // unknown player.
  std::optional<std::uint32_t> ConnectionOf(PlayerId id) const;
  // The session as this side knows it, with its current player count; nullopt when not open.
  std::optional<SessionInfo> GetSessionDesc() const;
  // The host changes the name, flags, maximum players and user words; clients are told.
  Result SetSessionDesc(const SessionInfo& desc);
  // Messages waiting for `to` (its own and those to every player, system messages included).
  std::size_t GetMessageCount(PlayerId to) const;
  std::optional<ReceivedMessage> Receive(PlayerId to);
  // Guaranteed, in order, from one of this program's players to a player or kAllPlayers (the
  // sender does not get its own). kInvalidPlayer for a foreign sender or an unknown destination.
  Result Send(PlayerId from, PlayerId to, std::span<const std::uint8_t> data);
  // Leaves or ends the session; the queue is emptied. Safe to call twice.
  void Close();
  bool IsOpen() const;

 private:
  std::unique_ptr<detail::SessionCore> m_core;
};

}  // namespace platform::dplay
