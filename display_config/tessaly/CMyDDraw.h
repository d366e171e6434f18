// CMyDDraw: the Direct3D module's display unit: the display devices and their modes, the chosen
// device, mode and screen kind, the surfaces of either kind with the 8-bit grey palette, clearing,
// presenting and waiting for the vertical blank, over the display layer.
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string_view>
#include <vector>

#include "display_config/tessaly/DDrawMode.h"
#include "framework/io/TessalyRecord.h"
#include "platform/display/DisplaySystem.h"

namespace display_config {

// A display device as the unit lists it: its id (all zero for the primary display), description
// and driver name.
using DDrawDevice = platform::display::DeviceInfo;

// CMyDDraw keeps the device table, a table of at most 120 modes of the current device (later ones
// are dropped), the current device and mode (255 for none), full screen or windowed with the
// window size, and the surfaces of the last activation. Device, mode and screen kind change only
// while no surfaces exist. A display-layer call that fails is logged under this unit's name
// ("MyDDraw"), which keeps its name as the log's last error; it ends the operation with false and
// leaves the object usable. Sizes are in pixels, depths in bits per pixel. CMyD3d adds 3-D; this
// class is never used alone. One thread.
class CMyDDraw {
 public:
  using Result = platform::com::Result;
  using WindowHandle = platform::display::WindowHandle;

  static constexpr size_t kModeLimit = 120;
  static constexpr uint8_t kNone = 255;
  // The mode chosen when a device opens full screen, when listed.
  static constexpr uint32_t kPreferredWidth = 800;
  static constexpr uint32_t kPreferredHeight = 600;
  static constexpr uint32_t kPreferredDepth = 16;

  // Lists the devices and opens device 0. The window size is kept only when constructed windowed.
  // `system` must outlive the object.
  CMyDDraw(platform::display::DisplaySystem& system, WindowHandle window, bool fullScreen, uint32_t width,
           uint32_t height);
  virtual ~CMyDDraw();
  CMyDDraw(const CMyDDraw&) = delete;
  CMyDDraw& operator=(const CMyDDraw&) = delete;

  // Opens device `index` (below the device count) after releasing everything of the current one;
  // full screen, it lists the modes and chooses 800 x 600 x 16 when listed, else mode 0.
  virtual bool SetDevice(uint8_t index);
  // Takes the screen (full screen at the current mode, or windowed on the desktop) and makes the
  // surfaces of the current kind.
  virtual bool Activate();
  // Releases the surfaces and gives the desktop back; false without surfaces or when a call failed.
  virtual bool Deactivate();
  // Keeps device, mode, screen kind and window size aside, and sets them again (true when all
  // three steps succeed).
  virtual void SaveConfigToMem();
  virtual bool RestoreConfigFromMem();
  // Fills and applies the record's device and screen lines; reading fails at a device not below
  // the count, a missing line, or a screen change while surfaces exist.
  virtual void WriteConfig(framework::TessalyRecord* record) const;
  virtual bool ReadConfig(const framework::TessalyRecordRead& read);
  virtual bool CreateFullScreenSurfaces();
  virtual void ReleaseFullScreenSurfaces();
  virtual bool CreateWindowedSurfaces();
  virtual void ReleaseWindowedSurfaces();

  // Chooses mode `index` of the list (listed first when the table is empty).
  bool SetMode(uint8_t index);
  // Chooses the first mode of exactly that size and depth; false when none is listed.
  bool FindMode(uint32_t width, uint32_t height, uint32_t depth);
  // Full screen at once when already so; refused while a primary surface exists.
  bool SetFullScreen();
  // Windowed at that window size; refused (size unchanged) while a primary surface exists.
  bool SetWindowed(uint32_t width, uint32_t height);
  // Fills the back surface with colour 0.
  bool ClearBack();
  // Presents the back surface: flips full screen (trying again while the last flip is still
  // drawing; a lost surface is restored and counts as presented); windowed, copies it from
  // (0, 0) to (width - 1, height - 1) into the window, or into the window's client area cut to
  // 4:3 when `stretch`.
  bool Flip(bool stretch);
  // Waits for `count` vertical blanks (0: at once).
  bool WaitForVerticalBlank(uint32_t count);
  void SetWindow(WindowHandle window) { m_window = window; }

  uint8_t DeviceCount() const { return static_cast<uint8_t>(m_devices.size()); }
  // Null for an index not below the count.
  const DDrawDevice* Device(uint8_t index) const { return index < m_devices.size() ? &m_devices[index] : nullptr; }
  uint8_t CurrentDevice() const { return m_currentDevice; }
  uint8_t ModeCount() const { return static_cast<uint8_t>(m_modes.size()); }
  const DDrawMode* Mode(uint8_t index) const { return index < m_modes.size() ? &m_modes[index] : nullptr; }
  uint8_t CurrentMode() const { return m_currentMode; }
  bool FullScreen() const { return m_fullScreen; }
  // Full screen: the current mode's; windowed: the window size and the desktop's depth.
  uint32_t DrawingWidth() const;
  uint32_t DrawingHeight() const;
  uint32_t DrawingDepth() const;

  // The display-layer objects, owned by the unit; null while they do not exist.
  platform::display::DisplayDevice* DisplayDevice() const { return m_device.get(); }
  platform::display::Surface* Primary() const { return m_primary.get(); }
  platform::display::Surface* Back() const { return m_back; }

 protected:
  using Where = std::source_location;
  // The unit's name in the log: its lines go to "MyDDraw.LOG".
  static constexpr std::string_view kUnit = "Tessaly\\MyDDraw.cpp";

  // Logs a failure under `unit` with the line of `where`; true on kOk. The helpers below log their
  // calls under the `unit` and line of their caller.
  bool Record(Result result, std::string_view unit, const Where& where);
  bool Check(Result result, const Where& where = Where::current()) { return Record(result, kUnit, where); }
  platform::display::DisplaySystem& System() const { return m_system; }
  WindowHandle Window() const { return m_window; }
  bool Palettized() const { return m_palettized; }
  // Lists the modes when none are held; false without a device.
  bool HaveModes();
  // The palette step: on an 8-bit screen, the grey palette on the primary surface.
  bool SetGreyPalette(std::string_view unit, const Where& where = Where::current());
  bool CreatePrimary(const platform::display::SurfaceRequest& request, std::string_view unit,
                     const Where& where = Where::current());
  // The back surface: the flipping primary's own, or an off-screen one the unit owns.
  bool TakeFlippingBack(std::string_view unit, const Where& where = Where::current());
  bool CreateOffscreenBack(const platform::display::SurfaceRequest& request, std::string_view unit,
                           const Where& where = Where::current());
  void ReleaseSurfaces();

 private:
  void ListDevices();
  void ListModes();
  // Releases the surfaces, the device and its tables: no device or mode, full screen.
  void ReleaseDevice();
  bool PresentWindowed(bool stretch);

  platform::display::DisplaySystem& m_system;
  WindowHandle m_window;
  std::unique_ptr<platform::display::DisplayDevice> m_device;
  std::unique_ptr<platform::display::Surface> m_primary;
  std::unique_ptr<platform::display::Surface> m_offscreenBack;
  platform::display::Surface* m_back = nullptr;  // m_offscreenBack or the flipping primary's
  std::vector<DDrawDevice> m_devices;
  uint8_t m_currentDevice = kNone;
  std::vector<DDrawMode> m_modes;
  uint8_t m_currentMode = kNone;
  bool m_fullScreen;
  uint32_t m_windowWidth = 0;
  uint32_t m_windowHeight = 0;
  bool m_palettized = false;

  // The copy in memory, zero until saved.
  struct Saved {
    uint8_t device = 0;
    uint8_t mode = 0;
    bool fullScreen = false;
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
  } m_saved;
};

}  // namespace display_config
