// MessageBox: modal message boxes for the user: an SDL box on the desktop, always logged to stderr too.
#pragma once

#include <string>

namespace platform {

// Shows `text` under `caption` with one OK button and waits for it. The text is always written
// to stderr first; with off-screen video, or when no box can be shown, that log line is all. Long
// lines are broken, so the box fits the screen.
void ShowMessageBox(const std::string& caption, const std::string& text);

// The buttons of a question box, the sign beside its text and the user's answer.
enum class MessageButtons { kOk, kOkCancel, kYesNo };
enum class MessageIcon { kNone, kInformation, kError };
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

// Shows `text` under `caption` (an empty caption is allowed) with `buttons` and waits for the
// answer; Escape or the close box answer Cancel or No. Logged like ShowMessageBox; when no box can
// be shown the answer is OK for kOk, else Cancel or No.
MessageAnswer AskMessageBox(const std::string& caption, const std::string& text, MessageButtons buttons,
                            MessageIcon icon = MessageIcon::kNone);

}  // namespace platform
