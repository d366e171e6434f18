// FolderChooser: the toolkit's modal folder browser, with the caller's title and button texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::ui {

struct FolderChooserTexts {
  std::string title;
  std::string ok;
  std::string cancel;
};

// Shows the browser on `start` and waits: the folder the user chose (the one selected, else the
// one open when OK was pressed), or nullopt when cancelled. The display must be open
// (OpenDialogDisplay).
std::optional<std::filesystem::path> ChooseFolder(const FolderChooserTexts& texts, const std::filesystem::path& start);

}  // namespace platform::ui
