// Cp1252: the upper-case table and the conversion to UTF-8.
#include "frontend/Cp1252.h"

#include <array>

namespace frontend {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80-0x9F; 0 where Windows-1252 assigns none.
constexpr std::array<char32_t, 32> kHighCodePoints{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr unsigned char kSmallS = 0x9A;
constexpr unsigned char kSmallOe = 0x9C;
constexpr unsigned char kSmallZ = 0x9E;
constexpr unsigned char kSmallYDiaeresis = 0xFF;
constexpr unsigned char kCapitalYDiaeresis = 0x9F;
constexpr unsigned char kFirstAccentedSmall = 0xE0;
constexpr unsigned char kDivisionSign = 0xF7;
// Small and capital letters lie this far apart in ASCII and in the Latin-1 block.
constexpr unsigned char kCaseDistance = 0x20;
// The caron and ligature capitals lie this far below their small letters.
constexpr unsigned char kCaronDistance = 0x10;

// Emits one, two or three bytes, enough for points up to 0xFFFF; the largest passed here is
// kReplacement. The euro sign 0x20AC takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

// Only 0x80-0x9F goes through the table, so the index stays within 0 to 31; any other byte is its
// own code point.
char32_t CodePointOfCp1252(unsigned char c) { return c < 0x80 || c >= 0xA0 ? c : kHighCodePoints[c - 0x80]; }

unsigned char UpperCp1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - kCaseDistance);
  // Both exceptions would land on unrelated characters: 0xF7 - 0x20 is the multiplication sign
  // 0xD7, and 0xFF - 0x20 is the sharp s 0xDF. An ordinary letter such as 0xE9 gives 0xC9.
  if (c >= kFirstAccentedSmall && c != kDivisionSign && c != kSmallYDiaeresis) {
    return static_cast<unsigned char>(c - kCaseDistance);
  }
  if (c == kSmallS || c == kSmallOe || c == kSmallZ) return static_cast<unsigned char>(c - kCaronDistance);
  if (c == kSmallYDiaeresis) return kCapitalYDiaeresis;
  return c;
}

std::string UpperCopy(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char comes first because a plain char may be signed, which would make
  // accented bytes negative. Each byte maps to one byte, so the length is unchanged.
  for (char& c : upper) c = static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
  return upper;
}

std::string Utf8FromCp1252(std::string_view text) {
  std::string out;
  // A lower bound only: bytes from 0x80 up grow to two or three, and the string then reallocates.
  out.reserve(text.size());
  for (const char c : text) {
    const char32_t point = CodePointOfCp1252(static_cast<unsigned char>(c));
    // A point of 0 marks an unassigned byte, but a real NUL byte also yields 0. Testing c keeps
    // the NUL, while 0x81 becomes U+FFFD.
    AppendUtf8(out, point != 0 || c == '\0' ? point : kReplacement);
  }
  return out;
}

}  // namespace frontend
