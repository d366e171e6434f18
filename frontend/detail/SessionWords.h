// SessionWords: the race settings a hosted network session carries in its four user words: word 0
// the site name's length x 256 plus the boat and level flags, words 1 to 3 the site name's first
// 12 bytes, four a word, first byte lowest (little-endian), padded with zeros.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace frontend::detail {

using SessionWords = std::array<std::uint32_t, 4>;

// At most this many characters of the site name travel.
inline constexpr std::size_t kSessionSiteChars = 12;

SessionWords PackSessionWords(std::string_view siteName, std::uint8_t flags);
// The site name the words carry (its length from word 0, at most 12 bytes); empty when word 0
// gives none.
std::string UnpackSiteName(const SessionWords& words);
// The boat and level flags of word 0.
inline std::uint8_t UnpackFlags(const SessionWords& words) { return static_cast<std::uint8_t>(words[0] & 0xFF); }
// The race composite of a site a peer named, "Base<name>\Composite\<name>.qrn", when the name is
// 1 to 12 letters, digits or "_" and its folder "Base<name>" exists in the start folder (compared
// without case); nullopt otherwise, so that a peer's bytes never become a path of their own.
std::optional<std::string> JoinedSiteComposite(std::string_view siteName, const std::filesystem::path& startFolder);

}  // namespace frontend::detail
