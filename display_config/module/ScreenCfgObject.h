// ScreenCfgObject: the COM methods the OpenGL and Glide configuration classes share (drawing size
// and screen kind, the copy in memory, the record file, the window) over their owned
// configuration, created by the class's create method.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "display_config/log/TraceLog.h"
#include "display_config/module/ConfigObject.h"
#include "display_config/module/ScreenConfig.h"
#include "platform/fs/Fs.h"

namespace display_config {

// `Interface` declares the shared methods with these signatures; `Config` is a ScreenConfig with
// `bool WindowedSupported() const`. Until the configuration exists every method answers kFalse
// (1), except the create method and hrLoadConfigFromFile, which creates it. File names are paths
// with '\' or '/' separators, relative ones taken against the working folder.
template <typename Interface, typename Config>
class ScreenCfgObject : public ConfigObject<Config, Interface> {
  using Base = ConfigObject<Config, Interface>;

 public:
  using Result = platform::com::Result;

  Result dwGetDrawingWidth(int32_t* width) override {
    return Answer(width, [](const Config& config) { return config.Width(); });
  }
  Result dwGetDrawingHeight(int32_t* height) override {
    return Answer(height, [](const Config& config) { return config.Height(); });
  }
  Result boWindowedSupported(int32_t* supported) override {
    return Answer(supported, [](const Config& config) { return config.WindowedSupported() ? 1 : 0; });
  }
  Result boCurrScreenWindowed(int32_t* windowed) override {
    return Answer(windowed, [](const Config& config) { return config.FullScreen() ? 0 : 1; });
  }
  Result hrSetFullScreen(int32_t width, int32_t height) override {
    return Act([&](Config& config) {
      config.SetFullScreen(width, height);
      return true;
    });
  }
  Result hrSetWindowedScreen(int32_t width, int32_t height) override {
    return Act([&](Config& config) {
      config.SetWindowed(width, height);
      return true;
    });
  }
  Result hrSaveConfigToMem() override {
    return Act([](Config& config) {
      config.SaveToMem();
      return true;
    });
  }
  Result hrRestoreConfigFromMem() override {
    return Act([](Config& config) {
      config.RestoreFromMem();
      return true;
    });
  }
  // kFalse when the file cannot be created; nothing is written then.
  Result hrSaveConfigToFile(const char* fileName) override {
    if (m_config && fileName == nullptr) return platform::com::kErrPointer;
    return Act([&](Config& config) { return config.WriteConfig(platform::fs::FromGamePath(fileName)); });
  }
  // Creates the configuration first; kOk only when all four lines were read. A missing file
  // changes nothing; a short one keeps the values read before the missing line.
  Result hrLoadConfigFromFile(const char* fileName) override {
    if (const Result created = CreateConfig(); created != platform::com::kOk) return created;
    if (fileName == nullptr) return platform::com::kErrPointer;
    return Act([&](Config& config) {
      return config.ReadConfig(platform::fs::FromGamePath(fileName)) == framework::ScreenRecordRead::kComplete;
    });
  }
  Result hrSetWinHandle(WindowHandle window) override {
    return Act([&](Config& config) {
      config.SetWindow(window);
      return true;
    });
  }

 protected:
  using Base::Act;
  using Base::Answer;
  using Base::m_config;

  // `logFolder` is reset by the first create of the process.
  explicit ScreenCfgObject(std::string_view logFolder) : m_logFolder(logFolder) {}

  virtual std::unique_ptr<Config> NewConfig() = 0;

  // The create method: resets the module's log folder once per process (never again, whatever
  // object asks), then makes the configuration unless it exists. Always kOk unless memory runs out.
  Result CreateConfig() {
    return platform::com::CallGuarded([&] {
      static bool logFolderReset = false;
      if (!logFolderReset) {
        TheTraceLog().LogResetFolder(m_logFolder);
        logFolderReset = true;
      }
      if (!m_config) m_config = NewConfig();
      return platform::com::kOk;
    });
  }

 private:
  std::string_view m_logFolder;
};

}  // namespace display_config
