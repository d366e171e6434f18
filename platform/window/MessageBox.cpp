// Message boxes through SDL, with the off-screen backend reduced to a log line.
#include "platform/window/MessageBox.h"

#include <SDL2/SDL.h>

#include <vector>

#include "platform/log/Log.h"
#include "platform/window/VideoBackend.h"
#include "platform/window/detail/WrapText.h"

namespace platform {

namespace {

// The toolkit sizes its box to the longest line and never wraps: lines are kept to this many
// characters, which the box's font draws well inside the narrowest screen of the time.
constexpr size_t kBoxColumns = 72;

Uint32 FlagsOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation: return SDL_MESSAGEBOX_INFORMATION;
    case MessageIcon::kError: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::kNone: break;
  }
  return 0;
}

// The buttons in display order; the first answers Return, the last Escape.
std::vector<SDL_MessageBoxButtonData> ButtonsOf(MessageButtons buttons) {
  const auto button = [](MessageAnswer answer, const char* text, Uint32 flags) {
    return SDL_MessageBoxButtonData{flags, static_cast<int>(answer), text};
  };
  constexpr Uint32 kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (buttons) {
    case MessageButtons::kOk: return {button(MessageAnswer::kOk, "OK", kReturn | kEscape)};
    case MessageButtons::kOkCancel:
      return {button(MessageAnswer::kOk, "OK", kReturn), button(MessageAnswer::kCancel, "Cancel", kEscape)};
    case MessageButtons::kYesNo:
      return {button(MessageAnswer::kYes, "Yes", kReturn), button(MessageAnswer::kNo, "No", kEscape)};
  }
  return {};
}

MessageAnswer Refusal(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk: return MessageAnswer::kOk;
    case MessageButtons::kOkCancel: return MessageAnswer::kCancel;
    case MessageButtons::kYesNo: return MessageAnswer::kNo;
  }
  return MessageAnswer::kCancel;
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text) {
  AskMessageBox(caption, text, MessageButtons::kOk, MessageIcon::kInformation);
}

MessageAnswer AskMessageBox(const std::string& caption, const std::string& text, MessageButtons buttons,
                            MessageIcon icon) {
  Log("window", "%s: %s", caption.c_str(), text.c_str());
  if (SelectedVideoBackend() == VideoBackend::Offscreen) return Refusal(buttons);
  const std::vector<SDL_MessageBoxButtonData> shown = ButtonsOf(buttons);
  const std::string wrapped = detail::WrapText(text, kBoxColumns);
  const SDL_MessageBoxData box{FlagsOf(icon), nullptr, caption.c_str(), wrapped.c_str(), static_cast<int>(shown.size()),
                               shown.data(),  nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    Log("window", "the box cannot be shown: %s", SDL_GetError());
    return Refusal(buttons);
  }
  return pressed < 0 ? Refusal(buttons) : static_cast<MessageAnswer>(pressed);
}

}  // namespace platform
