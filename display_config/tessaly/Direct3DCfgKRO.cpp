// Direct3DCfgKRO: the configuring interface over the CMyD3d, the log folder's reset and the
// object creator.
#include "display_config/tessaly/Direct3DCfgKRO.h"

#include <optional>

#include "display_config/log/TraceLog.h"
#include "platform/fs/Fs.h"

namespace display_config {

using platform::com::kFalse;
using platform::com::kOk;

namespace {

// Whether this library's log folder has been reset since it loaded or since the last destroy.
bool& LogFolderReset() {
  // The function-local static starts false and is shared by every object of the library, so once
  // one object has reset the folder, another object's create leaves it alone.
  static bool reset = false;
  return reset;
}

// An index argument as the unit's 8-bit index; nullopt outside 0 to 255, which no index reaches.
std::optional<uint8_t> IndexOf(int16_t value) {
  // Without this check the cast would wrap: 256 would become 0 and choose the first entry, and -1
  // would become 255. The value 255 itself passes, so callers still depend on CMyD3d to refuse an
  // index that is not below its count.
  if (value < 0 || value > CMyD3d::kNone) return std::nullopt;
  return static_cast<uint8_t>(value);
}

}  // namespace

// Calling this again keeps an existing configuration with its current choices.
// hrLoadConfigFromFile also comes through here, so both ways of starting share the log reset and
// the construction.
Direct3DCfgKRO::Result Direct3DCfgKRO::hrCreateD3dObject() {
  return platform::com::CallGuarded([&] {
    // The folder is reset before CMyD3d is built, so anything logged during construction lands in
    // the fresh folder. The flag is set only after the reset returns, so a reset that throws is
    // tried again by the next create.
    if (!LogFolderReset()) {
      TheTraceLog().LogResetFolder(kLogFolder);
      LogFolderReset() = true;
    }
    if (!m_config) m_config = std::make_unique<CMyD3d>(m_system);
    return kOk;
  });
}

// The configuration is freed first, while the log still runs, so anything logged during teardown
// is kept. Clearing the flag makes the next create of any object reset the folder again, even when
// that object still holds its own configuration. A second destroy in a row finds nothing to free
// and leaves the log alone.
Direct3DCfgKRO::Result Direct3DCfgKRO::hrDestroyD3dObject() {
  m_config.reset();
  if (LogFolderReset()) {
    TheTraceLog().LogDisable();
    LogFolderReset() = false;
  }
  return kOk;
}

// Getters hand Answer a lambda whose result goes to the out pointer; steps hand Act one that
// returns success as a bool. The lambdas take CMyD3d by reference and so need no check for an
// absent configuration.
Direct3DCfgKRO::Result Direct3DCfgKRO::dwGetNbRenderOptions(int32_t* count) {
  return Answer(count, [](CMyD3d& d3d) { return static_cast<int32_t>(d3d.OptionCount()); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lproGetPtrROptionByIndex(int32_t index, RenderOption** option) {
  // The sign is tested before the cast, because -1 would turn into 4294967295. Here `index` is a
  // place in the list, while lproGetPtrROptionByNumber searches for the option's own number: with
  // 0, 2, 3 and 4 listed in that order, number 3 is at index 2.
  return Answer(option,
                [&](CMyD3d& d3d) { return index < 0 ? nullptr : d3d.OptionByIndex(static_cast<uint32_t>(index)); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lproGetPtrROptionByNumber(int32_t number, RenderOption** option) {
  return Answer(option,
                [&](CMyD3d& d3d) { return number < 0 ? nullptr : d3d.OptionByNumber(static_cast<uint32_t>(number)); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSaveConfigToMem() {
  // Saving reports no failure of its own, so the step counts as done whenever a configuration
  // exists. The restore below, by contrast, passes its outcome on.
  return Act([](CMyD3d& d3d) {
    d3d.SaveConfigToMem();
    return true;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrRestoreConfigFromMem() {
  return Act([](CMyD3d& d3d) { return d3d.RestoreConfigFromMem(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrAddROption(int32_t number, int32_t required, int32_t selected) {
  // A negative number is ignored and still counts as success. Cutting the flags to a byte means 1
  // stays 1, while 256 becomes 0 and reads as not set.
  return Act([&](CMyD3d& d3d) {
    // The flags' low bytes are kept.
    if (number >= 0)
      d3d.AddOption(static_cast<uint32_t>(number), static_cast<uint8_t>(required), static_cast<uint8_t>(selected));
    return true;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSaveConfigToFile(const char* fileName) {
  // A null name must be caught here, before FromGamePath gets it. It is refused only while a
  // configuration exists; without one, Act answers kFalse first, whatever the name is.
  if (m_config && fileName == nullptr) return platform::com::kErrPointer;
  return Act([&](CMyD3d& d3d) {
    framework::TessalyRecord record;
    d3d.WriteConfig(&record);
    return framework::WriteTessalyRecord(platform::fs::FromGamePath(fileName), record);
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::bGetNumDDrawDevices(int16_t* count) {
  // Brace initialisation refuses a narrowing conversion, so a count type too wide for int16_t
  // would stop the build instead of being cut. An 8-bit 255 arrives as 255, not as -1.
  return Answer(count, [](CMyD3d& d3d) { return int16_t{d3d.DeviceCount()}; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::bGetCurrDDrawDevice(int16_t* device) {
  return Answer(device, [](CMyD3d& d3d) { return int16_t{d3d.CurrentDevice()}; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpszGetDDrawDeviceName(int16_t device, const char** name) {
  return Answer(name, [&](CMyD3d& d3d) -> const char* {
    // Null comes out both for an index that does not fit 8 bits and for one that Device does not
    // know. Otherwise the pointer leads into the device's own string, so the caller must not free
    // it.
    const std::optional<uint8_t> index = IndexOf(device);
    const DDrawDevice* found = index ? d3d.Device(*index) : nullptr;
    return found != nullptr ? found->description.c_str() : nullptr;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSetCurrDDrawDevice(int16_t device) {
  return Act([&](CMyD3d& d3d) {
    const std::optional<uint8_t> index = IndexOf(device);
    // The empty optional is tested first, so it is never dereferenced. An unusable index and a
    // refusal by SetDevice both end as a false step.
    return index && d3d.SetDevice(*index);
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::bGetNumDDrawModes(int16_t* count) {
  return Answer(count, [](CMyD3d& d3d) { return int16_t{d3d.ModeCount()}; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::bGetCurrDDrawMode(int16_t* mode) {
  return Answer(mode, [](CMyD3d& d3d) { return int16_t{d3d.CurrentMode()}; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpddmdeGetDescDDrawMode(int16_t mode, const DDrawMode** description) {
  return Answer(description, [&](CMyD3d& d3d) {
    const std::optional<uint8_t> index = IndexOf(mode);
    return index ? d3d.Mode(*index) : nullptr;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSetCurrDDrawMode(int16_t mode) {
  return Act([&](CMyD3d& d3d) {
    const std::optional<uint8_t> index = IndexOf(mode);
    return index && d3d.SetMode(*index);
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::bGetNumD3dDrivers(int16_t* count) {
  return Answer(count, [](CMyD3d& d3d) { return int16_t{d3d.DriverCount()}; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::bGetCurrD3dDriver(int16_t* driver) {
  return Answer(driver, [](CMyD3d& d3d) { return int16_t{d3d.CurrentDriver()}; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpd3ddGetCurrD3dDriver(const D3dDriver** driver) {
  return Answer(driver, [](CMyD3d& d3d) { return d3d.CurrentDriverRecord(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpszGetD3dDriverName(int16_t driver, const char** name) {
  return Answer(name, [&](CMyD3d& d3d) -> const char* {
    const std::optional<uint8_t> index = IndexOf(driver);
    // The && binds before the ?:, so a driver is looked up only when the index fits and 3-D is
    // available. The text returned is the record's `description`, not its `name`.
    const D3dDriver* found = index && d3d.Direct3DAvailable() ? d3d.Driver(*index) : nullptr;
    return found != nullptr ? found->description : nullptr;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSetCurrD3dDriver(int16_t driver) {
  return Act([&](CMyD3d& d3d) {
    const std::optional<uint8_t> index = IndexOf(driver);
    return index && d3d.SetDriver(*index);
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSetFullScreen(int32_t width, int32_t height) {
  return Act([&](CMyD3d& d3d) {
    // The result is taken before the mode search, so a size that is not listed cannot turn a
    // successful switch into a failure. With 640 and 480 the search is for 640 x 480 at
    // kPreferredDepth; if either number is 0 no search is made.
    const bool fullScreen = d3d.SetFullScreen();
    if (width != 0 && height != 0)
      d3d.FindMode(static_cast<uint32_t>(width), static_cast<uint32_t>(height), CMyD3d::kPreferredDepth);
    return fullScreen;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSetWindowedScreen(int32_t width, int32_t height) {
  return Act([&](CMyD3d& d3d) { return d3d.SetWindowed(static_cast<uint32_t>(width), static_cast<uint32_t>(height)); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::boWindowedSupported(int32_t* supported) {
  return Answer(supported, [](CMyD3d& d3d) { return d3d.WindowedSupported() ? 1 : 0; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::boCurrScreenWindowed(int32_t* windowed) {
  return Answer(windowed, [](CMyD3d& d3d) { return d3d.FullScreen() ? 0 : 1; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrSetWinHandle(WindowHandle window) {
  return Act([&](CMyD3d& d3d) {
    d3d.SetWindow(window);
    return true;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::dwGetDrawingWidth(int32_t* width) {
  return Answer(width, [](CMyD3d& d3d) { return static_cast<int32_t>(d3d.DrawingWidth()); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::dwGetDrawingHeight(int32_t* height) {
  return Answer(height, [](CMyD3d& d3d) { return static_cast<int32_t>(d3d.DrawingHeight()); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::dwGetDrawingDepth(int32_t* depth) {
  return Answer(depth, [](CMyD3d& d3d) { return static_cast<int32_t>(d3d.DrawingDepth()); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrActivate() {
  // kKeepWindow stands in place of a handle, so the window given earlier to hrSetWinHandle is
  // used. hrCreateAll calls the same ActivateWindow with a handle of its own.
  return Act([](CMyD3d& d3d) { return d3d.ActivateWindow(CMyD3d::kKeepWindow); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrDeactivate() {
  return Act([](CMyD3d& d3d) { return d3d.Deactivate(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrClearBack() {
  return Act([](CMyD3d& d3d) { return d3d.ClearBack(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrClearViewport() {
  return Act([](CMyD3d& d3d) { return d3d.ClearViewport(false); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::boIsVideoModeAccelerated(int16_t driver, int32_t* accelerated) {
  return Answer(accelerated, [&](CMyD3d& d3d) {
    const std::optional<uint8_t> index = IndexOf(driver);
    // An index outside the 8-bit range gives 0, the same as a driver that is not accelerated, so
    // the caller cannot tell the two apart.
    return index && d3d.IsVideoModeAccelerated(*index) ? 1 : 0;
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpszGetLastWarning(const char** text) {
  // Answer is not used here because the text comes from the library's log and not from the
  // configuration, so it can be read before a create and after a destroy. A caller that needs the
  // text beyond later logging should copy it.
  if (text == nullptr) return platform::com::kErrPointer;
  *text = TheTraceLog().LastWarningText().c_str();
  return kOk;
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpszGetLastError(const char** text) {
  if (text == nullptr) return platform::com::kErrPointer;
  *text = TheTraceLog().LastErrorText().c_str();
  return kOk;
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrFlip(int32_t stretch) {
  return Act([&](CMyD3d& d3d) { return d3d.Flip(stretch != 0); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::dwGetNbSavedOptions(int32_t* count) {
  return Answer(count, [](CMyD3d& d3d) { return static_cast<int32_t>(d3d.SavedOptionCount()); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::boConfigLoaded(int32_t* loaded) {
  return Answer(loaded, [](CMyD3d& d3d) { return d3d.ConfigLoaded() ? 1 : 0; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::Create(const platform::Guid& iid, void** object) {
  // CreateObject passes the system display on to the constructor, which keeps only a reference.
  // The class never picks its display itself, so tests can create it over a scripted one.
  return platform::com::CreateObject<Direct3DCfgKRO>(iid, object, platform::display::SystemDisplay());
}

}  // namespace display_config
