// ScreenConfig: screen kind changes, the saved copy and the record file.
#include "display_config/module/ScreenConfig.h"

namespace display_config {

// Window and colour depth stay as they are, and the size is stored without a range check.
void ScreenConfig::SetFullScreen(int32_t width, int32_t height) {
  m_fullScreen = 1;
  m_width = width;
  m_height = height;
}

void ScreenConfig::SetWindowed(int32_t width, int32_t height) {
  m_fullScreen = 0;
  m_width = width;
  m_height = height;
}

void ScreenConfig::SaveToMem() { m_saved = Record(); }

// Without an earlier SaveToMem this applies m_saved as it was constructed, not the current
// settings. The window is not part of the record and stays.
void ScreenConfig::RestoreFromMem() { Apply(m_saved); }

bool ScreenConfig::WriteConfig(const std::filesystem::path& path) const {
  return framework::WriteScreenRecord(path, Record());
}

framework::ScreenRecordRead ScreenConfig::ReadConfig(const std::filesystem::path& path) {
  // Starts from the current values, so that fields the file does not supply keep them when the
  // record is applied, whatever the outcome of the read.
  framework::ScreenRecord record = Record();
  const framework::ScreenRecordRead read = framework::ReadScreenRecord(path, &record);
  Apply(record);
  return read;
}

void ScreenConfig::Apply(const framework::ScreenRecord& record) {
  // The flag is one byte wide.
  m_fullScreen = static_cast<uint8_t>(record.fullScreen);
  m_width = record.width;
  m_height = record.height;
  m_colorDepth = record.colorDepth;
}

framework::ScreenRecord ScreenConfig::Record() const { return {m_fullScreen, m_width, m_height, m_colorDepth}; }

}  // namespace display_config
