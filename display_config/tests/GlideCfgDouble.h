// GlideCfgDouble: a Glide module object for the chooser's tests whose answers the test sets:
// whether it draws in a window, whether its board check passes, whether it activates.
#pragma once

#include <string>
#include <vector>

#include "display_config/voxine/IGlideCfgKRO.h"
#include "platform/com/ObjectBase.h"

namespace display_config::test {

// Keeps the size and screen kind it is given; records the test steps it is asked for.
class GlideCfgDouble final : public platform::com::ObjectBase<IGlideCfgKRO> {
 public:
  using Result = platform::com::Result;

  Result dwGetDrawingWidth(int32_t* width) override { return Out(width, this->width); }
  Result dwGetDrawingHeight(int32_t* height) override { return Out(height, this->height); }
  Result boWindowedSupported(int32_t* supported) override { return Out(supported, windowedSupported ? 1 : 0); }
  Result boCurrScreenWindowed(int32_t* windowed) override { return Out(windowed, fullScreen ? 0 : 1); }
  Result hrCreateGlideObject() override { return platform::com::kOk; }
  Result hrSetFullScreen(int32_t w, int32_t h) override { return Set(true, w, h); }
  Result hrSetWindowedScreen(int32_t w, int32_t h) override { return Set(false, w, h); }
  Result boOk3DFX(int32_t* ok) override { return Out(ok, boardOk ? 1 : 0); }
  Result hrSaveConfigToMem() override { return platform::com::kOk; }
  Result hrRestoreConfigFromMem() override { return platform::com::kOk; }
  Result hrSaveConfigToFile(const char*) override { return platform::com::kOk; }
  Result hrLoadConfigFromFile(const char*) override { return platform::com::kFalse; }
  Result hrSetWinHandle(std::uintptr_t) override { return Step("window"); }
  Result hrActivate() override {
    Step("activate");
    return activates ? platform::com::kOk : platform::com::kFalse;
  }
  Result hrDeactivate() override { return Step("deactivate"); }
  Result hrClearBack() override { return Step("clear"); }
  Result hrFlip() override { return Step("flip"); }

  int32_t width = 800;
  int32_t height = 600;
  bool fullScreen = true;
  bool windowedSupported = true;
  bool boardOk = true;
  bool activates = true;
  std::vector<std::string> steps;

 private:
  static Result Out(int32_t* out, int32_t value) {
    *out = value;
    return platform::com::kOk;
  }
  Result Set(bool full, int32_t w, int32_t h) {
    fullScreen = full;
    width = w;
    height = h;
    return platform::com::kOk;
  }
  Result Step(const char* step) {
    steps.emplace_back(step);
    return platform::com::kOk;
  }
};

}  // namespace display_config::test
