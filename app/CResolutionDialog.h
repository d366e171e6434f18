// CResolutionDialog: the start-up dialog that chooses the game's resolution and writes the display
// configuration file "OpenCfg.txt".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/ChoiceDialogModel.h"

// What the dialog needs to know of the screen: its size and the window decorations, in pixels.
struct ScreenMetrics {
  int screenWidth = 0;
  int screenHeight = 0;
  int frame = 0;    // thickness of a window's sizing frame, used for both directions
  int caption = 0;  // height of a window's caption
};

// One entry of the mode list: its text ("1024x768") and the client size of a captioned window of
// that mode size, which is what OK writes once the entry is chosen.
struct ResolutionMode {
  std::string label;
  int width = 0;
  int height = 0;
};

// CResolutionDialog is the dialog's model: the mode list offered for a screen, the chosen values
// and the file that OK writes. French texts when the language is "FRANCAIS", English otherwise.
// Its view is the toolkit's one-list dialog; DoModal runs both.
class CResolutionDialog final : public platform::ui::ChoiceDialogModel {
 public:
  // Window decorations assumed when offering modes: the desktop reports them only for a window
  // that is already on screen, so the classic values stand in (frame 4, caption 19).
  static constexpr int kFrameThickness = 4;
  static constexpr int kCaptionHeight = 19;

  // `language` is "FRANCAIS" or "ANGLAIS"; `configFile` is where OK writes (by default
  // "OpenCfg.txt" in the working folder).
  explicit CResolutionDialog(std::string language, std::filesystem::path configFile = "OpenCfg.txt");

  // Fills the mode list for the screen and selects its second entry (its first when there is only
  // one); the chosen width and height stay as they are. True when the list is not empty.
  bool OnInitDialog(const ScreenMetrics& metrics);
  // Shows the dialog for the current screen and waits for OK or Cancel. When no dialog can be
  // shown (off-screen video, no display) it says so in the log and takes OK with the values as
  // they stand, so a headless start goes on.
  platform::ui::DialogResult DoModal();

  const std::vector<ResolutionMode>& Modes() const { return m_modes; }
  int Selection() const { return m_selection; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int ColorDepth() const { return m_colorDepth; }
  int FullScreen() const { return m_fullScreen; }
  // The text of the box that follows a Cancel: the game cannot run without a display configuration.
  std::string RefusalText() const;
  // Writes the configuration file (the OK button). False when it cannot be written; that is logged
  // and the dialog still ends with OK, the render device then using its defaults.
  bool WriteConfiguration() const;

  // ChoiceDialogModel
  platform::ui::ChoiceDialogTexts Texts() const override;
  std::vector<std::string> Entries() const override;
  int InitialSelection() const override { return m_selection; }
  void OnSelChange(int index) override;
  void OnOK() override { WriteConfiguration(); }

 private:
  bool m_french;
  std::filesystem::path m_configFile;
  std::vector<ResolutionMode> m_modes;
  int m_selection = -1;
  int m_width = 800;
  int m_height = 600;
  int m_colorDepth = 16;
  int m_fullScreen = 0;
};
