// CChatInGame: the typing line's editing keys, the history and the quick messages.
#include "race/CChatInGame.h"

#include <algorithm>
#include <cctype>

#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "platform/input/KeyCodes.h"

namespace {

namespace key = platform::key;

// The character the current keyboard types for the key, 0 without a keyboard.
int TranslatedCharacter(int code) {
  const CInputManager* input = CInputManager::Instance();
  // A missing manager or keyboard both end as 0, which HandleKey takes as nothing to type.
  const CInputKeyboard* keyboard = input != nullptr ? input->GetKeyboard() : nullptr;
  return keyboard != nullptr ? keyboard->TranslateKey(code) : 0;
}

}  // namespace

CChatInGame::CChatInGame(framework::GameClock& clock) : m_clock(&clock) {}

CChatInGame::~CChatInGame() = default;

int CChatInGame::HandleKey(int code) { return HandleKey(code, TranslatedCharacter(code)); }

int CChatInGame::HandleKey(int code, int character) {
  switch (code) {
    case key::kBackspace:
      // The cursor steps back first and the character then under it goes: "ABC" with the cursor at
      // 2 becomes "AC" with the cursor at 1.
      if (m_cursor > 0 && !m_input.empty()) m_input.erase(--m_cursor, 1);
      break;
    case key::kHome: m_cursor = 0; break;
    case key::kLeft:
      if (m_cursor > 0) --m_cursor;
      break;
    case key::kRight: m_cursor = std::min(m_cursor + 1, m_input.size()); break;
    case key::kEnd: m_cursor = m_input.size(); break;
    case key::kInsert: m_insertMode = !m_insertMode; break;
    case key::kDelete:
      if (m_cursor < m_input.size()) m_input.erase(m_cursor, 1);
      break;
    default:
      if (character != 0) Type(static_cast<char>(character));
      break;
  }
  return 1;
}

void CChatInGame::Type(char character) {
  // At the end of the line there is nothing to overwrite, so both modes insert there.
  if (m_insertMode || m_cursor >= m_input.size()) {
    m_input.insert(m_cursor, 1, character);
  } else {
    m_input[m_cursor] = character;
  }
  // Inserting into a full line makes 41 characters for a moment; the cut drops the last one.
  if (m_input.size() >= kMaxLength) m_input.resize(kMaxLength);
  // The 40th character leaves the cursor at 39, so typing on replaces the last character.
  if (m_cursor + 1 < kMaxLength) ++m_cursor;
}

void CChatInGame::ClearInput() {
  // Text and cursor are reset together: Type inserts at m_cursor, and std::string throws for a
  // position beyond its end.
  m_input.clear();
  m_cursor = 0;
}

void CChatInGame::AddLine(const std::string& sender, const std::string& text, std::uint32_t colour) {
  std::string line = sender.substr(0, kMaxSender);
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values, for
  // which its behaviour is undefined.
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  line += "> ";
  line += text;
  m_history.push_front(Line{std::move(line), static_cast<std::uint32_t>(m_clock->GameTime), colour});
  // Lines enter one at a time, so removing one from the back is enough to restore the limit.
  if (m_history.size() > kHistoryLines) m_history.pop_back();
}

void CChatInGame::ReceiveLine(const std::string& sender, const std::string& text, std::uint32_t colour) {
  AddLine(sender, text, colour);
}

CChatInGame::Line CChatInGame::GetLine(std::size_t i) const { return i < m_history.size() ? m_history[i] : Line{}; }

void CChatInGame::CutHistory(std::size_t count) {
  // The test lets resize only shrink the history; a larger count would append blank lines.
  if (count < m_history.size()) m_history.resize(count);
}

std::string CChatInGame::GetQuickMessage(std::size_t i) const {
  return i < kQuickMessages ? m_quick[i] : std::string();
}

void CChatInGame::SetQuickMessage(std::size_t i) {
  if (i < kQuickMessages) m_quick[i] = m_input;
}
