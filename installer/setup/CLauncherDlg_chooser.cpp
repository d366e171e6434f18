// CLauncherDlg: 3D setup through the display configuration chooser, created by class id, with the
// game's folder as the current folder while it runs.
#include <cstdio>

#include "display_config/modeprobe/IChooseModeprobeKRO.h"
#include "installer/setup/CLauncherDlg.h"
#include "installer/setup/SetupTexts.h"
#include "platform/com/ComRef.h"
#include "platform/com/InprocLoader.h"
#include "platform/log/Log.h"

namespace installer::setup {

namespace {

namespace stdfs = std::filesystem;
using display_config::IChooseModeprobeKRO;
using platform::com::kOk;

// The interfaces the chooser offers: one Direct3D object, Glide and OpenGL.
constexpr uint8_t kChooserInterfaces = 14;
constexpr const char* kChoiceFile = "Config.txt";
constexpr BilingualText kChooserFailed{"The 3D setup cannot be started (0x%08x).",
                                       "La configuration 3D ne peut pas être lancée (0x%08x)."};

// Runs the chooser in the current folder; the creation's result.
platform::com::Result RunChooser(platform::com::InprocLoader& loader) {
  void* created = nullptr;
  const platform::com::Result result =
      loader.CreateInstance(display_config::kClsidChooseModeprobeKRO, nullptr, IChooseModeprobeKRO::kIid, &created);
  if (result != kOk) return result;
  auto chooser = platform::com::ComRef<IChooseModeprobeKRO>::Adopt(created);
  static_cast<void>(chooser->hrInitialize(kChooserInterfaces));
  for (const CLauncherDlg::RenderOptionRequest& option : CLauncherDlg::RenderOptionRequests())
    static_cast<void>(chooser->hrAddRenderOption(option.number, option.required, option.selected));
  static_cast<void>(chooser->hrLoadConfigFromFile(kChoiceFile));
  if (chooser->hrShowDialog() == kOk) static_cast<void>(chooser->hrSaveConfigToFile(kChoiceFile));
  static_cast<void>(chooser->hrRelease());
  return kOk;
}

}  // namespace

const std::vector<CLauncherDlg::RenderOptionRequest>& CLauncherDlg::RenderOptionRequests() {
  // "Color model RGB", "Rendering in true color mode", "Gouraud", "HSR without ZBuffer",
  // "ZBuffering", "Texturing", "Perspective texturing", "Texture filtering", "Dithering",
  // "Alpha blending".
  static const std::vector<RenderOptionRequest> options{{0, 1, 1}, {8, 1, 1}, {3, 1, 1},  {9, 0, 0}, {2, 0, 1},
                                                        {4, 0, 1}, {5, 0, 1}, {11, 0, 1}, {6, 0, 1}, {10, 0, 1}};
  return options;
}

void CLauncherDlg::Setup3D() {
  std::error_code error;
  const stdfs::path previous = stdfs::current_path(error);
  stdfs::current_path(m_installFolder, error);
  platform::com::Result result = platform::com::kErrFail;
  if (error) {
    platform::Log("setup", "cannot enter %s: %s", m_installFolder.c_str(), error.message().c_str());
  } else {
    platform::com::InprocLoader loader(m_store);
    result = RunChooser(loader);
  }
  stdfs::current_path(previous, error);
  if (result == kOk) return;
  char text[160];
  std::snprintf(text, sizeof text, kChooserFailed.In(m_language), static_cast<unsigned>(result));
  m_services.Tell(text);
}

}  // namespace installer::setup
