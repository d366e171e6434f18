// NetworkPublic: what the network engine asks of the subsystems above it (the race being loaded
// or started, the boats and the race result it reports to the lobby), and the session roles.
// The game installs one NetworkGameLink in the engine; while none is installed those questions
// are not asked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The engine's part in the open session.
enum class SessionRole : std::int32_t { kNone = -1, kHost = 1, kClient = 2 };

// The local player's result as the lobby is told it at the end of a race.
struct LobbyRaceResult {
  // The lobby id of the player boat's owner.
  std::int32_t lobbyId = 0;
  // The points of its line in the race's result table (0 without a line).
  std::int32_t points = 0;
  // The boat is at rank 1.
  bool winner = false;
};

class NetworkGameLink {
 public:
  virtual ~NetworkGameLink() = default;
  // The race is loaded: a joining player can be sent the objects' states.
  virtual bool IsRaceLoaded() = 0;
  // The race has started: nobody joins any more.
  virtual bool IsRaceStarted() = 0;
  // The player id of each boat's owner, in boat registry order.
  virtual std::vector<std::uint32_t> GetBoatOwners() = 0;
  // The result of this machine's player boat; nullopt without one.
  virtual std::optional<LobbyRaceResult> GetPlayerResult() = 0;
};
