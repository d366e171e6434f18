// Mode list, texts and configuration file of the resolution dialog.
#include "app/CResolutionDialog.h"

#include <array>
#include <cstdio>
#include <utility>

#include "framework/io/ScreenRecord.h"
#include "platform/log/Log.h"
#include "platform/ui/ChoiceDialogView.h"
#include "platform/ui/DialogDisplay.h"

namespace {

// Offers the windowed game sizes that fit the desktop and keeps the chosen one. DoModal measures
// the screen, has OnInitDialog fill m_modes, then runs the view on this model; Entries supplies
// the labels, OnSelChange takes a pick, and WriteConfiguration puts the resulting values into the
// file. The modes stand in ascending order, so the fitting loop can stop at the first one that is
// too large.
constexpr std::array<std::pair<int, int>, 4> kModes = {{{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};

}  // namespace

CResolutionDialog::CResolutionDialog(std::string language, std::filesystem::path configFile)
    : m_french(language == "FRANCAIS"), m_configFile(std::move(configFile)) {}

bool CResolutionDialog::OnInitDialog(const ScreenMetrics& metrics) {
  m_modes.clear();
  const int frames = 2 * metrics.frame;
  if (metrics.screenWidth > kModes[0].first - frames) {
    for (size_t i = 0; i < kModes.size(); ++i) {
      const auto [width, height] = kModes[i];
      // With frame 4 and caption 19, the 1024x768 mode leaves a client area of 1016x741. A
      // 1024x768 screen exceeds that both ways and gets three entries; the next mode needs more
      // than 1272 across, which ends the loop.
      const int clientHeight = height - (metrics.caption + frames);
      if (metrics.screenHeight <= clientHeight) break;
      m_modes.push_back({std::to_string(width) + "x" + std::to_string(height), width - frames, clientHeight});
      if (i + 1 < kModes.size() && metrics.screenWidth <= kModes[i + 1].first - frames) break;
    }
  }
  // An empty list also selects 0, so the index alone does not prove that an entry exists.
  m_selection = m_modes.size() > 1 ? 1 : 0;
  return !m_modes.empty();
}

platform::ui::DialogResult CResolutionDialog::DoModal() {
  const std::optional<platform::ui::ScreenSize> screen = platform::ui::OpenDialogDisplay();
  if (!screen) {
    platform::Log("app", "the resolution dialog cannot be shown; taking %dx%d", m_width, m_height);
    OnOK();
    return platform::ui::DialogResult::Ok;
  }
  OnInitDialog({screen->width, screen->height, kFrameThickness, kCaptionHeight});
  platform::ui::ChoiceDialogView view(*this);
  return view.RunModal();
}

std::string CResolutionDialog::RefusalText() const {
  return m_french ? "Impossible de jouer sans definir une configuration 3D"
                  : "sorry, you won't see anything without a valid 3D display configuration";
}

bool CResolutionDialog::WriteConfiguration() const {
  std::string error;
  if (framework::WriteScreenRecord(m_configFile, {m_fullScreen, m_width, m_height, m_colorDepth}, &error)) return true;
  platform::Log("app", "cannot write %s (%s); the display will use its defaults", m_configFile.string().c_str(),
                error.c_str());
  return false;
}

platform::ui::ChoiceDialogTexts CResolutionDialog::Texts() const {
  if (m_french) return {"Resolution", "Choix de la resolution du jeux", "OK", "Annuler"};
  return {"Resolution", "Select game resolution", "OK", "Cancel"};
}

std::vector<std::string> CResolutionDialog::Entries() const {
  std::vector<std::string> labels;
  labels.reserve(m_modes.size());
  for (const ResolutionMode& mode : m_modes) labels.push_back(mode.label);
  return labels;
}

// The stored sizes are client areas of a window, so a pick also turns full screen off. An index
// outside the list leaves the previous choice.
void CResolutionDialog::OnSelChange(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_modes.size()) return;
  m_fullScreen = 0;
  m_width = m_modes[index].width;
  m_height = m_modes[index].height;
}
