// COpenGLConfig: the configuration the OpenGL module keeps: windowed 800 x 600 x 16 and no window at
// creation, windowed drawing allowed, nothing to check.
#pragma once

#include "display_config/module/ScreenConfig.h"

namespace display_config {

class COpenGLConfig : public ScreenConfig {
 public:
  static constexpr WindowHandle kNoWindow = ~WindowHandle{0};

  COpenGLConfig() : ScreenConfig(false, kNoWindow) {}

  bool WindowedSupported() const { return m_windowedAllowed != 0; }
  // While the deferred check flag is set the answer is yes; the check itself always says yes.
  bool CheckOpenGL() const { return m_deferredCheck != 0 || Check(); }

 private:
  static bool Check() { return true; }

  uint8_t m_deferredCheck = 0;
  uint8_t m_windowedAllowed = 1;
};

}  // namespace display_config
