// CNetMsg: the name/value message the game and the lobby launcher exchange with the lobby
// platform: pairs in ascending name order, written as hexadecimal-length-prefixed entries.
// Free of game classes, so the lobby launcher links it too.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "network/CVariable.h"

// The text: "%04X" of its whole length (these four digits included), then per pair "%04X" of
// L = name + value + 2 and the entry name "=" value "0". Example: WINNERID=5 gives
// "0013000BWINNERID=50". Names sort as UTF-16 code units of their Windows-1252 characters, so an
// upper-case letter comes before a lower-case one and a name before its extensions.
//
// Set keeps the first value of a name; Parse keeps the last. Names are at most kMaxName bytes
// without "=", values at most kMaxValue bytes, and the whole text at most kMaxText: pairs that
// would break a limit are refused, never cut.
class CNetMsg {
 public:
  static constexpr std::size_t kMaxName = 127;
  static constexpr std::size_t kMaxValue = 1023;
  static constexpr std::size_t kMaxText = 4095;

  // Reader errors (GetLastError), with their texts (GetLastErrorText).
  static constexpr int kNoError = 0;
  static constexpr int kErrBadLength = 26000;     // a length digit that is not hexadecimal
  static constexpr int kErrEndOfMessage = 26001;  // fewer than 4 characters for a length
  static constexpr int kErrEntryPastEnd = 26002;  // an entry longer than what is left
  static constexpr int kErrBadEntryEnd = 26003;   // an entry whose last character is not "0"
  static constexpr int kErrNoSeparator = 26004;   // an entry without "="

  CNetMsg() = default;

  // Parses a name/value text up to its end or its first NUL. The first malformed entry ends
  // parsing with its error; the pairs before it stay. A repeated name keeps its last value; an
  // entry whose name or value breaks a limit is skipped.
  static CNetMsg Parse(std::string_view text);

  // 1 when the pair was added; 0 when the name is present (its value stays) or a limit refuses it.
  int Set(std::string_view name, std::string_view value);
  // 1 with the value copied out, 0 when the name is absent.
  int Get(std::string_view name, std::string* value) const;
  // Pairs in name order: First gives the first, Next the one after the last given; false when
  // there is none.
  bool First(std::string* name, std::string* value);
  bool Next(std::string* name, std::string* value);
  void Clear();

  // The text, in the message's own buffer: valid until the message changes or goes.
  std::string_view Serialize();

  int GetLastError() const { return m_lastError; }
  std::string_view GetLastErrorText() const;

 private:
  struct NameOrder {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using Entries = std::map<std::string, std::unique_ptr<CVariable>, NameOrder>;

  // The text's length once the pair is added (its value replacing any earlier one).
  std::size_t LengthWith(std::string_view name, std::string_view value) const;
  bool Fits(std::string_view name, std::string_view value) const;
  // The length digits of the entry at *pos (moved past them); nullopt with the error when they
  // are missing, malformed or claim more than the text holds.
  std::optional<std::size_t> ReadLength(std::string_view text, std::size_t* pos);
  // Reads one entry at `pos` into the message; false (with the error) when malformed.
  bool ParseEntry(std::string_view text, std::size_t* pos);

  Entries m_entries;
  // The name Next continues after; empty before First.
  std::optional<std::string> m_cursor;
  std::string m_output;
  int m_lastError = kNoError;
};
