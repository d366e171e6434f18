// SessionWords: packing, unpacking and the check of a peer's site name.
#include "frontend/detail/SessionWords.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace frontend::detail {

namespace {

constexpr std::size_t kCharsPerWord = 4;
constexpr unsigned kLengthShift = 8;

bool SameWithoutCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// For example, "Bay" with flags 3 gives word 0 = 3 x 256 + 3 = 0x303 and word 1 = 0x00796142, with
// 'B' (0x42) in the lowest byte.
SessionWords PackSessionWords(std::string_view siteName, std::uint8_t flags) {
  SessionWords words{};
  // The length field is one byte: a longer name could not be told apart.
  words[0] = static_cast<std::uint32_t>(std::min<std::size_t>(siteName.size(), 0xFF)) << kLengthShift | flags;
  const std::size_t sent = std::min(siteName.size(), kSessionSiteChars);
  for (std::size_t i = 0; i < sent; ++i) {
    // Without the cast to unsigned char, a byte above 127 could be sign-extended and set the bits
    // of its neighbours.
    words[1 + i / kCharsPerWord] |= static_cast<std::uint32_t>(static_cast<unsigned char>(siteName[i]))
                                    << (8 * (i % kCharsPerWord));
  }
  return words;
}

std::string UnpackSiteName(const SessionWords& words) {
  // Word 0 may give up to 255, so the cap keeps the index at 1 + 11 / 4 = 3, the last word. A
  // 20-character name comes back as its first 12.
  const std::size_t length = std::min<std::size_t>((words[0] >> kLengthShift) & 0xFF, kSessionSiteChars);
  std::string name;
  for (std::size_t i = 0; i < length; ++i) {
    name.push_back(static_cast<char>((words[1 + i / kCharsPerWord] >> (8 * (i % kCharsPerWord))) & 0xFF));
  }
  return name;
}

std::optional<std::string> JoinedSiteComposite(std::string_view siteName, const std::filesystem::path& startFolder) {
  const bool plain = !siteName.empty() && siteName.size() <= kSessionSiteChars &&
                     std::all_of(siteName.begin(), siteName.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
                     });
  if (!plain) return std::nullopt;
  const std::string folder = "Base" + std::string(siteName);
  std::error_code ec;
  // A start folder that cannot be opened sets ec and ends in nullopt, not an exception. If
  // is_directory fails on an entry, increment overwrites ec and the search goes on.
  for (std::filesystem::directory_iterator entry(startFolder, ec), end; !ec && entry != end; entry.increment(ec)) {
    if (SameWithoutCase(entry->path().filename().string(), folder) && entry->is_directory(ec)) {
      // The path keeps the peer's spelling, not the disk's: "bay" matching a folder "BaseBay"
      // gives "Basebay\Composite\bay.qrn".
      return folder + "\\Composite\\" + std::string(siteName) + ".qrn";
    }
  }
  return std::nullopt;
}

}  // namespace frontend::detail
