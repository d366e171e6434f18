// LobbyMessageIds: the one fixed table of named lobby messages.
#include "platform/dplay/LobbyMessageIds.h"

#include <array>

namespace platform::dplay {

namespace {

struct NamedId {
  std::string_view name;
  std::uint32_t id;
};

// Ids in the range a window system keeps for registered names, so they never meet a fixed id.
constexpr std::array<NamedId, 3> kMessageIds{{
    {"DPCUST_GAMESTARTED", 0xC101},
    {"DPCUST_SESSIONSTARTED", 0xC102},
    {"DPCUST_SESSIONFINISHED", 0xC103},
}};

}  // namespace

std::uint32_t RegisteredMessageId(std::string_view name) {
  for (const NamedId& entry : kMessageIds) {
    if (entry.name == name) return entry.id;
  }
  return 0;
}

}  // namespace platform::dplay
