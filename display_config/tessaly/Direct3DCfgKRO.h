// Direct3DCfgKRO: the COM class of the Direct3D module Tessaly, over one owned CMyD3d.
#pragma once

#include <memory>
#include <string_view>

#include "display_config/module/ConfigObject.h"
#include "display_config/tessaly/CMyD3d.h"
#include "display_config/tessaly/IDirect3DCfgKRO.h"
#include "display_config/tessaly/IDirect3DUseKRO.h"

namespace display_config {

// Both interfaces work on the one CMyD3d, absent until hrCreateD3dObject or hrLoadConfigFromFile
// and again after hrDestroyD3dObject; it is freed with the object at the latest. Registered as
// "Tamberlo.Direct3D.1". Process-wide state of the library: whether its log folder has been reset
// (the first create resets it, any destroy stops the log for every object).
class Direct3DCfgKRO final : public ConfigObject<CMyD3d, IDirect3DCfgKRO, IDirect3DUseKRO> {
 public:
  using Result = platform::com::Result;
  using WindowHandle = std::uintptr_t;

  // The module's log folder.
  static constexpr std::string_view kLogFolder = "Logs\\d3d";

  // `system` must outlive the object.
  explicit Direct3DCfgKRO(platform::display::DisplaySystem& system) : m_system(system) {}

  Result dwGetNbRenderOptions(int32_t* count) override;
  Result hrCreateD3dObject() override;
  Result lproGetPtrROptionByIndex(int32_t index, RenderOption** option) override;
  Result lproGetPtrROptionByNumber(int32_t number, RenderOption** option) override;
  Result hrSaveConfigToMem() override;
  Result hrRestoreConfigFromMem() override;
  Result hrAddROption(int32_t number, int32_t required, int32_t selected) override;
  Result hrSaveConfigToFile(const char* fileName) override;
  Result bGetNumDDrawDevices(int16_t* count) override;
  Result bGetCurrDDrawDevice(int16_t* device) override;
  Result lpszGetDDrawDeviceName(int16_t device, const char** name) override;
  Result hrSetCurrDDrawDevice(int16_t device) override;
  Result bGetNumDDrawModes(int16_t* count) override;
  Result bGetCurrDDrawMode(int16_t* mode) override;
  Result lpddmdeGetDescDDrawMode(int16_t mode, const DDrawMode** description) override;
  Result hrSetCurrDDrawMode(int16_t mode) override;
  Result bGetNumD3dDrivers(int16_t* count) override;
  Result bGetCurrD3dDriver(int16_t* driver) override;
  Result lpd3ddGetCurrD3dDriver(const D3dDriver** driver) override;
  Result lpszGetD3dDriverName(int16_t driver, const char** name) override;
  Result hrSetCurrD3dDriver(int16_t driver) override;
  Result hrSetFullScreen(int32_t width, int32_t height) override;
  Result hrSetWindowedScreen(int32_t width, int32_t height) override;
  Result boWindowedSupported(int32_t* supported) override;
  Result boCurrScreenWindowed(int32_t* windowed) override;
  Result hrSetWinHandle(WindowHandle window) override;
  Result dwGetDrawingWidth(int32_t* width) override;
  Result dwGetDrawingHeight(int32_t* height) override;
  Result hrActivate() override;
  Result hrDeactivate() override;
  Result hrClearBack() override;
  Result hrClearViewport() override;
  Result boIsVideoModeAccelerated(int16_t driver, int32_t* accelerated) override;
  Result dwGetDrawingDepth(int32_t* depth) override;
  Result lpszGetLastWarning(const char** text) override;
  Result lpszGetLastError(const char** text) override;
  Result hrFlip(int32_t stretch) override;
  Result hrDestroyD3dObject() override;
  Result dwGetNbSavedOptions(int32_t* count) override;
  Result boConfigLoaded(int32_t* loaded) override;

  Result hrLoadConfigFromFile(const char* fileName) override;
  Result hrCreateAll(WindowHandle window) override;
  Result hrReleaseAll() override;
  Result lpdd2GetDDrawObject(void** device) override;
  Result lpdds4GetDDrawBack(void** surface) override;
  Result lpdds4GetDDrawFront(void** surface) override;
  Result lpdds4GetDDrawZBuffer(void** surface) override;
  Result lpd3d3GetD3dObject(void** renderer) override;
  Result lpd3dd3GetD3dDevice(void** device) override;
  Result lpd3dv3GetD3dViewport(void** viewport) override;
  Result boGetRenderOptionState(int32_t number, int32_t* selected) override;
  Result boRenderOptionSupported(int32_t number, int32_t* supported) override;
  Result hrWaitForVerticalBlank(int32_t count) override;

  // The module's object creator, over the system's display layer.
  static Result Create(const platform::Guid& iid, void** object);

 private:
  platform::display::DisplaySystem& m_system;
};

}  // namespace display_config
