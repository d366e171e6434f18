// IChooseModeprobeKRO: the interface of the display configuration chooser Modeprobe, with the ids
// its class is created and registered by.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"

namespace display_config {

inline constexpr platform::Guid kClsidChooseModeprobeKRO = platform::GuidOf("{2D1FE310-7A28-11D1-AA9C-444553540000}");
inline constexpr platform::Guid kLibidModeprobe = platform::GuidOf("{2D1FE301-7A28-11D1-AA9C-444553540000}");

// The chooser creates the module objects of the interfaces asked for, passes render options and a
// default size to them, shows the "Configuration" sheet and saves or loads the choice with the
// chosen module's screen file. Interface values: 1 the Direct3D pair ("DIRECT3DPRO"), 2 one
// Direct3D object ("DIRECT3D"), 4 Glide ("GLIDE"), 8 OpenGL ("OPENGL"). Results kOk (0) or kFalse
// (1); a module's failure code ends a method and is its result. File names are paths with '\' or
// '/' separators, relative ones taken against the working folder, where the modules' screen
// files live too. Methods in slot order.
class IChooseModeprobeKRO : public platform::com::Unknown {
 public:
  static constexpr platform::Guid kIid = platform::GuidOf("{2D1FE30F-7A28-11D1-AA9C-444553540000}");
  using Result = platform::com::Result;

  // Creates by class id the objects of `bits` (1: two Direct3D objects, 2: one, 4: Glide, 8:
  // OpenGL) and has each made its configuration; one that cannot be created leaves its slot empty.
  virtual Result hrInitialize(uint8_t bits) = 0;
  // Shows the sheet modally around the modules' copies in memory: kOk when closed with OK; else the
  // modules get their configuration back and the answer is kFalse. The interface picked on "Modes"
  // becomes the chosen one either way. kFalse at once without any module.
  virtual Result hrShowDialog() = 0;
  // Releases every module; the chosen value becomes 2.
  virtual Result hrRelease() = 0;
  // Lists the render option on every Direct3D object.
  virtual Result hrAddRenderOption(int32_t number, int32_t required, int32_t selected) = 0;
  // Sets every module windowed, then full screen, at `width` x `height`.
  virtual Result hrSetDefaultMode(int32_t width, int32_t height) = 0;
  // Writes the choice file, then the chosen module's screen file ("FullCfg.txt" and "WindCfg.txt",
  // "D3DCfg.txt", "GlideCfg.txt" or "OpenCfg.txt"). kFalse, with nothing written, when the choice
  // file cannot be created.
  virtual Result hrSaveConfigToFile(const char* fileName) = 0;
  // Reads the choice file (kFalse when missing) and has the chosen module load its screen file; for
  // the pair, kFalse only when both loads fail. kFalse when a needed module is absent.
  virtual Result hrLoadConfigFromFile(const char* fileName) = 0;

 protected:
  ~IChooseModeprobeKRO() = default;
};

}  // namespace display_config
