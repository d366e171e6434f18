// ChooseModeprobeKRO: module creation, the sheet around the copies in memory, and the choice and
// screen files.
#include "display_config/modeprobe/ChooseModeprobeKRO.h"

#include "display_config/log/TraceLog.h"
#include "display_config/tessaly/IDirect3DUseKRO.h"
#include "framework/io/ChoiceFile.h"
#include "platform/fs/Fs.h"

namespace display_config {

using platform::com::ComRef;
using platform::com::kErrPointer;
using platform::com::kFalse;
using platform::com::kOk;

namespace {

// Creates the module objects asked for, lets the user configure them in a sheet, and saves or
// loads the outcome. hrInitialize fills the slots of m_modules, and the other methods treat an
// empty slot as an absent interface. m_chosen names the interface in use and decides which module
// files are written or read beside the choice file. The sheet works directly on the live objects,
// so a copy is saved in their memory beforehand and restored unless the sheet closes with OK.
constexpr const char* kFullScreenFile = "FullCfg.txt";
constexpr const char* kWindowedFile = "WindCfg.txt";
constexpr const char* kDirect3DFile = "D3DCfg.txt";
constexpr const char* kGlideFile = "GlideCfg.txt";
constexpr const char* kOpenGLFile = "OpenCfg.txt";

// The chosen value after creation and release.
constexpr uint8_t kDefaultChoice = kInterfaceDirect3D;

// Only negative results are failures, so kFalse does not stop a sequence of calls.
bool Failed(platform::com::Result result) { return result < 0; }
// Flattens every non-negative result, kFalse included, to kOk.
platform::com::Result FailureOrOk(platform::com::Result result) { return Failed(result) ? result : kOk; }

// Has a present module save its screen file; kOk for an absent one.
template <typename Interface>
platform::com::Result SaveIfPresent(const ComRef<Interface>& module, const char* fileName) {
  return module ? FailureOrOk(module->hrSaveConfigToFile(fileName)) : kOk;
}

// Has a Direct3D object load its record through its using interface.
platform::com::Result LoadRecord(const ComRef<IDirect3DCfgKRO>& module, const char* fileName) {
  // Callers check first that the module is present. One without the using interface counts as not
  // loaded, not as a failure.
  const ComRef<IDirect3DUseKRO> use = module.As<IDirect3DUseKRO>();
  return use ? use->hrLoadConfigFromFile(fileName) : kFalse;
}

}  // namespace

ChooseModeprobeKRO::ChooseModeprobeKRO(std::unique_ptr<ChooserServices> services)
    : m_services(std::move(services)), m_chosen(kDefaultChoice) {
  TheTraceLog().LogResetFolder(kLogFolder);
}

template <typename Interface>
bool ChooseModeprobeKRO::CreateInto(const platform::Guid& clsid, ComRef<Interface>* slot) {
  // Emptied first, so that a creation that fails leaves the slot empty, which the rest of the
  // class reads as absent.
  slot->Reset();
  void* unknown = nullptr;
  // Stricter than Failed: anything but kOk counts as not created.
  if (m_services->CreateModule(clsid, platform::com::Unknown::kIid, &unknown) != kOk) return false;
  *slot = ComRef<platform::com::Unknown>::Adopt(unknown).As<Interface>();
  return static_cast<bool>(*slot);
}

template <typename Call>
platform::com::Result ChooseModeprobeKRO::ForEachModule(Call call) {
  Result result = kOk;
  auto step = [&](const auto& slot) {
    // The first failure skips the modules still to come, while those already called keep their
    // changes. The generic lambda is needed because the slots hold different interface types.
    if (slot && !Failed(result)) result = call(*slot.Get());
  };
  step(m_modules.fullScreen);
  step(m_modules.windowed);
  step(m_modules.single);
  step(m_modules.glide);
  step(m_modules.openGL);
  return FailureOrOk(result);
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrInitialize(uint8_t bits) {
  return platform::com::CallGuarded([&]() -> Result {
    auto created = [](ComRef<IDirect3DCfgKRO>& slot) { return slot->hrCreateD3dObject(); };
    if ((bits & kInterfaceDirect3DPair) != 0) {
      // A module that cannot be created is skipped without an error and its slot stays empty; a
      // failure of its hrCreateD3dObject ends the whole call. Asked for the pair and Glide with no
      // Glide module to create, the call can still return kOk. Objects made before a failure stay
      // in their slots.
      for (ComRef<IDirect3DCfgKRO>* slot : {&m_modules.fullScreen, &m_modules.windowed})
        if (CreateInto(kClsidDirect3DCfgKRO, slot))
          if (const Result result = created(*slot); Failed(result)) return result;
    }
    if ((bits & kInterfaceDirect3D) != 0 && CreateInto(kClsidDirect3DCfgKRO, &m_modules.single))
      if (const Result result = created(m_modules.single); Failed(result)) return result;
    if ((bits & kInterfaceGlide) != 0 && CreateInto(kClsidVoxine, &m_modules.glide))
      if (const Result result = m_modules.glide->hrCreateGlideObject(); Failed(result)) return result;
    if ((bits & kInterfaceOpenGL) != 0 && CreateInto(kClsidOpenGLCfg, &m_modules.openGL))
      if (const Result result = m_modules.openGL->hrCreateOpenGLObject(); Failed(result)) return result;
    return kOk;
  });
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrShowDialog() {
  const ChooserModules& m = m_modules;
  // With no module at all there is nothing to configure, and the sheet is not opened.
  if (!m.fullScreen && !m.windowed && !m.single && !m.glide && !m.openGL) return kFalse;
  return platform::com::CallGuarded([&]() -> Result {
    // Must come before the sheet, whose pages write to the modules while it is open; a later copy
    // would already hold the user's changes.
    if (const Result saved = ForEachModule([](auto& module) { return module.hrSaveConfigToMem(); }); Failed(saved))
      return saved;
    CDiagModeprobeKRO sheet(m_chosen, m_modules, std::string(kCaption), m_services->Desktop(), m_services->Display());
    const platform::ui::DialogResult closed = m_services->RunSheet(sheet);
    // Taken while the sheet still exists and before the closing result is looked at, so the choice
    // is kept even when the modules are restored. It can also differ from the value passed in
    // through the sheet's own fallback.
    m_chosen = sheet.Chosen();
    if (closed == platform::ui::DialogResult::Ok) return kOk;
    // Puts back what was saved before the sheet opened. The kFalse after it lets the caller tell
    // this outcome from OK.
    const Result restored = ForEachModule([](auto& module) { return module.hrRestoreConfigFromMem(); });
    return Failed(restored) ? restored : kFalse;
  });
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrRelease() {
  // Assigning an empty set drops this object's references to the modules, so a later hrInitialize
  // starts from empty slots.
  m_modules = ChooserModules();
  m_chosen = kDefaultChoice;
  return kOk;
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrAddRenderOption(int32_t number, int32_t required, int32_t selected) {
  // Render options exist only on the Direct3D objects, so Glide and OpenGL are left out. A failure
  // returns at once, and objects earlier in the list keep the option they were given.
  for (ComRef<IDirect3DCfgKRO>* slot : {&m_modules.fullScreen, &m_modules.windowed, &m_modules.single}) {
    if (!*slot) continue;
    if (const Result result = (*slot)->hrAddROption(number, required, selected); Failed(result)) return result;
  }
  return kOk;
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrSetDefaultMode(int32_t width, int32_t height) {
  // Each present module gets the same size for both kinds of screen, windowed first. A failed
  // windowed call skips that module's full-screen call and all later modules.
  return ForEachModule([&](auto& module) {
    const Result windowed = module.hrSetWindowedScreen(width, height);
    return Failed(windowed) ? windowed : module.hrSetFullScreen(width, height);
  });
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrSaveConfigToFile(const char* fileName) {
  if (fileName == nullptr) return kErrPointer;
  return platform::com::CallGuarded([&]() -> Result {
    // The choice file is written first; if that fails, no module file is touched.
    if (!framework::WriteChoiceFile(platform::fs::FromGamePath(fileName), m_chosen)) return kFalse;
    switch (m_chosen) {
      case kInterfaceDirect3DPair: {
        // The windowed file is written only when saving the full-screen one did not fail.
        const Result full = SaveIfPresent(m_modules.fullScreen, kFullScreenFile);
        return Failed(full) ? full : SaveIfPresent(m_modules.windowed, kWindowedFile);
      }
      case kInterfaceDirect3D: return SaveIfPresent(m_modules.single, kDirect3DFile);
      case kInterfaceGlide: return SaveIfPresent(m_modules.glide, kGlideFile);
      case kInterfaceOpenGL: return SaveIfPresent(m_modules.openGL, kOpenGLFile);
      // A choice of 0, left when no interface was available, still counts as saved: the choice
      // file alone records it.
      default: return kOk;
    }
  });
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::hrLoadConfigFromFile(const char* fileName) {
  if (fileName == nullptr) return kErrPointer;
  return platform::com::CallGuarded([&]() -> Result {
    int32_t chosen = m_chosen;
    if (!framework::ReadChoiceFile(platform::fs::FromGamePath(fileName), &chosen)) return kFalse;
    // Set before the module file is read, so the new choice stands even if its module is absent
    // and the call returns kFalse.
    m_chosen = static_cast<uint8_t>(chosen);
    switch (m_chosen) {
      case kInterfaceDirect3DPair: return LoadPair();
      case kInterfaceDirect3D: return m_modules.single ? LoadRecord(m_modules.single, kDirect3DFile) : kFalse;
      case kInterfaceGlide: return m_modules.glide ? m_modules.glide->hrLoadConfigFromFile(kGlideFile) : kFalse;
      case kInterfaceOpenGL: return m_modules.openGL ? m_modules.openGL->hrLoadConfigFromFile(kOpenGLFile) : kFalse;
      default: return kFalse;
    }
  });
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::LoadPair() {
  // Half a pair is not loaded: neither file is read unless both objects are present.
  if (!m_modules.fullScreen || !m_modules.windowed) return kFalse;
  const Result full = LoadRecord(m_modules.fullScreen, kFullScreenFile);
  if (Failed(full)) return full;
  const Result windowed = LoadRecord(m_modules.windowed, kWindowedFile);
  // Failures have returned by this point, so the & below combines only non-negative results.
  if (Failed(windowed)) return windowed;
  // kFalse only when both failed.
  return full & windowed;
}

ChooseModeprobeKRO::Result ChooseModeprobeKRO::Create(const platform::Guid& iid, void** object) {
  // Objects made here get the system's services, while the constructor accepts any
  // ChooserServices.
  return platform::com::CreateObject<ChooseModeprobeKRO>(iid, object, SystemChooserServices());
}

}  // namespace display_config
