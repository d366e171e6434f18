// CDiagModeprobeKRO: the chooser's property sheet: the "Modes" page and the pages of the interface
// chosen on it, over the module objects.
#pragma once

#include <memory>
#include <string>

#include "display_config/modeprobe/CDiagApiKRO.h"
#include "display_config/modeprobe/CDiagD3dKRO.h"
#include "display_config/modeprobe/CDiagFullScreenKRO.h"
#include "display_config/modeprobe/CDiagGlideKRO.h"
#include "display_config/modeprobe/CDiagOpenGLKRO.h"
#include "display_config/modeprobe/CDiagWindowedKRO.h"
#include "display_config/modeprobe/ChooserModules.h"
#include "platform/ui/PropertySheet.h"

namespace display_config {

// An interface is available when its objects are there (the pair when both halves are) and, for
// Glide and OpenGL, when the module says it can run; an interface that cannot loses its page and
// its bit before the sheet opens, and the chosen value then falls back to the pair, the single
// Direct3D object, Glide or OpenGL, first available (0 for none). The sheet shows no Apply or Help
// button. The pages hold their own references on the modules.
class CDiagModeprobeKRO final : public platform::ui::PropertySheet {
 public:
  // `display` must outlive the sheet.
  CDiagModeprobeKRO(uint8_t chosen, const ChooserModules& modules, std::string caption,
                    const platform::display::DesktopMode& desktop, TestDisplay& display);

  std::string Caption() const override { return m_caption; }
  // "Modes", then the chosen value's pages: the pair's windowed and full-screen pages (when both
  // exist), the Direct3D, Glide or OpenGL page.
  std::vector<platform::ui::PropertyPage*> Pages() override;

  uint8_t Available() const { return m_available; }
  // The interface chosen on the "Modes" page.
  uint8_t Chosen() const { return m_modes->Chosen(); }
  CDiagApiKRO& ModesPage() { return *m_modes; }
  CDiagWindowedKRO* WindowedPage() { return m_windowed.get(); }
  CDiagFullScreenKRO* FullScreenPage() { return m_fullScreen.get(); }
  CDiagD3dKRO* Direct3DPage() { return m_direct3D.get(); }
  CDiagGlideKRO* GlidePage() { return m_glide.get(); }
  CDiagOpenGLKRO* OpenGLPage() { return m_openGL.get(); }

 private:
  // Drops `bit` from the available ones and falls back to the first available value but `bit`.
  uint8_t Drop(uint8_t bit);

  std::string m_caption;
  uint8_t m_available = 0;
  std::unique_ptr<CDiagApiKRO> m_modes;
  std::unique_ptr<CDiagWindowedKRO> m_windowed;
  std::unique_ptr<CDiagFullScreenKRO> m_fullScreen;
  std::unique_ptr<CDiagD3dKRO> m_direct3D;
  std::unique_ptr<CDiagGlideKRO> m_glide;
  std::unique_ptr<CDiagOpenGLKRO> m_openGL;
};

}  // namespace display_config
