// Shell: what the desktop does for a program: open a web address or a document with the user's
// chosen application (xdg-open, started with an argument vector), and menu or desktop shortcuts
// written as ".desktop" files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shell {

// Whether `url` is an address the shell may be asked to open: "http://" or "https://" (either
// case) followed by at least one character, without blanks or control characters.
bool IsWebAddress(std::string_view url);

// Hands a web address to the desktop's opener without waiting for it. false, without starting
// anything, when the address is not IsWebAddress, or when the opener cannot be started.
[[nodiscard]] bool OpenWebAddress(std::string_view url);
// Hands an existing file (made absolute) to the desktop's opener, in `workingFolder`. false when
// the file is missing or the opener cannot be started.
[[nodiscard]] bool OpenDocument(const std::filesystem::path& file, const std::filesystem::path& workingFolder);

// A launcher shortcut: the name shown, the program with its arguments, its working folder.
struct Shortcut {
  std::string name;
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path workingFolder;
};

// Writes `shortcut` as the desktop entry `file` (any earlier one replaced, written whole through a
// temporary file), executable by its owner so desktops trust it. false when it cannot be written
// or a text holds a line break or a zero byte.
[[nodiscard]] bool WriteShortcut(const std::filesystem::path& file, const Shortcut& shortcut);

}  // namespace platform::shell
