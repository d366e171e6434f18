// LobbyRelay: how a game's lobby message becomes the body of a message to the platform's server:
// its kind by the registered id in its first four bytes, its text, and the pairs added to it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "network/CNetMsg.h"

namespace harbrix {

// The relayed kinds and their "Action" values: the game's end "STOG", game started "STAG",
// race started "STAS", race finished "STOS".
enum class RelayKind { kTerminated, kGameStarted, kSessionStarted, kSessionFinished };

struct GameMessage {
  // None for a message that names its own destination in its first four bytes.
  std::optional<RelayKind> kind;
  // The four bytes of a self-addressed message up to their first NUL; empty for the kinds.
  std::string destination;
  // The text behind the first four bytes, up to its NUL or the message's end.
  std::string text;
};

// A message of the game's; nullopt for one shorter than its four-byte id.
std::optional<GameMessage> ReadGameMessage(std::span<const std::uint8_t> data);
// The name/value body of a kind: the game's pairs, "Action", then the launch's pairs, each
// keeping a value the game already gave.
std::string RelayBody(RelayKind kind, std::string_view text, CNetMsg& launchPairs);
// Adds every pair of `from` to `into`, each keeping a value `into` already has.
void AddPairs(CNetMsg& from, CNetMsg* into);
// The slot's last kind after relaying `kind` (the end leaves it as it was): 1, 2 or 3.
std::int32_t LastKindAfter(RelayKind kind, std::int32_t lastKind);
// The trace's name of a kind ("DPCUST_GAMESTARTED", ..., "DPLSYS_APPTERMINATED").
const char* TraceNameOf(RelayKind kind);

}  // namespace harbrix
