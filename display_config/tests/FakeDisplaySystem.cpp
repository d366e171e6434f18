// FakeDisplaySystem: the scripted devices, surfaces, drivers and viewports.
#include "display_config/tests/FakeDisplaySystem.h"

namespace display_config::test {

namespace {

using Call = FakeDisplaySystem::Call;

// Plays the display layer in memory: an opened device makes surfaces and a renderer, and the
// renderer makes render devices, which make viewports. Each of these objects refers back to the
// one FakeDisplaySystem, passes its calls to Answer, which counts them and hands out any queued
// failure, and notes what it was asked in the shared record. The system must therefore outlive
// every object made from it. Calls that make an object fill their out pointer only when the answer
// is kOk.
class FakeSurface final : public pd::Surface {
 public:
  FakeSurface(FakeDisplaySystem& system, bool flipping) : m_system(system) {
    ++m_system.record.liveSurfaces;
    // The back buffer is built with flipping off, which ends the recursion after one level. One
    // flipping surface thus raises liveSurfaces by two, and destroying it lowers the count by two.
    if (flipping) m_back = std::make_unique<FakeSurface>(system, false);
  }
  ~FakeSurface() override { --m_system.record.liveSurfaces; }

  // The pointer is only lent, as m_back keeps ownership. A surface that is not flipping hands out
  // null, and the answer does not reflect that.
  pd::Result BackBuffer(pd::Surface** back) override {
    *back = m_back.get();
    return m_system.Answer(Call::kBackBuffer);
  }
  pd::Result AttachDepthBuffer(pd::Surface&) override { return m_system.Answer(Call::kAttachDepthBuffer); }
  pd::Result ClipToWindow(pd::WindowHandle) override { return m_system.Answer(Call::kClipToWindow); }
  pd::Result SetPalette(const pd::Palette& palette) override {
    // Recorded before the answer, so a call scripted to fail leaves its palette in the record too.
    m_system.record.palette = palette;
    return m_system.Answer(Call::kSetPalette);
  }
  pd::Result Fill(uint32_t) override { return m_system.Answer(Call::kFill); }
  pd::Result Flip() override {
    const pd::Result result = m_system.Answer(Call::kFlip);
    // Counts only flips answered kOk; attempts that failed show up in record.calls alone.
    if (result == pd::kOk) ++m_system.record.flips;
    return result;
  }
  pd::Result Restore() override { return m_system.Answer(Call::kRestore); }
  pd::Result Blit(const pd::Rect& destination, pd::Surface&, const pd::Rect& source) override {
    // The rectangles are kept whatever the answer is, so a blit that fails and is tried again
    // appears twice.
    m_system.record.blits.push_back({destination, source});
    return m_system.Answer(Call::kBlit);
  }

 private:
  FakeDisplaySystem& m_system;
  std::unique_ptr<FakeSurface> m_back;
};

class FakeViewport final : public pd::Viewport {
 public:
  explicit FakeViewport(FakeDisplaySystem& system) : m_system(system) { ++m_system.record.viewports; }
  pd::Result Clear(const pd::Rect& rect, bool target, bool depth) override {
    // As with blits, a clear scripted to fail is recorded as well.
    m_system.record.clears.push_back({rect, target, depth});
    return m_system.Answer(Call::kClear);
  }

 private:
  FakeDisplaySystem& m_system;
};

class FakeRenderDevice final : public pd::RenderDevice {
 public:
  explicit FakeRenderDevice(FakeDisplaySystem& system) : m_system(system) { ++m_system.record.renderDevices; }
  pd::Result CreateViewport(const pd::ViewportArea&, std::unique_ptr<pd::Viewport>* viewport) override {
    // Asked first, so that a scripted failure leaves the out pointer untouched and the count of
    // viewports unchanged.
    const pd::Result result = m_system.Answer(Call::kCreateViewport);
    if (result == pd::kOk) *viewport = std::make_unique<FakeViewport>(m_system);
    return result;
  }
  pd::Result SetCurrentViewport(pd::Viewport&) override { return m_system.Answer(Call::kSetCurrentViewport); }

 private:
  FakeDisplaySystem& m_system;
};

class FakeRenderer final : public pd::Renderer3D {
 public:
  FakeRenderer(FakeDisplaySystem& system, std::vector<pd::DriverInfo> drivers)
      : m_system(system), m_drivers(std::move(drivers)) {}
  // The list is filled in even when the answer is a failure, so the result code is the only sign
  // of one.
  pd::Result EnumerateDrivers(std::vector<pd::DriverInfo>* drivers) override {
    *drivers = m_drivers;
    return m_system.Answer(Call::kEnumerateDrivers);
  }
  pd::Result CreateRenderDevice(const pd::DeviceId&, pd::Surface&, std::unique_ptr<pd::RenderDevice>* device) override {
    const pd::Result result = m_system.Answer(Call::kCreateRenderDevice);
    if (result == pd::kOk) *device = std::make_unique<FakeRenderDevice>(m_system);
    return result;
  }

 private:
  FakeDisplaySystem& m_system;
  std::vector<pd::DriverInfo> m_drivers;
};

// Holds its own copy of the scripted device, so changing the system's devices afterwards does not
// affect one that is already open.
class FakeDevice final : public pd::DisplayDevice {
 public:
  FakeDevice(FakeDisplaySystem& system, FakeDisplaySystem::Device device)
      : m_system(system), m_device(std::move(device)) {}

  pd::Result EnumerateModes(std::vector<pd::DisplayMode>* modes) override {
    *modes = m_device.modes;
    return m_system.Answer(Call::kEnumerateModes);
  }
  pd::Result SetCooperativeLevel(pd::WindowHandle window, pd::CooperativeLevel level) override {
    const pd::Result result = m_system.Answer(Call::kSetCooperativeLevel);
    // A refused level leaves the previous level and its window in the record.
    if (result == pd::kOk) {
      m_system.record.level = level;
      m_system.record.levelWindow = window;
    }
    return result;
  }
  pd::Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bits) override {
    // Built through Mode so that the record carries pitch and masks and can be compared with a
    // scripted mode. It is added before the answer, so refused modes are listed too.
    m_system.record.displayModes.push_back(FakeDisplaySystem::Mode(width, height, bits));
    return m_system.Answer(Call::kSetDisplayMode);
  }
  pd::Result RestoreDisplayMode() override { return m_system.Answer(Call::kRestoreDisplayMode); }
  pd::Result FlipToDesktop() override { return m_system.Answer(Call::kFlipToDesktop); }
  pd::Result CreateSurface(const pd::SurfaceRequest& request, std::unique_ptr<pd::Surface>* surface) override {
    const pd::Result result = m_system.Answer(Call::kCreateSurface);
    if (result != pd::kOk) return result;
    // Reached only for surfaces that are really made. The back buffer of a flipping surface gets
    // no entry of its own.
    m_system.record.surfaces.push_back(request);
    *surface = std::make_unique<FakeSurface>(m_system, request.kind == pd::SurfaceKind::kFlippingPrimary);
    return result;
  }
  pd::Result WaitForVerticalBlank() override { return m_system.Answer(Call::kWaitForVerticalBlank); }
  pd::Result Open3D(std::unique_ptr<pd::Renderer3D>* renderer) override {
    const pd::Result result = m_system.Answer(Call::kOpen3D);
    if (result == pd::kOk) *renderer = std::make_unique<FakeRenderer>(m_system, m_device.drivers);
    return result;
  }

 private:
  FakeDisplaySystem& m_system;
  FakeDisplaySystem::Device m_device;
};

constexpr uint32_t kBitsPerByte = 8;

}  // namespace

pd::DisplayMode FakeDisplaySystem::Mode(uint32_t width, uint32_t height, uint32_t bits) {
  // Only 16 bits selects the 5-6-5 masks; every other depth gets the 8-8-8 ones. The pitch is
  // width times whole bytes per pixel: 800 at 16 bits gives 1600, at 32 bits 3200. The division
  // drops remainders, so depths should be multiples of 8.
  const bool sixteen = bits == 16;
  return {width,
          height,
          bits,
          width * (bits / kBitsPerByte),
          sixteen ? 0xF800u : 0xFF0000u,
          sixteen ? 0x07E0u : 0xFF00u,
          sixteen ? 0x1Fu : 0xFFu};
}

pd::DriverInfo FakeDisplaySystem::Driver(const char* description, bool hardware) {
  // One set of caps serves both kinds. At the end it goes to either the hardware or the software
  // side of the driver, and the other side keeps its defaults.
  pd::DriverCaps caps;
  caps.colorModels = pd::kColorModelRgb;
  caps.zBufferDepths = pd::kDepth16 | pd::kDepth24;
  caps.renderDepths = pd::kDepth16 | pd::kDepth24 | pd::kDepth32;
  caps.shadeCaps = pd::kShadeGouraudRgb;
  caps.textureCaps = pd::kTextureSupported | pd::kTexturePerspective;
  caps.rasterCaps = pd::kRasterDither;
  caps.sourceBlendCaps = pd::kBlendInvSrcAlpha;
  caps.destinationBlendCaps = pd::kBlendSrcAlpha;
  caps.textureFilterCaps = pd::kFilterLinear;
  pd::DriverInfo driver;
  // Separates a hardware driver from a software one; two drivers of the same kind get the same
  // byte here.
  driver.id[0] = hardware ? 0x48 : 0x53;
  driver.description = description;
  driver.name = hardware ? "hal" : "emulation";
  (hardware ? driver.hardware : driver.software) = caps;
  return driver;
}

std::vector<FakeDisplaySystem::Device> FakeDisplaySystem::TwoDevices() {
  const std::vector<pd::DisplayMode> modes{Mode(640, 480, 16), Mode(800, 600, 16), Mode(800, 600, 32),
                                           Mode(1024, 768, 32)};
  Device primary{{{}, "Primary", "display"}, modes, {Driver("Software", false), Driver("Hardware", true)}};
  pd::DeviceId secondId{};
  // OpenDevice finds a device by comparing ids, so the second device needs one that differs from
  // the primary's.
  secondId[0] = 2;
  // Picks modes by position, leaving out index 1, which is 800 x 600 x 16. Reordering the list
  // above changes what this device offers.
  Device second{{secondId, "Second", "second"}, {modes[0], modes[2], modes[3]}, {Driver("Software", false)}};
  return {primary, second};
}

// Adds behind failures already queued for the call: code A twice and then code B once answers A,
// A, B and then kOk. Queuing kOk first lets that many calls succeed before a failure. A negative
// `times` would turn into a huge count in the cast.
void FakeDisplaySystem::FailNext(Call call, pd::Result code, int times) {
  m_failures[call].insert(m_failures[call].end(), static_cast<size_t>(times), code);
}

pd::Result FakeDisplaySystem::Answer(Call call) {
  // Counted before the queue is looked at, so failed calls are included.
  ++record.calls[call];
  std::vector<pd::Result>& queued = m_failures[call];
  if (queued.empty()) return pd::kOk;
  const pd::Result code = queued.front();
  queued.erase(queued.begin());
  return code;
}

int FakeDisplaySystem::Count(Call call) const {
  // Uses find because operator[] is not available on a const map; a call that was never made has
  // no entry and counts as 0.
  const auto found = record.calls.find(call);
  return found == record.calls.end() ? 0 : found->second;
}

std::vector<pd::DeviceInfo> FakeDisplaySystem::Devices() {
  std::vector<pd::DeviceInfo> infos;
  for (const Device& device : devices) infos.push_back(device.info);
  return infos;
}

pd::Result FakeDisplaySystem::OpenDevice(const pd::DeviceId& id, std::unique_ptr<pd::DisplayDevice>* device) {
  // A scripted failure comes before the search, so it is returned even for an unknown id. Without
  // one, the first device with the id is opened, and an id that matches none leaves the out
  // pointer alone.
  const pd::Result result = Answer(Call::kOpenDevice);
  if (result != pd::kOk) return result;
  for (const Device& candidate : devices) {
    if (candidate.info.id != id) continue;
    *device = std::make_unique<FakeDevice>(*this, candidate);
    return pd::kOk;
  }
  return pd::kErrInvalidDeviceId;
}

// Does not go through Answer, so it is neither counted nor able to fail.
pd::Result FakeDisplaySystem::ClientSize(pd::WindowHandle, int32_t* width, int32_t* height) {
  *width = clientWidth;
  *height = clientHeight;
  return pd::kOk;
}

}  // namespace display_config::test
