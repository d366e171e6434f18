// ScreenConfig: the screen configuration the OpenGL and Glide modules keep: full-screen flag,
// window, drawing size and colour depth, a copy saved in memory, and its screen record file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "framework/io/ScreenRecord.h"

namespace display_config {

// A native window handle as the modules store it, pointer-sized.
using WindowHandle = std::uintptr_t;

// Drawing size in pixels and colour depth in bits per pixel, 800 x 600 x 16 at creation. The
// colour depth only changes by reading a record.
class ScreenConfig {
 public:
  ScreenConfig(bool fullScreen, WindowHandle window) : m_fullScreen(fullScreen ? 1 : 0), m_window(window) {}

  bool FullScreen() const { return m_fullScreen != 0; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  int32_t ColorDepth() const { return m_colorDepth; }
  WindowHandle Window() const { return m_window; }

  void SetFullScreen(int32_t width, int32_t height);
  void SetWindowed(int32_t width, int32_t height);
  void SetWindow(WindowHandle window) { m_window = window; }
  // Copies width, height, colour depth and full-screen flag into the saved copy, or back.
  void SaveToMem();
  void RestoreFromMem();

  // Writes the screen record; false when the file cannot be created (nothing is written).
  [[nodiscard]] bool WriteConfig(const std::filesystem::path& path) const;
  // Reads the screen record, keeping the values read before a missing line.
  framework::ScreenRecordRead ReadConfig(const std::filesystem::path& path);

 private:
  framework::ScreenRecord Record() const;
  void Apply(const framework::ScreenRecord& record);

  uint8_t m_fullScreen;
  WindowHandle m_window;
  int32_t m_width = 800;
  int32_t m_height = 600;
  int32_t m_colorDepth = 16;
  framework::ScreenRecord m_saved;
};

}  // namespace display_config
