// FolderChooser: Fl_File_Chooser in folder mode.
#include "platform/ui/FolderChooser.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include "platform/ui/DialogUnits.h"

namespace platform::ui {

std::optional<std::filesystem::path> ChooseFolder(const FolderChooserTexts& texts, const std::filesystem::path& start) {
  // The chooser takes its cancel text from the toolkit's one cancel text when it is made; that is
  // set for the run and put back afterwards.
  const char* previousCancel = fl_cancel;
  fl_cancel = texts.cancel.c_str();
  Fl_File_Chooser chooser(start.c_str(), nullptr, Fl_File_Chooser::DIRECTORY, texts.title.c_str());
  chooser.ok_label(texts.ok.c_str());
  chooser.textsize(kDialogFontSize);
  chooser.show();
  while (chooser.shown()) {
    if (Fl::wait() < 0) break;
  }
  fl_cancel = previousCancel;
  if (chooser.count() == 0) return std::nullopt;
  const char* chosen = chooser.value();
  if (chosen != nullptr && *chosen != '\0') return std::filesystem::path(chosen);
  return chooser.directory() != nullptr ? std::optional(std::filesystem::path(chooser.directory())) : std::nullopt;
}

}  // namespace platform::ui
