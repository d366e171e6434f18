// ModuleFixture: what the module tests share: a registry store and a working folder of their own
// (the modules write their log folders and record files there), and the built module libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/com/Result.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace display_config::test {

inline const std::filesystem::path kLumoraLibrary = QUARNEL_LUMORA_LIBRARY;
inline const std::filesystem::path kVoxineLibrary = QUARNEL_VOXINE_LIBRARY;
inline const std::filesystem::path kTessalyLibrary = QUARNEL_TESSALY_LIBRARY;
inline const std::filesystem::path kModeprobeLibrary = QUARNEL_MODEPROBE_LIBRARY;

// QUARNEL_REGISTRY and the working folder point into a temporary folder for the test's length.
class ModuleFixture : public ::testing::Test {
 protected:
  ModuleFixture() : m_previousFolder(std::filesystem::current_path()) {
    if (const char* registry = std::getenv("QUARNEL_REGISTRY")) m_previousRegistry = registry;
    ::setenv("QUARNEL_REGISTRY", (m_temp / "registry").c_str(), 1);
    std::filesystem::create_directory(m_temp / "work");
    std::filesystem::current_path(m_temp / "work");
  }
  ~ModuleFixture() override {
    std::filesystem::current_path(m_previousFolder);
    if (m_previousRegistry)
      ::setenv("QUARNEL_REGISTRY", m_previousRegistry->c_str(), 1);
    else
      ::unsetenv("QUARNEL_REGISTRY");
  }

  std::filesystem::path Work() const { return m_temp / "work"; }
  void WriteWork(const char* name, std::string_view text) const {
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Work() / name, text));
  }
  // The answer of a method with one out value, which must succeed.
  template <typename Interface>
  static int32_t Get(Interface& object, platform::com::Result (Interface::*method)(int32_t*)) {
    int32_t value = -99;
    EXPECT_EQ((object.*method)(&value), platform::com::kOk);
    return value;
  }
  std::string ReadText(const std::filesystem::path& path) const {
    const auto bytes = platform::fs::ReadWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
  }

  test_support::TempFolder m_temp;

 private:
  std::filesystem::path m_previousFolder;
  std::optional<std::string> m_previousRegistry;
};

}  // namespace display_config::test
