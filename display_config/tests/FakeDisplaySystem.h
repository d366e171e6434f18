// FakeDisplaySystem: a scripted display layer for the Direct3D module's tests: devices, modes,
// drivers with their caps and the desktop as the test sets them, failures injected per call, and
// a record of what the module made and drew.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/display/DisplaySystem.h"

namespace display_config::test {

namespace pd = platform::display;

class FakeDisplaySystem final : public pd::DisplaySystem {
 public:
  // Every call of the layer that can fail.
  enum class Call {
    kOpenDevice,
    kEnumerateModes,
    kSetCooperativeLevel,
    kSetDisplayMode,
    kRestoreDisplayMode,
    kFlipToDesktop,
    kCreateSurface,
    kWaitForVerticalBlank,
    kOpen3D,
    kEnumerateDrivers,
    kCreateRenderDevice,
    kCreateViewport,
    kSetCurrentViewport,
    kBackBuffer,
    kAttachDepthBuffer,
    kClipToWindow,
    kSetPalette,
    kFill,
    kFlip,
    kRestore,
    kBlit,
    kClear,
  };

  struct Device {
    pd::DeviceInfo info;
    std::vector<pd::DisplayMode> modes;
    std::vector<pd::DriverInfo> drivers;
  };

  // What the module did.
  struct Blit {
    pd::Rect destination;
    pd::Rect source;
  };
  struct Clear {
    pd::Rect rect;
    bool target = false;
    bool depth = false;
  };
  struct Record {
    std::map<Call, int> calls;
    std::vector<pd::SurfaceRequest> surfaces;   // every surface made, in order
    std::optional<pd::Palette> palette;         // the last set on a surface
    std::optional<pd::CooperativeLevel> level;  // the last set
    pd::WindowHandle levelWindow = pd::kNoWindow;
    std::vector<pd::DisplayMode> displayModes;  // set, in order
    std::vector<Blit> blits;
    std::vector<Clear> clears;
    int flips = 0;  // flips that showed a frame
    int liveSurfaces = 0;
    int renderDevices = 0;  // made
    int viewports = 0;      // made
  };

  // A mode of `width` x `height` at `bits` with its pitch and true-colour masks.
  static pd::DisplayMode Mode(uint32_t width, uint32_t height, uint32_t bits);
  // A driver of either kind that supports every render option but the mono model, palettized
  // rendering and hidden-surface removal without a Z buffer.
  static pd::DriverInfo Driver(const char* description, bool hardware);
  // Devices "Primary" (modes 640 x 480 x 16, 800 x 600 x 16, 800 x 600 x 32, 1024 x 768 x 32; a
  // software and a hardware driver) and "Second" (the same modes without 800 x 600 x 16; one
  // software driver).
  static std::vector<Device> TwoDevices();

  // The next `times` calls of `call` answer `code`.
  void FailNext(Call call, pd::Result code, int times = 1);
  // kOk, or the queued failure of `call`; counts the call.
  pd::Result Answer(Call call);
  int Count(Call call) const;

  std::vector<pd::DeviceInfo> Devices() override;
  pd::Result OpenDevice(const pd::DeviceId& id, std::unique_ptr<pd::DisplayDevice>* device) override;
  pd::DesktopMode Desktop() override { return desktop; }
  pd::Result ClientSize(pd::WindowHandle window, int32_t* width, int32_t* height) override;
  void SetWaitCursor() override { ++waitCursors; }
  void RestoreCursor() override { --waitCursors; }

  std::vector<Device> devices = TwoDevices();
  pd::DesktopMode desktop{1024, 768, 32};
  int32_t clientWidth = 0;  // of every window
  int32_t clientHeight = 0;
  int waitCursors = 0;  // shown and not restored
  Record record;

 private:
  std::map<Call, std::vector<pd::Result>> m_failures;
};

}  // namespace display_config::test
