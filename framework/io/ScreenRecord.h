// ScreenRecord: the four-line screen record of the OpenGL and Glide modules and of the game's
// resolution dialog ("OpenCfg.txt", "GlideCfg.txt"): full screen, width, height, colour depth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework {

// The record's values as the file holds them. Lines in this order, each "<name>=<value>":
// "FullScreen" (1 full screen, 0 windowed), "Width" and "Height" in pixels, "ColorDepth" in bits
// per pixel.
struct ScreenRecord {
  int32_t fullScreen = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorDepth = 0;

  bool operator==(const ScreenRecord&) const = default;
};

// How a module's read of the record went.
enum class ScreenRecordRead {
  kMissing,     // the file cannot be opened; the record is untouched
  kIncomplete,  // a line is missing or has no "="; the values before it are stored
  kComplete,    // all four values read
};

// The four lines with CRLF line ends.
std::string FormatScreenRecord(const ScreenRecord& record);
// Reads the lines in order into `*record`, storing each value as soon as it is read (by position,
// names unchecked); stops at the first line that is missing or has no "=". True when all four
// were read.
bool ParseScreenRecord(std::string_view bytes, ScreenRecord* record);

// Writes the record as the whole file. False when it cannot be created (nothing is written then),
// with the reason in `error` when given.
[[nodiscard]] bool WriteScreenRecord(const std::filesystem::path& path, const ScreenRecord& record,
                                     std::string* error = nullptr);
ScreenRecordRead ReadScreenRecord(const std::filesystem::path& path, ScreenRecord* record);

}  // namespace framework
