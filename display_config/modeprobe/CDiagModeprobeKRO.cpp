// CDiagModeprobeKRO: which pages exist and which the sheet shows.
#include "display_config/modeprobe/CDiagModeprobeKRO.h"

#include <array>

#include "display_config/modeprobe/ModuleAnswers.h"

namespace display_config {

namespace {

// The order in which a dropped interface's choice falls back.
constexpr std::array<uint8_t, 4> kFallbackOrder{kInterfaceDirect3DPair, kInterfaceDirect3D, kInterfaceGlide,
                                                kInterfaceOpenGL};

}  // namespace

CDiagModeprobeKRO::CDiagModeprobeKRO(uint8_t chosen, const ChooserModules& modules, std::string caption,
                                     const platform::display::DesktopMode& desktop, TestDisplay& display)
    : m_caption(std::move(caption)) {
  // The pair counts only as a whole: with just one of its two objects present, neither its bit nor
  // its pages exist.
  if (modules.fullScreen && modules.windowed) m_available |= kInterfaceDirect3DPair;
  if (modules.single) m_available |= kInterfaceDirect3D;
  if (modules.glide) m_available |= kInterfaceGlide;
  if (modules.openGL) m_available |= kInterfaceOpenGL;
  if ((m_available & kInterfaceDirect3DPair) != 0) {
    m_windowed = std::make_unique<CDiagWindowedKRO>(modules.windowed, desktop, display);
    m_fullScreen = std::make_unique<CDiagFullScreenKRO>(modules.fullScreen, desktop, display);
  }
  if (modules.single) m_direct3D = std::make_unique<CDiagD3dKRO>(modules.single, desktop, display);
  if (modules.glide) {
    // An object can be present while its module answers that it cannot run. If Glide was chosen
    // and refuses while the single Direct3D object is there, Drop clears the Glide bit and the
    // choice becomes kInterfaceDirect3D.
    if (AnswerOf(*modules.glide.Get(), &IGlideCfgKRO::boOk3DFX) != 0)
      m_glide = std::make_unique<CDiagGlideKRO>(modules.glide, desktop, display);
    else
      chosen = Drop(kInterfaceGlide);
  }
  // Runs after the Glide check, so a fallback from here cannot land on a Glide bit already
  // dropped.
  if (modules.openGL) {
    if (AnswerOf(*modules.openGL.Get(), &IOpenGLCfg::boOkOpenGL) != 0)
      m_openGL = std::make_unique<CDiagOpenGLKRO>(modules.openGL, desktop, display);
    else
      chosen = Drop(kInterfaceOpenGL);
  }
  // Built last because it takes the final availability and choice; Chosen() and Pages() rely on it
  // being there.
  m_modes = std::make_unique<CDiagApiKRO>(m_available, chosen);
}

uint8_t CDiagModeprobeKRO::Drop(uint8_t bit) {
  m_available = static_cast<uint8_t>(m_available & ~bit);
  for (const uint8_t value : kFallbackOrder)
    if ((m_available & value) != 0) return value;
  // Nothing is left to fall back to; Pages() then returns the "Modes" page alone.
  return 0;
}

std::vector<platform::ui::PropertyPage*> CDiagModeprobeKRO::Pages() {
  std::vector<platform::ui::PropertyPage*> pages{m_modes.get()};
  // The choice is read afresh on each call, so the result follows the "Modes" page. The pointers
  // stay owned by the sheet and are valid only while it lives.
  switch (Chosen()) {
    case kInterfaceDirect3DPair:
      if (m_windowed && m_fullScreen) pages.insert(pages.end(), {m_windowed.get(), m_fullScreen.get()});
      break;
    case kInterfaceDirect3D:
      if (m_direct3D) pages.push_back(m_direct3D.get());
      break;
    case kInterfaceGlide:
      if (m_glide) pages.push_back(m_glide.get());
      break;
    case kInterfaceOpenGL:
      if (m_openGL) pages.push_back(m_openGL.get());
      break;
    default: break;
  }
  return pages;
}

}  // namespace display_config
