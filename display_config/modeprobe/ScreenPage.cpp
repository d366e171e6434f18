// ScreenPage: the Glide and OpenGL pages' opening, their size controls and their test; made for the
// two module interfaces.
#include "display_config/modeprobe/ScreenPage.h"

#include <cstdio>

#include "display_config/lumora/IOpenGLCfg.h"
#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/modeprobe/ModuleAnswers.h"
#include "display_config/modeprobe/TestProcedure.h"
#include "display_config/voxine/IGlideCfgKRO.h"

namespace display_config {

namespace {

// The only desktop depth these pages draw windowed on.
constexpr int32_t kWindowedDepth = 16;

// Runs the Glide and OpenGL pages over one piece of state, m_size. Opening reads it from the
// module and sets up the controls; the slider and the list then replace it with an entry of the
// size table and pass it to the module as windowed or full screen. The slider's position and the
// list's row are both indexes into that table, so its order must stay fixed while the page is
// open. Switching between windowed and full screen keeps the size and brings the newly enabled
// control in line with it.
std::string SizeText(const ScreenSize& size) {
  char text[32];
  std::snprintf(text, sizeof text, "%dx%d", size.width, size.height);
  return text;
}

std::string SizeEntry(const ScreenSize& size) {
  char text[48];
  // Gives "640 x 480 high color" for 640 by 480. Two numbers of at most 11 characters, 14 of fixed
  // text and the end mark fit the 48.
  std::snprintf(text, sizeof text, "%d x %d high color", size.width, size.height);
  return text;
}

}  // namespace

// `sizes` is a view and not a copy, so the table must outlive the page. The desktop mode is
// copied, so OnInitDialog judges the depth as it was when the page was made.
template <typename Cfg>
ScreenPage<Cfg>::ScreenPage(const platform::ui::PageTemplate& page, platform::com::ComRef<Cfg> cfg,
                            std::span<const ScreenSize> sizes, bool fullScreenOffered,
                            const platform::display::DesktopMode& desktop, TestDisplay& display)
    : PropertyPage(page),
      m_cfg(std::move(cfg)),
      m_sizes(sizes),
      m_fullScreenOffered(fullScreenOffered),
      m_desktop(desktop),
      m_display(display) {}

template <typename Cfg>
int ScreenPage<Cfg>::SizeIndex() const {
  return IndexOfSize(m_sizes, m_size).value_or(-1);
}

// A size from the module may be missing in the table: 1280 x 1024 is no OpenGL entry, so the list
// shows no selection and the slider stands at 0, while m_size and the text keep 1280 x 1024 until
// the user picks.
template <typename Cfg>
int ScreenPage<Cfg>::SliderIndex() const {
  return IndexOfSize(m_sizes, m_size).value_or(0);
}

template <typename Cfg>
void ScreenPage<Cfg>::OnInitDialog() {
  Cfg& cfg = *m_cfg.Get();
  m_size = {AnswerOf(cfg, &Cfg::dwGetDrawingWidth), AnswerOf(cfg, &Cfg::dwGetDrawingHeight)};
  ShowSize();
  const int last = static_cast<int>(m_sizes.size()) - 1;
  // Positions run from 0 to the last index, 6 for the seven OpenGL sizes, which is what lets
  // OnSliderMoved index the table directly.
  Controls()[kIdSizeSlider].slider = {0, last, SliderIndex(), 0, last};
  platform::ui::ControlState& list = Controls()[kIdSizeList];
  // Emptied first, so opening again does not double the entries.
  list.items.clear();
  for (size_t i = 0; i < m_sizes.size(); ++i) list.items.push_back({SizeEntry(m_sizes[i]), static_cast<intptr_t>(i)});
  list.selection = SizeIndex();
  platform::ui::ControlState& windowed = Controls()[kIdWindowed];
  platform::ui::ControlState& fullScreen = Controls()[kIdFullScreen];
  // Both conditions must hold; otherwise the page falls back to full screen and tells the module
  // so, to keep it from staying windowed while the button is disabled.
  if (AnswerOf(cfg, &Cfg::boWindowedSupported) != 0 && m_desktop.bitsPerPixel == kWindowedDepth) {
    const bool isWindowed = AnswerOf(cfg, &Cfg::boCurrScreenWindowed) != 0;
    fullScreen.checked = !isWindowed;
    windowed.enabled = true;
    windowed.checked = isWindowed;
    SetWindowedOffered(isWindowed);
  } else {
    windowed.enabled = false;
    windowed.checked = false;
    SetWindowedOffered(false);
    fullScreen.checked = true;
    static_cast<void>(cfg.hrSetFullScreen(m_size.width, m_size.height));
  }
  // Comes last because both branches above may have checked the button.
  if (!m_fullScreenOffered) {
    fullScreen.enabled = false;
    fullScreen.checked = false;
  }
}

// Windowed: the size text and slider; full screen: the size list.
template <typename Cfg>
void ScreenPage<Cfg>::SetWindowedOffered(bool offered) {
  Controls()[kIdSizeText].enabled = offered;
  Controls()[kIdSizeSlider].enabled = offered;
  Controls()[kIdSizeList].enabled = !offered;
}

template <typename Cfg>
void ScreenPage<Cfg>::ShowSize() {
  Controls()[kIdSizeText].text = SizeText(m_size);
}

template <typename Cfg>
void ScreenPage<Cfg>::OnClicked(int id) {
  Cfg& cfg = *m_cfg.Get();
  switch (id) {
    case kIdWindowed:
      SetWindowedOffered(true);
      static_cast<void>(cfg.hrSetWindowedScreen(m_size.width, m_size.height));
      // The size may have changed through the list since the slider was last set.
      Controls()[kIdSizeSlider].slider.position = SliderIndex();
      ShowSize();
      return;
    case kIdFullScreen:
      SetWindowedOffered(false);
      static_cast<void>(cfg.hrSetFullScreen(m_size.width, m_size.height));
      // The size may have changed through the slider since the list was last set.
      Controls()[kIdSizeList].selection = SizeIndex();
      return;
    case kIdTest: RunScreenTest(cfg, m_display, m_size.width, m_size.height); return;
    default: return;
  }
}

template <typename Cfg>
void ScreenPage<Cfg>::OnSelChange(int id) {
  if (id != kIdSizeList) return;
  // Row i is table entry i, as OnInitDialog filled the list in table order. There must be a
  // selection; -1 is no valid index.
  m_size = m_sizes[static_cast<size_t>(Controls()[id].selection)];
  static_cast<void>(m_cfg->hrSetFullScreen(m_size.width, m_size.height));
}

template <typename Cfg>
void ScreenPage<Cfg>::OnSliderMoved(int id) {
  if (id != kIdSizeSlider) return;
  m_size = m_sizes[static_cast<size_t>(Controls()[id].slider.position)];
  static_cast<void>(m_cfg->hrSetWindowedScreen(m_size.width, m_size.height));
  ShowSize();
}

// The template's bodies are in this source file, so the two module interfaces are instantiated
// here; a page over another interface needs its own line.
template class ScreenPage<IGlideCfgKRO>;
template class ScreenPage<IOpenGLCfg>;

}  // namespace display_config
