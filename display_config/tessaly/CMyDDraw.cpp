// CMyDDraw: devices and modes, screen kind, the record's device and screen lines, and the copy in
// memory.
#include "display_config/tessaly/CMyDDraw.h"

#include "display_config/log/DxResultNames.h"
#include "display_config/log/TraceLog.h"

namespace display_config {

// The display layer's failures are logged under these names.
static_assert(DxResultCode("DDERR_NOEXCLUSIVEMODE") == platform::display::kErrNoExclusiveMode);
// Checked during compilation, so a code that differs between the log's name table and the display
// layer stops the build.
static_assert(DxResultCode("DDERR_INVALIDMODE") == platform::display::kErrInvalidMode);
static_assert(DxResultCode("DDERR_UNSUPPORTEDMODE") == platform::display::kErrUnsupportedMode);
static_assert(DxResultCode("DDERR_NOHWND") == platform::display::kErrNoWindow);
static_assert(DxResultCode("DDERR_SURFACELOST") == platform::display::kErrSurfaceLost);
static_assert(DxResultCode("DDERR_WASSTILLDRAWING") == platform::display::kErrWasStillDrawing);
static_assert(DxResultCode("DDERR_NOTFLIPPABLE") == platform::display::kErrNotFlippable);
static_assert(DxResultCode("DDERR_NO3D") == platform::display::kErrNo3D);
static_assert(DxResultCode("DDERR_NOZBUFFERHW") == platform::display::kErrNoZBuffer);
static_assert(DxResultCode("DDERR_INVALIDOBJECT") == platform::display::kErrInvalidObject);
static_assert(DxResultCode("DDERR_INVALIDDIRECTDRAWGUID") == platform::display::kErrInvalidDeviceId);
static_assert(DxResultCode("D3DERR_INITFAILED") == platform::display::kErrInitFailed);
static_assert(DxResultCode("DDERR_INVALIDPARAMS") == platform::display::kErrInvalidParams);
static_assert(DxResultCode("DDERR_UNSUPPORTED") == platform::display::kErrUnsupported);
static_assert(DxResultCode("DDERR_OUTOFMEMORY") == platform::display::kErrOutOfMemory);

CMyDDraw::CMyDDraw(platform::display::DisplaySystem& system, WindowHandle window, bool fullScreen, uint32_t width,
                   uint32_t height)
    : m_system(system), m_window(window), m_fullScreen(fullScreen) {
  if (!fullScreen) {
    m_windowWidth = width;
    m_windowHeight = height;
  }
  ListDevices();
  // The derived part does not exist yet during this constructor, so this version runs and no 3-D
  // layer is built by it. The result is dropped: without a device the object stays at kNone.
  CMyDDraw::SetDevice(0);
}

CMyDDraw::~CMyDDraw() = default;

// The Where default argument is evaluated at the call site, so the logged line is that of the
// failing call, not of this method. Success is read from the value the log call returns.
bool CMyDDraw::Record(Result result, std::string_view unit, const Where& where) {
  return TheTraceLog().LogDxResult(result, unit, static_cast<int>(where.line())) == platform::com::kOk;
}

void CMyDDraw::ListDevices() { m_devices = m_system.Devices(); }

// The table limit of 120 also keeps mode indexes within uint8_t and below kNone (255). When
// enumeration fails the old table stays, which is empty in both places that call this.
void CMyDDraw::ListModes() {
  m_system.SetWaitCursor();
  std::vector<DDrawMode> modes;
  if (Check(m_device->EnumerateModes(&modes))) {
    // Modes past the table's end are not listed.
    if (modes.size() > kModeLimit) modes.resize(kModeLimit);
    m_modes = std::move(modes);
  }
  m_system.RestoreCursor();
}

// True means that a device is open, not that the table has entries; callers still have to test
// their index.
bool CMyDDraw::HaveModes() {
  if (!m_device) return false;
  if (m_modes.empty()) ListModes();
  return true;
}

void CMyDDraw::ReleaseDevice() {
  // Must come first: the release method is chosen by m_fullScreen, which is reset at the end, and
  // the surfaces were made by the device dropped next.
  ReleaseSurfaces();
  m_device.reset();
  m_devices.clear();
  m_modes.clear();
  m_currentDevice = kNone;
  m_currentMode = kNone;
  m_fullScreen = true;
}

bool CMyDDraw::SetDevice(uint8_t index) {
  if (index >= m_devices.size()) return false;
  if (m_device) {
    // The list is built afresh after the release and may be shorter, hence the second range test.
    // From here on a failure leaves no device open; the previous one is not restored.
    ReleaseDevice();
    ListDevices();
    if (index >= m_devices.size()) return false;
  }
  std::unique_ptr<platform::display::DisplayDevice> device;
  if (!Check(m_system.OpenDevice(m_devices[index].id, &device))) return false;
  m_device = std::move(device);
  m_currentDevice = index;
  // ReleaseDevice has set full screen, so a change of device ends up full screen with its modes
  // listed. The listing is skipped just for a first opening by a windowed constructor.
  if (m_fullScreen) {
    ListModes();
    // FindMode sets the current mode itself when it succeeds. With an empty table the mode stays
    // kNone, and Activate refuses full screen.
    if (!FindMode(kPreferredWidth, kPreferredHeight, kPreferredDepth) && !m_modes.empty()) m_currentMode = 0;
  }
  return true;
}

bool CMyDDraw::SetMode(uint8_t index) {
  if (!HaveModes() || index >= m_modes.size()) return false;
  m_currentMode = index;
  return true;
}

// All three values must be equal, and the first match wins. A miss leaves the current mode as it
// was, which ReadConfig relies on.
bool CMyDDraw::FindMode(uint32_t width, uint32_t height, uint32_t depth) {
  if (!HaveModes()) return false;
  for (size_t i = 0; i < m_modes.size(); ++i) {
    if (m_modes[i].width == width && m_modes[i].height == height && m_modes[i].bitsPerPixel == depth) {
      m_currentMode = static_cast<uint8_t>(i);
      return true;
    }
  }
  return false;
}

bool CMyDDraw::SetFullScreen() {
  if (m_fullScreen) return true;
  // The primary stands for "surfaces exist". Changing the kind now would make ReleaseSurfaces pick
  // the wrong method, and the full-screen one does not free the off-screen back surface.
  if (m_primary) return false;
  m_fullScreen = true;
  return true;
}

bool CMyDDraw::SetWindowed(uint32_t width, uint32_t height) {
  // Refused even when already windowed, because the back surface has the old size and
  // PresentWindowed takes its source rectangle from these members.
  if (m_primary) return false;
  m_fullScreen = false;
  m_windowWidth = width;
  m_windowHeight = height;
  return true;
}

uint32_t CMyDDraw::DrawingWidth() const {
  if (!m_fullScreen) return m_windowWidth;
  // kNone (255) fails this test, as the table holds at most 120 modes, so no chosen mode gives 0.
  return m_currentMode < m_modes.size() ? m_modes[m_currentMode].width : 0;
}

uint32_t CMyDDraw::DrawingHeight() const {
  if (!m_fullScreen) return m_windowHeight;
  return m_currentMode < m_modes.size() ? m_modes[m_currentMode].height : 0;
}

uint32_t CMyDDraw::DrawingDepth() const {
  if (!m_fullScreen) return static_cast<uint32_t>(m_system.Desktop().bitsPerPixel);
  return m_currentMode < m_modes.size() ? m_modes[m_currentMode].bitsPerPixel : 0;
}

void CMyDDraw::SaveConfigToMem() {
  m_saved = {m_currentDevice, m_currentMode, m_fullScreen, m_windowWidth, m_windowHeight};
}

bool CMyDDraw::RestoreConfigFromMem() {
  // The device comes first because opening one resets mode and screen kind. A matching device is
  // not reopened. Each result is kept separately, so the later steps run even when an earlier one
  // failed. Without a previous save the values applied are device 0, mode 0 and a window of 0 x 0.
  const bool device = m_saved.device == m_currentDevice || SetDevice(m_saved.device);
  const bool mode = SetMode(m_saved.mode);
  const bool screen = m_saved.fullScreen ? SetFullScreen() : SetWindowed(m_saved.windowWidth, m_saved.windowHeight);
  return device && mode && screen;
}

// The mode is written as size and depth, not as its index, so ReadConfig can look it up again in
// whatever list the device then has.
void CMyDDraw::WriteConfig(framework::TessalyRecord* record) const {
  record->ddrawDevice = m_currentDevice;
  record->fullScreen = m_fullScreen ? 1 : 0;
  record->width = static_cast<int32_t>(DrawingWidth());
  record->height = static_cast<int32_t>(DrawingHeight());
  // A windowed record carries no depth: the desktop's is taken at activation.
  record->colorDepth = m_fullScreen ? static_cast<int32_t>(DrawingDepth()) : 0;
}

bool CMyDDraw::ReadConfig(const framework::TessalyRecordRead& read) {
  using framework::TessalyRecordPart;
  const framework::TessalyRecord& record = read.record;
  if (read.reached < TessalyRecordPart::kDevice) return false;
  // Tested while still a wide signed number: narrowed first, 256 would become 0 and pass.
  if (record.ddrawDevice < 0 || record.ddrawDevice >= DeviceCount()) return false;
  // Reopens even the device already current. That releases the surfaces, so the screen change
  // below is not refused. A record ending after this part returns false with the device already
  // changed.
  if (!SetDevice(static_cast<uint8_t>(record.ddrawDevice))) return false;
  if (read.reached < TessalyRecordPart::kScreen) return false;
  if (record.fullScreen == 0)
    return SetWindowed(static_cast<uint32_t>(record.width), static_cast<uint32_t>(record.height));
  // The result is ignored on purpose: for a mode that is not listed, the one SetDevice chose (800
  // x 600 x 16, else mode 0) stays.
  FindMode(static_cast<uint32_t>(record.width), static_cast<uint32_t>(record.height),
           static_cast<uint32_t>(record.colorDepth));
  return SetFullScreen();
}

}  // namespace display_config
