// LobbyLauncherBlock: the race settings a lobby launcher leaves for the game in the shared block
// "LobbyLauncherInfos": its bytes as the launcher writes them and the game reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Layout (n = the game-info text's length; integers little-endian u32, texts NUL-terminated):
// 0 host word (non-zero: host), 4 player name [65], 69 player id as decimal text [65],
// 134 host address [34], 168 n, 172 game-info text [n + 1], then from 173 + n unaligned: a word
// (1), the race server's address [36], its port, the maximum players, the race-server session id.
// A block of n + 225 bytes.
struct LobbyLauncherBlock {
  static constexpr std::size_t kFixedSize = 225;
  // The word at 173 + n.
  static constexpr std::uint32_t kTailMark = 1;

  bool host = false;
  std::string playerName;
  std::string playerId;
  std::string hostAddress;
  std::string gameInfo;
  std::string serverAddress;
  std::uint32_t serverPort = 0;
  std::uint32_t maxPlayers = 0;
  std::uint32_t sessionId = 0;

  // The block's bytes, n + 225 of them; texts fill their fields NUL-padded. Throws
  // std::length_error when a text does not fit its field with its NUL (name and id 64
  // characters, host address 33, server address 35).
  std::vector<std::uint8_t> Write() const;
  // The settings of a mapped block; nullopt ("no block") when it is shorter than its own
  // n + 225. Texts end at their first NUL or at their field's end.
  static std::optional<LobbyLauncherBlock> Read(std::span<const std::uint8_t> block);
};
