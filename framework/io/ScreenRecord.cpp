// ScreenRecord: the record's line format, its positional reading and its file.
#include "framework/io/ScreenRecord.h"

#include <array>
#include <optional>

#include "framework/io/ConfigLineReader.h"
#include "framework/io/detail/ConfigFileIo.h"

namespace framework {

namespace {

// The record's fields in line order.
constexpr std::array<std::pair<std::string_view, int32_t ScreenRecord::*>, 4> kFields{{
    {"FullScreen", &ScreenRecord::fullScreen},
    {"Width", &ScreenRecord::width},
    {"Height", &ScreenRecord::height},
    {"ColorDepth", &ScreenRecord::colorDepth},
}};

}  // namespace

// Turns the screen record into text and back, with one table of names and member pointers setting
// the line order for both directions. Writing uses the names, while reading goes by position
// alone, so reordering the table changes which line fills which field. The file functions wrap
// these two and add only the file access and its outcome.
std::string FormatScreenRecord(const ScreenRecord& record) {
  std::string text;
  for (const auto& [name, field] : kFields) text += detail::FieldLine(name, record.*field);
  return text;
}

bool ParseScreenRecord(std::string_view bytes, ScreenRecord* record) {
  ConfigLineReader reader(bytes);
  for (const auto& [name, field] : kFields) {
    const std::optional<int32_t> value = reader.NextValue();
    // Fields already stored keep their new values, so a false result can leave a mix of old and
    // new in the caller's record.
    if (!value) return false;
    record->*field = *value;
  }
  return true;
}

bool WriteScreenRecord(const std::filesystem::path& path, const ScreenRecord& record, std::string* error) {
  return detail::WriteConfigFile(path, FormatScreenRecord(record), error);
}

ScreenRecordRead ReadScreenRecord(const std::filesystem::path& path, ScreenRecord* record) {
  const std::optional<std::string> bytes = detail::ReadConfigFile(path);
  // Returning before the parse is what leaves the record untouched.
  if (!bytes) return ScreenRecordRead::kMissing;
  return ParseScreenRecord(*bytes, record) ? ScreenRecordRead::kComplete : ScreenRecordRead::kIncomplete;
}

}  // namespace framework
