// MessageBox: modal message boxes for the user: an SDL box on the desktop, always logged to stderr too.
#pragma once

#include <string>

namespace platform {

// Shows `text` under `caption` with one OK button and waits for it. The text is always written
// to stderr first; with off-screen video, or when no box can be shown, that log line is all.
void ShowMessageBox(const std::string& caption, const std::string& text);

}  // namespace platform
