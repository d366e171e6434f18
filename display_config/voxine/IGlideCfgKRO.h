// IGlideCfgKRO: the interface of the Glide configuration module Voxine, with the ids its class is
// created and registered by.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"

namespace display_config {

inline constexpr platform::Guid kClsidVoxine = platform::GuidOf("{D854D90F-AB8E-11D1-AA9D-70BB07C10000}");
inline constexpr platform::Guid kLibidVoxine = platform::GuidOf("{D854D900-AB8E-11D1-AA9D-70BB07C10000}");

// One screen configuration written to "GlideCfg.txt", and the test steps on a Glide window. Every
// method answers kOk (0), or kFalse (1) while the configuration is absent (before
// hrCreateGlideObject or hrLoadConfigFromFile) or when the step failed; a null out pointer gives
// kErrPointer (0x80004003). Flags answer 0 or 1. Methods in slot order.
class IGlideCfgKRO : public platform::com::Unknown {
 public:
  static constexpr platform::Guid kIid = platform::GuidOf("{D854D90E-AB8E-11D1-AA9D-70BB07C10000}");
  using Result = platform::com::Result;

  // Drawing width and height in pixels.
  virtual Result dwGetDrawingWidth(int32_t* width) = 0;
  virtual Result dwGetDrawingHeight(int32_t* height) = 0;
  // Always 0: this module never reports windowed Glide rendering.
  virtual Result boWindowedSupported(int32_t* supported) = 0;
  virtual Result boCurrScreenWindowed(int32_t* windowed) = 0;
  // Resets "Logs\Glide" on the first call of the process; makes the configuration (full screen
  // 800 x 600 x 16, window 0) unless it exists. Always kOk.
  virtual Result hrCreateGlideObject() = 0;
  virtual Result hrSetFullScreen(int32_t width, int32_t height) = 0;
  // Stored and written, but the window opens at the stored size's resolution either way.
  virtual Result hrSetWindowedScreen(int32_t width, int32_t height) = 0;
  // 1 while the board check is deferred, which it always is; then the board probe's answer.
  virtual Result boOk3DFX(int32_t* ok) = 0;
  // Copies width, height, colour depth and screen kind aside, and back.
  virtual Result hrSaveConfigToMem() = 0;
  virtual Result hrRestoreConfigFromMem() = 0;
  // Writes the screen record; kFalse when the file cannot be created (nothing is written).
  virtual Result hrSaveConfigToFile(const char* fileName) = 0;
  // Creates the configuration, then reads the screen record: kFalse when the file cannot be
  // opened or lacks a line, values before a missing line kept; kOk when all four were read.
  virtual Result hrLoadConfigFromFile(const char* fileName) = 0;
  virtual Result hrSetWinHandle(std::uintptr_t window) = 0;
  // Probes the board, opens the Glide window at the stored size's resolution, clears it and sets
  // the fixed rendering state; kFalse without a board or when the window does not open.
  virtual Result hrActivate() = 0;
  // Closes the window of the last activation; kFalse when it is not open.
  virtual Result hrDeactivate() = 0;
  // Clears to red (0x00FF0000), alpha 0, at the largest W depth.
  virtual Result hrClearBack() = 0;
  // Swaps the buffers at the next vertical retrace.
  virtual Result hrFlip() = 0;

 protected:
  ~IGlideCfgKRO() = default;
};

}  // namespace display_config
