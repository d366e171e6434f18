// IDirect3DCfgKRO: the configuring interface of the Direct3D module Tessaly, with the ids its class
// is created and registered by.
#pragma once

#include <cstdint>

#include "display_config/tessaly/D3dDriver.h"
#include "display_config/tessaly/DDrawMode.h"
#include "display_config/tessaly/RenderOption.h"
#include "platform/com/Unknown.h"

namespace display_config {

inline constexpr platform::Guid kClsidDirect3DCfgKRO = platform::GuidOf("{104949AF-63F9-11D1-AA9C-444553540000}");
inline constexpr platform::Guid kLibidTessaly = platform::GuidOf("{F9BFB545-9583-11D1-AA9D-048307C10000}");

// A configuration client lists devices, modes, drivers and render options, chooses among them,
// tests them on a window and saves them. Every method answers kOk (0), or kFalse (1) while the
// configuration is absent (before hrCreateD3dObject or hrLoadConfigFromFile, after
// hrDestroyD3dObject) or when the step failed; a null out pointer gives kErrPointer (0x80004003).
// Counts and indexes come as 8-bit values widened, 255 for none; flags are 0 or 1. Records and
// texts handed out belong to the object and stay valid while it keeps them (driver records and
// names until the device changes). Methods in slot order.
class IDirect3DCfgKRO : public platform::com::Unknown {
 public:
  static constexpr platform::Guid kIid = platform::GuidOf("{F9BFB552-9583-11D1-AA9D-048307C10000}");
  using Result = platform::com::Result;
  using WindowHandle = std::uintptr_t;

  virtual Result dwGetNbRenderOptions(int32_t* count) = 0;
  // Resets "Logs\d3d" unless already reset since the library loaded or last destroyed one; makes
  // the configuration (device 0, full screen 800 x 600 x 16 when listed, the highest hardware
  // driver) unless it exists. Always kOk.
  virtual Result hrCreateD3dObject() = 0;
  // The option record at `index` (0 to 11); null above 11.
  virtual Result lproGetPtrROptionByIndex(int32_t index, RenderOption** option) = 0;
  // The first listed option record with `number`, or null.
  virtual Result lproGetPtrROptionByNumber(int32_t number, RenderOption** option) = 0;
  virtual Result hrSaveConfigToMem() = 0;
  // kFalse when any part cannot be set again.
  virtual Result hrRestoreConfigFromMem() = 0;
  // Lists option `number` (ignored above 11 or beyond twelve) with the low bytes of the flags.
  virtual Result hrAddROption(int32_t number, int32_t required, int32_t selected) = 0;
  // Writes the record; kFalse when the file cannot be created (nothing is written).
  virtual Result hrSaveConfigToFile(const char* fileName) = 0;
  virtual Result bGetNumDDrawDevices(int16_t* count) = 0;
  virtual Result bGetCurrDDrawDevice(int16_t* device) = 0;
  // The device's description, null for an index not below the count.
  virtual Result lpszGetDDrawDeviceName(int16_t device, const char** name) = 0;
  virtual Result hrSetCurrDDrawDevice(int16_t device) = 0;
  virtual Result bGetNumDDrawModes(int16_t* count) = 0;
  virtual Result bGetCurrDDrawMode(int16_t* mode) = 0;
  // The mode's record, null for an index not below the count.
  virtual Result lpddmdeGetDescDDrawMode(int16_t mode, const DDrawMode** description) = 0;
  virtual Result hrSetCurrDDrawMode(int16_t mode) = 0;
  virtual Result bGetNumD3dDrivers(int16_t* count) = 0;
  virtual Result bGetCurrD3dDriver(int16_t* driver) = 0;
  // The current driver's record, null when none is current.
  virtual Result lpd3ddGetCurrD3dDriver(const D3dDriver** driver) = 0;
  // The driver's description, null for an index not below the count or without 3-D.
  virtual Result lpszGetD3dDriverName(int16_t driver, const char** name) = 0;
  virtual Result hrSetCurrD3dDriver(int16_t driver) = 0;
  // Full screen (kFalse when refused); with a size, also the mode of that size at 16 bits when
  // listed, which does not count for the result.
  virtual Result hrSetFullScreen(int32_t width, int32_t height) = 0;
  virtual Result hrSetWindowedScreen(int32_t width, int32_t height) = 0;
  // Whether 3-D can be drawn in a window (a probe without any window of the caller's).
  virtual Result boWindowedSupported(int32_t* supported) = 0;
  virtual Result boCurrScreenWindowed(int32_t* windowed) = 0;
  // The window activations draw into: a PlainWindow's handle.
  virtual Result hrSetWinHandle(WindowHandle window) = 0;
  virtual Result dwGetDrawingWidth(int32_t* width) = 0;
  virtual Result dwGetDrawingHeight(int32_t* height) = 0;
  // Activates on the stored window.
  virtual Result hrActivate() = 0;
  virtual Result hrDeactivate() = 0;
  virtual Result hrClearBack() = 0;
  // Clears the viewport's Z buffer (nothing when none is wanted).
  virtual Result hrClearViewport() = 0;
  virtual Result boIsVideoModeAccelerated(int16_t driver, int32_t* accelerated) = 0;
  virtual Result dwGetDrawingDepth(int32_t* depth) = 0;
  // The log's last warning and error texts; kOk in every state.
  virtual Result lpszGetLastWarning(const char** text) = 0;
  virtual Result lpszGetLastError(const char** text) = 0;
  // Presents the back surface; `stretch` non-zero fills the window at 4:3.
  virtual Result hrFlip(int32_t stretch) = 0;
  // Deletes the configuration and everything it made; stops the library's logging once reset.
  // Always kOk.
  virtual Result hrDestroyD3dObject() = 0;
  virtual Result dwGetNbSavedOptions(int32_t* count) = 0;
  // Whether the last record read succeeded.
  virtual Result boConfigLoaded(int32_t* loaded) = 0;

 protected:
  ~IDirect3DCfgKRO() = default;
};

}  // namespace display_config
