// IOpenGLCfg: the interface of the OpenGL configuration module Lumora, with the ids its class is
// created and registered by.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"

namespace display_config {

inline constexpr platform::Guid kClsidOpenGLCfg = platform::GuidOf("{EF5FB2CE-729B-11D3-9848-FDED18A66F43}");
inline constexpr platform::Guid kLibidLumora = platform::GuidOf("{EF5FB2C0-729B-11D3-9848-FDED18A66F43}");

// One screen configuration written to "OpenCfg.txt", the file the game reads. Every method
// answers kOk (0), or kFalse (1) while the configuration is absent (before hrCreateOpenGLObject
// or hrLoadConfigFromFile); a null out pointer gives kErrPointer (0x80004003). Flags answer 0 or
// 1. Methods in slot order.
class IOpenGLCfg : public platform::com::Unknown {
 public:
  static constexpr platform::Guid kIid = platform::GuidOf("{EF5FB2CD-729B-11D3-9848-FDED18A66F43}");
  using Result = platform::com::Result;

  // Drawing width and height in pixels.
  virtual Result dwGetDrawingWidth(int32_t* width) = 0;
  virtual Result dwGetDrawingHeight(int32_t* height) = 0;
  // Always 1: OpenGL draws in a window too.
  virtual Result boWindowedSupported(int32_t* supported) = 0;
  virtual Result boCurrScreenWindowed(int32_t* windowed) = 0;
  // Resets "Logs\OpenGL" on the first call of the process; makes the configuration (windowed
  // 800 x 600 x 16, no window) unless it exists. Always kOk.
  virtual Result hrCreateOpenGLObject() = 0;
  virtual Result hrSetFullScreen(int32_t width, int32_t height) = 0;
  virtual Result hrSetWindowedScreen(int32_t width, int32_t height) = 0;
  // Always 1: nothing needs checking for OpenGL.
  virtual Result boOkOpenGL(int32_t* ok) = 0;
  // Copies width, height, colour depth and screen kind aside, and back.
  virtual Result hrSaveConfigToMem() = 0;
  virtual Result hrRestoreConfigFromMem() = 0;
  // Writes the screen record; kFalse when the file cannot be created (nothing is written).
  virtual Result hrSaveConfigToFile(const char* fileName) = 0;
  // Creates the configuration, then reads the screen record: kFalse when the file cannot be
  // opened or lacks a line, values before a missing line kept; kOk when all four were read.
  virtual Result hrLoadConfigFromFile(const char* fileName) = 0;
  virtual Result hrSetWinHandle(std::uintptr_t window) = 0;
  // The test steps succeed without doing anything.
  virtual Result hrActivate() = 0;
  virtual Result hrDeactivate() = 0;
  virtual Result hrClearBack() = 0;
  virtual Result hrFlip() = 0;

 protected:
  ~IOpenGLCfg() = default;
};

}  // namespace display_config
