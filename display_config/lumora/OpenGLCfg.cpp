// OpenGLCfg: the check answer and the object creator of the OpenGL configuration class.
#include "display_config/lumora/OpenGLCfg.h"

namespace display_config {

OpenGLCfg::Result OpenGLCfg::boOkOpenGL(int32_t* ok) {
  return Answer(ok, [](const COpenGLConfig& config) { return config.CheckOpenGL() ? 1 : 0; });
}

OpenGLCfg::Result OpenGLCfg::Create(const platform::Guid& iid, void** object) {
  return platform::com::CreateObject<OpenGLCfg>(iid, object);
}

}  // namespace display_config
