// CMyD3d: the Direct3D module's 3-D unit over its display unit: the 3-D drivers of the open
// device, the render options the client lists with their required, supported and selected
// flags, and on activation the Z buffer, the 3-D device and its viewport.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "display_config/tessaly/CMyDDraw.h"
#include "display_config/tessaly/D3dDriver.h"
#include "display_config/tessaly/RenderOption.h"

namespace display_config {

// Constructed full screen at 800 x 600 (device 0 open) with the highest-numbered hardware driver
// current (driver 0 when none is hardware; none without drivers). The client lists up to twelve
// render options by number (0 to 11, duplicates allowed); each option's supported flag follows the
// current driver. Driver records and option records stay at their addresses while the object
// lives: options always, drivers until the device changes. Failed display-layer calls are logged
// under this unit's name ("MyD3d"). One thread.
class CMyD3d : public CMyDDraw {
 public:
  static constexpr size_t kOptionLimit = 12;
  // The window value that keeps the stored window (ActivateWindow).
  static constexpr WindowHandle kKeepWindow = ~WindowHandle{0};
  // The option that asks for a Z buffer at activation.
  static constexpr uint32_t kZBufferingOption = 2;
  // Characters kept of an option's name in the copy in memory.
  static constexpr size_t kSavedNameLimit = 64;
  // Side of the off-screen surface the windowed probe makes, in pixels.
  static constexpr int32_t kProbeSide = 158;

  explicit CMyD3d(platform::display::DisplaySystem& system);
  ~CMyD3d() override;

  // Releases the 3-D layer (and the surfaces), opens the device, and builds the layer again.
  bool SetDevice(uint8_t index) override;
  // Also keep and restore the current driver and each option's selected flag by its name (the
  // required flags stay); restoring is true when the display part and the driver are.
  void SaveConfigToMem() override;
  bool RestoreConfigFromMem() override;
  // The whole record: device, screen, driver and options. A read replaces the options with those
  // of the record (those read whole when it fails part-way) and sets the config-loaded flag when
  // it succeeds, clears it when not.
  void WriteConfig(framework::TessalyRecord* record) const override;
  bool ReadConfig(const framework::TessalyRecordRead& read) override;
  bool CreateFullScreenSurfaces() override;
  void ReleaseFullScreenSurfaces() override;
  // With a hardware driver, only in a display mode it accelerates; on an 8-bit desktop, without a
  // 3-D device or viewport.
  bool CreateWindowedSurfaces() override;
  void ReleaseWindowedSurfaces() override;
  // Takes `window` (unless kKeepWindow), wants a Z buffer when "ZBuffering" is selected, and
  // activates; false at once without a current driver.
  virtual bool ActivateWindow(WindowHandle window);

  bool Direct3DAvailable() const { return m_renderer != nullptr; }
  uint8_t DriverCount() const { return static_cast<uint8_t>(m_drivers.size()); }
  uint8_t CurrentDriver() const { return m_currentDriver; }
  // Null for an index not below the count.
  const D3dDriver* Driver(uint8_t index) const { return index < m_drivers.size() ? &m_drivers[index] : nullptr; }
  const D3dDriver* CurrentDriverRecord() const { return Driver(m_currentDriver); }
  // Makes driver `index` current and recomputes the options' supported flags; false without the
  // 3-D layer or for an index not below the count.
  bool SetDriver(uint8_t index);

  // Lists an option with the table's name and its supported flag; ignored for a number above 11
  // or when twelve are listed.
  void AddOption(uint32_t number, uint8_t required, uint8_t selected);
  uint32_t OptionCount() const { return m_optionCount; }
  // The record at `index` for 0 to 11 (an all-zero one beyond the count); null above 11.
  RenderOption* OptionByIndex(uint32_t index);
  // The first listed record with `number`, or null.
  RenderOption* OptionByNumber(uint32_t number);
  bool OptionSelected(uint32_t number) const;
  // Whether the current driver supports option `number`, listed or not.
  bool OptionSupported(uint32_t number) const;
  uint32_t SavedOptionCount() const { return static_cast<uint32_t>(m_savedOptions.size()); }
  bool ConfigLoaded() const { return m_configLoaded; }

  // A hardware driver in a listed display mode of the desktop's size, drawing at its depth.
  bool IsVideoModeAccelerated(uint8_t driver) const;
  // Whether a primary surface and a 158 x 158 off-screen 3-D surface can be made without a window.
  bool WindowedSupported();
  // Clears the viewport: the target when `target`, the Z buffer when one is wanted.
  bool ClearViewport(bool target);

  platform::display::Renderer3D* Renderer() const { return m_renderer.get(); }
  platform::display::Surface* ZBuffer() const { return m_zBuffer.get(); }
  platform::display::RenderDevice* Device3D() const { return m_device3D.get(); }
  platform::display::Viewport* CurrentViewport() const { return m_viewport.get(); }

 private:
  // The unit's name in the log: its lines go to "MyD3d.LOG".
  static constexpr std::string_view kUnit = "Tessaly\\MyD3d.cpp";

  bool Check(Result result, const Where& where = Where::current()) { return Record(result, kUnit, where); }
  void BuildLayer();
  void ReleaseLayer();
  void FillDriverTable(const std::vector<platform::display::DriverInfo>& drivers);
  void RecomputeSupported();
  bool ReadRecord(const framework::TessalyRecordRead& read);
  bool CurrentIsHardware() const;
  platform::display::SurfaceMemory Memory(bool hardware) const;
  bool CreateZBuffer();
  bool CreateDevice3D();
  bool CreateViewport();
  void Release3D();

  std::unique_ptr<platform::display::Renderer3D> m_renderer;
  std::vector<D3dDriver> m_drivers;
  std::vector<std::array<std::string, 2>> m_driverTexts;  // description and name of each driver
  uint8_t m_currentDriver = kNone;
  bool m_zBufferWanted = true;
  std::unique_ptr<platform::display::Surface> m_zBuffer;
  std::unique_ptr<platform::display::RenderDevice> m_device3D;
  std::unique_ptr<platform::display::Viewport> m_viewport;
  std::array<RenderOption, kOptionLimit> m_options{};
  uint32_t m_optionCount = 0;
  bool m_configLoaded = false;

  // The copy in memory, zero until saved.
  struct SavedOption {
    uint8_t selected = 0;
    std::string name;
  };
  uint8_t m_savedDriver = 0;
  std::vector<SavedOption> m_savedOptions;
};

}  // namespace display_config
