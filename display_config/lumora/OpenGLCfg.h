// OpenGLCfg: the COM class of the OpenGL configuration module Lumora.
#pragma once

#include <memory>

#include "display_config/lumora/COpenGLConfig.h"
#include "display_config/lumora/IOpenGLCfg.h"
#include "display_config/module/ScreenCfgObject.h"

namespace display_config {

// Configuration only: activation, deactivation, clear and flip do no OpenGL work, so the
// chooser's OpenGL test always succeeds. Registered as "Pellwyn.OpenGLCfg.1".
class OpenGLCfg final : public ScreenCfgObject<IOpenGLCfg, COpenGLConfig> {
 public:
  // The module's log folder.
  static constexpr std::string_view kLogFolder = "Logs\\OpenGL";

  OpenGLCfg() : ScreenCfgObject(kLogFolder) {}

  Result hrCreateOpenGLObject() override { return CreateConfig(); }
  Result boOkOpenGL(int32_t* ok) override;
  Result hrActivate() override { return Succeed(); }
  Result hrDeactivate() override { return Succeed(); }
  Result hrClearBack() override { return Succeed(); }
  Result hrFlip() override { return Succeed(); }

  // The module's object creator.
  static Result Create(const platform::Guid& iid, void** object);

 private:
  std::unique_ptr<COpenGLConfig> NewConfig() override { return std::make_unique<COpenGLConfig>(); }
  Result Succeed() {
    return Act([](COpenGLConfig&) { return true; });
  }
};

}  // namespace display_config
