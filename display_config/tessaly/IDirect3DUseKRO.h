// IDirect3DUseKRO: the using interface of the Direct3D module Tessaly, through which a program that
// renders loads a saved configuration, creates everything and gets the display objects.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"

namespace display_config {

// Results as for IDirect3DCfgKRO. The object getters hand out opaque handles: the addresses of
// the module's display-layer objects (platform::display DisplayDevice, Surface, Renderer3D,
// RenderDevice, Viewport) without a reference, null while the object does not exist. Methods in
// slot order.
class IDirect3DUseKRO : public platform::com::Unknown {
 public:
  static constexpr platform::Guid kIid = platform::GuidOf("{55DA13A0-968F-11D1-AA9D-048307C10000}");
  using Result = platform::com::Result;
  using WindowHandle = std::uintptr_t;

  // Makes the configuration first (as hrCreateD3dObject); kFalse when the file cannot be opened or
  // the record cannot be applied whole.
  virtual Result hrLoadConfigFromFile(const char* fileName) = 0;
  // Activates on `window`.
  virtual Result hrCreateAll(WindowHandle window) = 0;
  virtual Result hrReleaseAll() = 0;
  virtual Result lpdd2GetDDrawObject(void** device) = 0;
  virtual Result lpdds4GetDDrawBack(void** surface) = 0;
  virtual Result lpdds4GetDDrawFront(void** surface) = 0;
  virtual Result lpdds4GetDDrawZBuffer(void** surface) = 0;
  virtual Result lpd3d3GetD3dObject(void** renderer) = 0;
  virtual Result lpd3dd3GetD3dDevice(void** device) = 0;
  virtual Result lpd3dv3GetD3dViewport(void** viewport) = 0;
  virtual Result boGetRenderOptionState(int32_t number, int32_t* selected) = 0;
  virtual Result boRenderOptionSupported(int32_t number, int32_t* supported) = 0;
  virtual Result hrWaitForVerticalBlank(int32_t count) = 0;

 protected:
  ~IDirect3DUseKRO() = default;
};

}  // namespace display_config
