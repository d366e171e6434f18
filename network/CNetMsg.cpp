// CNetMsg: the pairs, their order, the text's writer and its reader.
#include "network/CNetMsg.h"

#include <array>
#include <cstdio>

namespace {

// The width of every length in the text, both the one at the front and the one before each entry.
constexpr std::size_t kLengthDigits = 4;
// This is the character "0", not a NUL. A value may itself end in "0", because the reader finds
// the end by length and only checks this character.
constexpr char kEntryEnd = '0';

// UTF-16 code units of the Windows-1252 characters 0x80-0x9F (the rest equal their byte).
constexpr std::array<char16_t, 32> kHighControls{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CodeUnit(char c) {
  // A plain char may be negative from 0x80 up, which would spoil both the range test and the table
  // index. Byte 0x80 gives 0x20AC and so sorts after 0xE9, which stays 0xE9.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t{byte};
}

// The four digits of a length.
std::string LengthDigits(std::size_t length) {
  char digits[8];
  // Four is the least width, not the greatest. Lengths fit it because kMaxText is 4095, or 0FFF;
  // 11 is written "000B".
  std::snprintf(digits, sizeof digits, "%04zX", length);
  return digits;
}

int HexValue(char c) {
  // Both letter cases are read, though LengthDigits writes upper case only.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes one entry takes in the text: its length digits, the name, "=", the value and "0".
std::size_t EntrySize(std::string_view name, std::string_view value) {
  // For WINNERID=5 this is 4 + 8 + 1 + 2 = 15; with the 4 digits at the front the whole text is 19
  // bytes, hexadecimal 13.
  return kLengthDigits + name.size() + value.size() + 2;
}

}  // namespace

// The map also uses this order to tell whether two names are the same, so names that differ only
// in case are separate pairs.
bool CNetMsg::NameOrder::operator()(const std::string& a, const std::string& b) const {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t ca = CodeUnit(a[i]);
    const char16_t cb = CodeUnit(b[i]);
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

std::size_t CNetMsg::LengthWith(std::string_view name, std::string_view value) const {
  std::size_t length = kLengthDigits;
  for (const auto& [key, entry] : m_entries) {
    // An existing pair of this name is left out of the sum, since its value would be replaced;
    // otherwise ParseEntry could refuse a replacement that fits.
    if (key != name) length += EntrySize(key, entry->GetValue());
  }
  return length + EntrySize(name, value);
}

bool CNetMsg::Fits(std::string_view name, std::string_view value) const {
  // An "=" in a name would move the split when the text is read back. In a value it does no harm,
  // because the reader splits at the first one.
  return name.size() <= kMaxName && value.size() <= kMaxValue && name.find('=') == std::string_view::npos &&
         LengthWith(name, value) <= kMaxText;
}

int CNetMsg::Set(std::string_view name, std::string_view value) {
  if (m_entries.count(std::string(name)) != 0 || !Fits(name, value)) return 0;
  m_entries.emplace(std::string(name), std::make_unique<CVariable>(std::string(name), std::string(value)));
  return 1;
}

int CNetMsg::Get(std::string_view name, std::string* value) const {
  const auto found = m_entries.find(std::string(name));
  if (found == m_entries.end()) return 0;
  *value = found->second->GetValue();
  return 1;
}

bool CNetMsg::First(std::string* name, std::string* value) {
  m_cursor.reset();
  return Next(name, value);
}

bool CNetMsg::Next(std::string* name, std::string* value) {
  // The walk remembers a name, not an iterator, so pairs may be added or the map cleared between
  // calls. After the last pair the cursor stays put and further calls keep returning false.
  const auto next = m_cursor ? m_entries.upper_bound(*m_cursor) : m_entries.begin();
  if (next == m_entries.end()) return false;
  *name = next->first;
  *value = next->second->GetValue();
  m_cursor = next->first;
  return true;
}

void CNetMsg::Clear() {
  // The last error and the text written earlier are not reset.
  m_entries.clear();
  m_cursor.reset();
}

std::string_view CNetMsg::Serialize() {
  std::string entries;
  for (const auto& [name, entry] : m_entries) {
    // The body's size counts the "=" and the end character but not its own length digits.
    const std::string body = name + "=" + entry->GetValue() + kEntryEnd;
    entries += LengthDigits(body.size()) + body;
  }
  // The front length counts itself, so an empty message is "0004".
  m_output = LengthDigits(entries.size() + kLengthDigits) + entries;
  return m_output;
}

CNetMsg CNetMsg::Parse(std::string_view text) {
  CNetMsg message;
  text = text.substr(0, text.find('\0'));
  // The length at the front is skipped without being checked; the end of the text decides where
  // reading stops. A text of four characters or fewer gives an empty message without an error.
  std::size_t pos = kLengthDigits;
  while (pos < text.size() && message.ParseEntry(text, &pos)) {
  }
  return message;
}

std::optional<std::size_t> CNetMsg::ReadLength(std::string_view text, std::size_t* pos) {
  // The subtraction cannot wrap, because Parse calls this only while the position is inside the
  // text.
  if (text.size() - *pos < kLengthDigits) {
    m_lastError = kErrEndOfMessage;
    return std::nullopt;
  }
  std::size_t length = 0;
  for (std::size_t i = 0; i < kLengthDigits; ++i) {
    const int digit = HexValue(text[*pos + i]);
    if (digit < 0) {
      m_lastError = kErrBadLength;
      return std::nullopt;
    }
    length = length * 16 + static_cast<std::size_t>(digit);
  }
  *pos += kLengthDigits;
  // Comparing with what is left, after the digits, keeps the caller's substr within the text.
  if (length > text.size() - *pos) {
    m_lastError = kErrEntryPastEnd;
    return std::nullopt;
  }
  return length;
}

bool CNetMsg::ParseEntry(std::string_view text, std::size_t* pos) {
  const std::optional<std::size_t> length = ReadLength(text, pos);
  if (!length) return false;
  const std::string_view entry = text.substr(*pos, *length);
  // A length of 0000 ends up here as a bad entry end; back() may not be called on an empty view,
  // so that is tested first.
  if (entry.empty() || entry.back() != kEntryEnd) {
    m_lastError = kErrBadEntryEnd;
    return false;
  }
  const std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) {
    m_lastError = kErrNoSeparator;
    return false;
  }
  *pos += *length;
  const std::string_view name = entry.substr(0, equals);
  // The 2 stands for the "=" and the end character: "WINNERID=50" has 11 characters with "=" at 8,
  // so 11 - 8 - 2 = 1 character, "5". The last character is known to be "0", so the count cannot
  // go below zero.
  const std::string_view value = entry.substr(equals + 1, entry.size() - equals - 2);
  // The position has already moved past the entry, so returning true skips just this pair and
  // parsing goes on.
  if (!Fits(name, value)) return true;
  const auto found = m_entries.find(std::string(name));
  if (found != m_entries.end()) {
    // The later value wins here, which is why parsing does not go through Set.
    found->second->SetValue(std::string(value));
  } else {
    m_entries.emplace(std::string(name), std::make_unique<CVariable>(std::string(name), std::string(value)));
  }
  return true;
}

std::string_view CNetMsg::GetLastErrorText() const {
  switch (m_lastError) {
    case kErrBadLength: return "Taille d'association non valide (format du nombre hexadécimal invalide.";
    case kErrEndOfMessage: return "Unexpected End Of Message.";
    case kErrEntryPastEnd: return "Taille d'association non valide (dépassement de fin de message).";
    case kErrBadEntryEnd: return "Caractère de fin d'association non valide.";
    case kErrNoSeparator:
      return "Impossible de trouver le caractère de séparation entre le nom d'une variable et sa valeur.";
    // Any other number, kNoError included, has an empty text.
    default: return "";
  }
}
