// LobbyFrame: a message to the lobby platform's server as it is sent: the 34-byte header and the
// name/value body in one buffer of at most 4096 bytes, and the trace's dump of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harbrix {

inline constexpr std::size_t kMaxFrame = 4096;

// The header (ids cut to four characters) and the body; nullopt when 34 + the body's length
// passes kMaxFrame.
std::optional<std::vector<std::uint8_t>> BuildFrame(std::string_view source, std::string_view destination,
                                                    std::uint32_t msgId, std::uint32_t userId, std::string_view body);
// The header's fields one per line, then "pas de données" or "Données :" and one line per pair
// of the body read as a name/value text, a lock code's value shown as "***". The ids' four bytes
// are written as they are, NUL bytes included. A frame shorter than a header gives "".
std::string HeaderDump(std::span<const std::uint8_t> frame);

}  // namespace harbrix
