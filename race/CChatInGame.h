// CChatInGame: the chat of a network race: the line the player types (cursor, insert or overwrite),
// the last ten lines received or sent with their time and colour, ten stored quick messages, and
// whether the typing line is open and suspended. No drawing and no networking.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "framework/nod/CNod.h"
#include "framework/time/GameClock.h"

// The race session owns one. The command manager opens and closes the typing line, feeds it keys,
// sends what was typed (and adds it as the player's own line); the network's chat hook adds the
// lines received; the HUD draws the typing line and the history and cuts the history once its
// oldest lines have faded. Texts are Windows-1252 bytes. Main thread only.
class CChatInGame : public CNod {
 public:
  // The longest line typed, the history kept, the quick messages stored, the longest sender name.
  static constexpr std::size_t kMaxLength = 40;
  static constexpr std::size_t kHistoryLines = 10;
  static constexpr std::size_t kQuickMessages = 10;
  static constexpr std::size_t kMaxSender = 79;
  // The sender and colour (0xRRGGBB) of the player's own lines.
  static constexpr const char* kOwnSender = "YOU ";
  static constexpr std::uint32_t kOwnColour = 0xFFFF00;

  // One line of the history: "<SENDER>> text", the game time it was added (ms) and its colour.
  struct Line {
    std::string text;
    std::uint32_t time = 0;
    std::uint32_t colour = 0;
  };

  // Empty history, quick messages and typing line; overwrite mode; closed, not suspended. Times
  // come from the clock (the process-wide one unless given another).
  explicit CChatInGame(framework::GameClock& clock = framework::TheGameClock());
  ~CChatInGame() override;

  void SetClock(framework::GameClock& clock) { m_clock = &clock; }

  // Edits the typing line with the key (scan code): backspace 14, home 199, left 203, right 205,
  // end 207, insert 210 (toggles insert mode), delete 211; any other key types the character the
  // current keyboard translates it to (nothing for none). The line stays within kMaxLength
  // characters and the cursor below kMaxLength. 1.
  int HandleKey(int code);
  // The same with the character the key types already known (0: none).
  int HandleKey(int code, int character);
  std::string GetInputText() const { return m_input; }
  // The typing line emptied, the cursor at 0.
  void ClearInput();
  std::size_t GetCursor() const { return m_cursor; }
  bool IsInsertMode() const { return m_insertMode; }

  // A history line "<SENDER>> text" (the sender in capitals, at most kMaxSender of its bytes) at
  // the game time now, in the colour; the oldest of kHistoryLines falls off.
  void AddLine(const std::string& sender, const std::string& text, std::uint32_t colour);
  // A line received from the network: as AddLine.
  void ReceiveLine(const std::string& sender, const std::string& text, std::uint32_t colour);
  std::size_t GetLineCount() const { return m_history.size(); }
  // Line i, 0 the newest; an empty line beyond the history.
  Line GetLine(std::size_t i) const;
  // Keeps the newest `count` lines.
  void CutHistory(std::size_t count);

  // Quick message i (0-9; "" beyond), and the typing line stored as quick message i (ignored
  // beyond 9).
  std::string GetQuickMessage(std::size_t i) const;
  void SetQuickMessage(std::size_t i);

  // The typing line is open (the player types into it), and suspended (open but taking no keys).
  bool IsTyping() const { return m_typing; }
  void SetTyping(bool typing) { m_typing = typing; }
  bool IsSuspended() const { return m_suspended; }
  void SetSuspended(bool suspended) { m_suspended = suspended; }

 private:
  void Type(char character);

  framework::GameClock* m_clock;
  bool m_insertMode = false;
  std::deque<Line> m_history;
  std::array<std::string, kQuickMessages> m_quick;
  std::string m_input;
  std::size_t m_cursor = 0;
  bool m_typing = false;
  bool m_suspended = false;
};
