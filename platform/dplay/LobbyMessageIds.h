// LobbyMessageIds: the numbers of the named lobby messages. The game and the lobby launcher both
// look them up here, so the number one sends is the number the other compares with.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::dplay {

// The id of a named lobby message; 0 for a name outside the table.
std::uint32_t RegisteredMessageId(std::string_view name);

}  // namespace platform::dplay
