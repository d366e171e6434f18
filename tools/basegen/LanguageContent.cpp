// LanguageContent: UTF-8 to Windows-1252, the font check of each entry, and the files.
#include "tools/basegen/LanguageContent.h"

#include <cstdint>
#include <system_error>

#include "frontend/Cp1252.h"
#include "platform/fs/Fs.h"
#include "tools/basegen/MenuFontContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

// Turns each embedded UTF-8 language source into a Windows-1252 text file under Menu. Lines are
// decoded, converted and joined again with CRLF, while the latest font marker decides whether an
// entry's quoted text is checked against the grid font. The first bad line stops the run before
// its file is written, and its number goes into the error text.
constexpr std::string_view kFontMarker = "// font: ";
// The grid font of the menu entries.
constexpr std::string_view kGridFont = "typo_ql_blanc";

// The Windows-1252 byte of a character; nullopt when it has none.
std::optional<unsigned char> Cp1252Of(char32_t character) {
  // Tries the bytes in rising order, so the lowest match wins. Character 0 may match byte 0 alone,
  // even if the table gives 0 for another byte.
  for (int byte = 0; byte < 256; ++byte) {
    if (frontend::CodePointOfCp1252(static_cast<unsigned char>(byte)) == character && (character != 0 || byte == 0)) {
      return static_cast<unsigned char>(byte);
    }
  }
  return std::nullopt;
}

// The line in Windows-1252; nullopt at a character it cannot hold (or malformed UTF-8).
std::optional<std::string> Cp1252Line(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    // Rejects a byte that cannot start a character and a sequence cut off by the line's end: with
    // extra = 2, three bytes must remain.
    if (extra < 0 || utf8.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. C3 A9 gives 3 here, then 3 * 64 + 0x29 = 0xE9.
    char32_t character = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      character = (character << 6) | (next & 0x3F);
    }
    const std::optional<unsigned char> byte = Cp1252Of(character);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The text between the entry's first pair of double quotes, or "" for a line without one.
std::string_view QuotedText(std::string_view line) {
  const std::size_t open = line.find('"');
  // Without an opening quote there is no second search, since npos + 1 would wrap to 0.
  const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  return close == std::string_view::npos ? std::string_view() : line.substr(open + 1, close - open - 1);
}

}  // namespace

std::optional<std::string> LanguageFileOf(std::string_view source, std::string* error) {
  std::string file;
  std::string_view font;
  int number = 0;
  for (const std::string& line : platform::fs::SplitTextLines(source)) {
    ++number;
    const std::optional<std::string> converted = Cp1252Line(line);
    if (!converted) {
      *error = "line " + std::to_string(number) + ": a character without a Windows-1252 code";
      return std::nullopt;
    }
    // A marker holds until the next one and its name must match exactly; entries before the first
    // marker are not checked against the font.
    if (line.starts_with(kFontMarker)) font = std::string_view(line).substr(kFontMarker.size());
    const bool comment = line.starts_with("//");
    if (font == kGridFont && !comment) {
      for (const char c : QuotedText(*converted)) {
        if (GridFontHolds(static_cast<unsigned char>(c))) continue;
        *error = "line " + std::to_string(number) + ": \"" + std::string(kGridFont) + "\" cannot draw every character";
        return std::nullopt;
      }
    }
    file += *converted + "\r\n";
  }
  return file;
}

bool WriteLanguageFiles(const stdfs::path& base, std::string* error) {
  std::error_code made;
  stdfs::create_directories(base / "Menu", made);
  for (const LanguageSource& source : LanguageSources()) {
    const stdfs::path path = base / "Menu" / (std::string(source.name) + ".txt");
    std::string reason;
    const std::optional<std::string> file = LanguageFileOf(source.text, &reason);
    // The file is tested first, so a failed conversion is neither dereferenced nor written, and
    // reason comes from whichever step failed.
    if (!file || !platform::fs::WriteFileAtomic(path, *file, &reason)) {
      *error = path.string() + ": " + reason;
      return false;
    }
  }
  return true;
}

}  // namespace basegen
