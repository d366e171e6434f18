// Direct3DCfgKRO: the using interface: loading a record, activation for a rendering client and the
// handles of the display objects.
#include "display_config/tessaly/Direct3DCfgKRO.h"

#include <optional>

#include "platform/fs/Fs.h"

namespace display_config {

Direct3DCfgKRO::Result Direct3DCfgKRO::hrLoadConfigFromFile(const char* fileName) {
  // The configuration is made before the name is checked, so even a null name leaves a default
  // configuration behind. One that already exists is kept, and the record is read into it.
  if (const Result created = hrCreateD3dObject(); created != platform::com::kOk) return created;
  if (fileName == nullptr) return platform::com::kErrPointer;
  return Act([&](CMyD3d& d3d) {
    const std::optional<framework::TessalyRecordRead> read =
        framework::ReadTessalyRecord(platform::fs::FromGamePath(fileName));
    // An unreadable file and a record that ReadConfig refuses both give a false step. The
    // configuration stays in place either way, so the client can go on using or saving it.
    return read && d3d.ReadConfig(*read);
  });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrCreateAll(WindowHandle window) {
  // Nothing is made here when the configuration is absent, so hrLoadConfigFromFile or
  // hrCreateD3dObject must come first.
  return Act([&](CMyD3d& d3d) { return d3d.ActivateWindow(window); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrReleaseAll() {
  return Act([](CMyD3d& d3d) { return d3d.Deactivate(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpdd2GetDDrawObject(void** device) {
  // The lambda's return type is spelled out as void* so that the result matches the untyped out
  // pointer; the getters below do the same. The client must cast back to the exact display-layer
  // type and must not release the object.
  return Answer(device, [](CMyD3d& d3d) -> void* { return d3d.DisplayDevice(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpdds4GetDDrawBack(void** surface) {
  return Answer(surface, [](CMyD3d& d3d) -> void* { return d3d.Back(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpdds4GetDDrawFront(void** surface) {
  return Answer(surface, [](CMyD3d& d3d) -> void* { return d3d.Primary(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpdds4GetDDrawZBuffer(void** surface) {
  return Answer(surface, [](CMyD3d& d3d) -> void* { return d3d.ZBuffer(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpd3d3GetD3dObject(void** renderer) {
  return Answer(renderer, [](CMyD3d& d3d) -> void* { return d3d.Renderer(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpd3dd3GetD3dDevice(void** device) {
  return Answer(device, [](CMyD3d& d3d) -> void* { return d3d.Device3D(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::lpd3dv3GetD3dViewport(void** viewport) {
  return Answer(viewport, [](CMyD3d& d3d) -> void* { return d3d.CurrentViewport(); });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::boGetRenderOptionState(int32_t number, int32_t* selected) {
  // A negative number answers 0 without a lookup, since the cast would turn -1 into 4294967295.
  return Answer(selected,
                [&](CMyD3d& d3d) { return number >= 0 && d3d.OptionSelected(static_cast<uint32_t>(number)) ? 1 : 0; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::boRenderOptionSupported(int32_t number, int32_t* supported) {
  return Answer(supported,
                [&](CMyD3d& d3d) { return number >= 0 && d3d.OptionSupported(static_cast<uint32_t>(number)) ? 1 : 0; });
}

Direct3DCfgKRO::Result Direct3DCfgKRO::hrWaitForVerticalBlank(int32_t count) {
  // A negative count fails at once instead of becoming a wait for billions of blanks; 0 is passed
  // on.
  return Act([&](CMyD3d& d3d) { return count >= 0 && d3d.WaitForVerticalBlank(static_cast<uint32_t>(count)); });
}

}  // namespace display_config
