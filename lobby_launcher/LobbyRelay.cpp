// LobbyRelay: the table of kinds and the body.
#include "lobby_launcher/LobbyRelay.h"

#include <cstring>

#include "platform/dplay/LobbyMessageIds.h"

namespace harbrix {

namespace {

// Sorts a game's message by its first four bytes and builds the body to relay. ReadGameMessage
// yields either a kind or a destination, never both; a kind then selects the row of kKinds that
// supplies the action, the last kind and the trace name. Rows are found by the enum's value, so
// kKinds and RelayKind must keep the same order.
constexpr std::size_t kIdBytes = 4;

struct KindEntry {
  const char* messageName;  // the registered lobby message; the game's end has none
  std::int32_t lastKind;    // 0: unchanged
  const char* action;
  const char* traceName;
};

// By RelayKind.
constexpr KindEntry kKinds[] = {
    {nullptr, 0, "STOG", "DPLSYS_APPTERMINATED"},
    {"DPCUST_GAMESTARTED", 1, "STAG", "DPCUST_GAMESTARTED"},
    {"DPCUST_SESSIONSTARTED", 2, "STAS", "DPCUST_SESSIONSTARTED"},
    {"DPCUST_SESSIONFINISHED", 3, "STOS", "DPCUST_SESSIONFINISHED"},
};

const KindEntry& EntryOf(RelayKind kind) { return kKinds[static_cast<int>(kind)]; }

}  // namespace

std::optional<GameMessage> ReadGameMessage(std::span<const std::uint8_t> data) {
  if (data.size() < kIdBytes) return std::nullopt;
  GameMessage message;
  const char* text = reinterpret_cast<const char*>(data.data()) + kIdBytes;
  // The text needs no NUL of its own: the search stops at the message's end, and a message of
  // exactly four bytes gives an empty text.
  message.text.assign(text, ::strnlen(text, data.size() - kIdBytes));
  // Little-endian: bytes 01 02 00 C0 give 0xC0000201. The top byte is widened to unsigned before
  // its shift.
  const std::uint32_t id = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  // The game's end is left out because its row has no message name to look up.
  for (const RelayKind kind : {RelayKind::kGameStarted, RelayKind::kSessionStarted, RelayKind::kSessionFinished}) {
    if (id == platform::dplay::RegisteredMessageId(EntryOf(kind).messageName)) {
      message.kind = kind;
      return message;
    }
  }
  const char* id4 = reinterpret_cast<const char*>(data.data());
  message.destination.assign(id4, ::strnlen(id4, kIdBytes));
  return message;
}

std::string RelayBody(RelayKind kind, std::string_view text, CNetMsg& launchPairs) {
  CNetMsg message = CNetMsg::Parse(text);
  // Set before the launch's pairs are added, so a launch pair named "Action" cannot replace it.
  message.Set("Action", EntryOf(kind).action);
  AddPairs(launchPairs, &message);
  return std::string(message.Serialize());
}

void AddPairs(CNetMsg& from, CNetMsg* into) {
  std::string name;
  std::string value;
  for (bool more = from.First(&name, &value); more; more = from.Next(&name, &value)) into->Set(name, value);
}

std::int32_t LastKindAfter(RelayKind kind, std::int32_t lastKind) {
  return EntryOf(kind).lastKind != 0 ? EntryOf(kind).lastKind : lastKind;
}

const char* TraceNameOf(RelayKind kind) { return EntryOf(kind).traceName; }

}  // namespace harbrix
