// TessalyRecord: the text of the Direct3D module's record ("D3DCfg.txt", "FullCfg.txt",
// "WindCfg.txt"): DirectDraw device, screen, Direct3D driver and the listed render options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// The render options by number, as their names stand in the record.
inline constexpr size_t kRenderOptionCount = 12;
inline constexpr std::array<std::string_view, kRenderOptionCount> kRenderOptionNames{
    "Color model RGB",
    "Color model Mono",
    "ZBuffering",
    "Gouraud",
    "Texturing",
    "Perspective texturing",
    "Dithering",
    "Rendering in paletized mode",
    "Rendering in true color mode",
    "HSR without ZBuffer",
    "Alpha blending",
    "Texture filtering",
};

// One listed render option: its number (an index of kRenderOptionNames) and its two flags.
struct RenderOptionLine {
  uint32_t number = 0;
  bool selected = false;
  bool required = false;

  bool operator==(const RenderOptionLine&) const = default;
};

// The record's values. Lines in this order: "DDrawDevice", "FullScreen" (written 1 or 0),
// "Width", "Height", "ColorDepth", "D3dDriver", "NbRenderOptions", then one line
// "<name>=<selected>_<required>" per option with 'Y' or 'N' for each flag.
struct TessalyRecord {
  static constexpr int32_t kNone = 255;  // no device or driver chosen

  int32_t ddrawDevice = kNone;
  int32_t fullScreen = 0;  // any non-zero value is full screen
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorDepth = 0;
  int32_t d3dDriver = kNone;
  std::vector<RenderOptionLine> options;  // at most kRenderOptionCount

  bool operator==(const TessalyRecord&) const = default;
};

// How far a read got. The record is applied part by part in this order (device, then screen, then
// driver, then options), so the reader of a failed read applies the parts that were read whole.
enum class TessalyRecordPart {
  kNothing,  // line 1 missing or without "="
  kDevice,   // ddrawDevice read
  kScreen,   // lines 2 to 5 read too
  kDriver,   // "D3dDriver" read too; the options failed (options holds those read whole)
  kAll,      // the whole record read
};

struct TessalyRecordRead {
  TessalyRecord record;
  TessalyRecordPart reached = TessalyRecordPart::kNothing;
};

// The record's lines with CRLF line ends; options whose number is not in the table are left out.
std::string FormatTessalyRecord(const TessalyRecord& record);
// Reads the record by position. An option count below 0 or above kRenderOptionCount fails the
// options part; each option line must name a table option before its first "=" (without regard to
// case) and is taken with the table's number; 'Y' right after "=" selects it and 'Y' as the third
// character after "=" requires it.
TessalyRecordRead ParseTessalyRecord(std::string_view bytes);

// Writes the record as the whole file; false when it cannot be created (nothing is written then).
[[nodiscard]] bool WriteTessalyRecord(const std::filesystem::path& path, const TessalyRecord& record);
// The parsed file; nullopt when it cannot be opened.
std::optional<TessalyRecordRead> ReadTessalyRecord(const std::filesystem::path& path);

}  // namespace framework
