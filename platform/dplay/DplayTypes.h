// DplayTypes: the values of the session layer (our stand-in for a DirectPlay-style peer session):
// player ids, results, and the descriptions of sessions, players and received messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/guid/Guid.h"

namespace platform::dplay {

using PlayerId = std::uint32_t;

// As a destination: every player. As a sender: the session layer itself (a system message).
inline constexpr PlayerId kAllPlayers = 0;
inline constexpr PlayerId kSystemSender = 0;
// The id the host's server player gets.
inline constexpr PlayerId kServerPlayer = 1;
// Player flag of the host's server player.
inline constexpr std::uint32_t kPlayerFlagServer = 0x100;

enum class Result : std::uint8_t {
  kOk,
  kNoSessions,          // no session answered, or the one asked for is unknown
  kConnecting,          // the lobby's session is not reachable yet: ask again
  kNotLobbied,          // the program was not started by a lobby launcher
  kSessionFull,         // the host refused: no room for another player
  kSessionLost,         // the host is gone or the session is closed
  kTimeout,             // the host did not answer in time
  kInvalidPlayer,       // no such player here, or not this program's own
  kInvalidParams,       // a text or data block longer than the layer carries
  kUnavailable,         // the transport cannot be opened (a port taken, no socket)
  kUnknownApplication,  // no program is registered under the application id
  kCannotStart,         // the registered program cannot be started
};

// A session as its host describes it.
struct SessionInfo {
  Guid instance;
  Guid application;
  std::string name;
  std::uint32_t flags = 0;
  std::uint32_t maxPlayers = 0;
  std::uint32_t currentPlayers = 0;
  std::array<std::uint32_t, 4> user{};

  bool operator==(const SessionInfo&) const = default;
};

// A player of the open session. address: IPv4 (host order) of the machine that owns the player,
// as this side reaches it; 0 while unknown.
struct PlayerInfo {
  PlayerId id = 0;
  std::string name;
  std::uint32_t flags = 0;
  std::vector<std::uint8_t> data;
  std::uint32_t address = 0;

  bool operator==(const PlayerInfo&) const = default;
};

enum class SystemMessage : std::uint8_t { kNone, kPlayerCreated, kPlayerDestroyed };

// One message of the receive queue: a player's bytes, or (from kSystemSender) a system message
// about `player`.
struct ReceivedMessage {
  PlayerId from = kSystemSender;
  PlayerId to = kAllPlayers;
  SystemMessage system = SystemMessage::kNone;
  PlayerInfo player;
  std::vector<std::uint8_t> data;
};

// A transport the layer offers. There is one: "Internet TCP/IP Connection".
struct ProviderInfo {
  Guid guid;
  std::vector<std::uint8_t> connectionData;
  std::string name;
};

}  // namespace platform::dplay
