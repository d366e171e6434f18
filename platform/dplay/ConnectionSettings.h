// ConnectionSettings: what a lobby launcher hands the program it starts: the session to host or
// join, the player's name and the transport with the host's address.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dplay/DplayTypes.h"

namespace platform::dplay {

struct ConnectionSettings {
  // flags: exactly one of these.
  static constexpr std::uint32_t kCreateSession = 1;
  static constexpr std::uint32_t kJoinSession = 2;

  std::uint32_t flags = 0;
  SessionInfo session;
  std::string playerName;
  Guid serviceProvider;
  // The host's dotted address (a joining program looks for the session there).
  std::string hostAddress;

  bool operator==(const ConnectionSettings&) const = default;
};

// nullopt when a text is longer than the session layer carries.
std::optional<std::vector<std::uint8_t>> EncodeConnectionSettings(const ConnectionSettings& settings);
// nullopt for anything truncated, over a limit, with bytes left or with flags other than one of
// the two.
std::optional<ConnectionSettings> DecodeConnectionSettings(std::span<const std::uint8_t> bytes);

}  // namespace platform::dplay
