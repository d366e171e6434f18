// TessalyRecord: the record's line format and its positional reading, part by part.
#include "framework/io/TessalyRecord.h"

#include <array>

#include "framework/io/ConfigLineReader.h"
#include "framework/io/detail/ConfigFileIo.h"

namespace framework {

namespace {

// Converts the Direct3D module's record between its struct and its text. Reading pulls lines from
// one shared reader in a fixed order, and each part that is read whole raises the reached mark, so
// a failure ends the read with the mark at the last whole part. Writing emits the same order, and
// the option count must match the option lines that follow it, because the reader relies on that
// count.
constexpr char kYes = 'Y';
constexpr char kNo = 'N';
// Where an option line's flags stand, counted from its "=".
constexpr size_t kSelectedAfterEquals = 1;
constexpr size_t kRequiredAfterEquals = 3;

// A linear search that ignores ASCII case but otherwise needs the full name: "gouraud" gives 3,
// while "Gouraud " with a trailing space gives nullopt.
std::optional<uint32_t> OptionNumber(std::string_view name) {
  for (uint32_t number = 0; number < kRenderOptionCount; ++number)
    if (detail::EqualsNoCase(name, kRenderOptionNames[number])) return number;
  return std::nullopt;
}

// A position past the end counts as not set, so a line cut short after its "=" still parses, with
// its flags false. Lower-case 'y' is also false.
bool FlagAt(std::string_view text, size_t at) { return at < text.size() && text[at] == kYes; }

// One option line; nullopt when it has no "=" or names no table option.
std::optional<RenderOptionLine> ParseOptionLine(std::string_view line) {
  const std::string_view text = ConfigLineReader::TextOf(line);
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::optional<uint32_t> number = OptionNumber(text.substr(0, equals));
  if (!number) return std::nullopt;
  // For "Gouraud=Y_N" the "=" is at 7, so the flags are read at 8 ('Y', selected) and 10 ('N', not
  // required). The character between them is not checked.
  return RenderOptionLine{*number, FlagAt(text, equals + kSelectedAfterEquals),
                          FlagAt(text, equals + kRequiredAfterEquals)};
}

// Reads the values of consecutive lines into `fields`; false at the first that fails.
template <size_t N>
bool ReadFields(ConfigLineReader& reader, const std::array<int32_t*, N>& fields) {
  // Values before the failing line stay stored: if the height line is missing, full screen and
  // width are already set although the screen part is not reported as reached.
  for (int32_t* field : fields) {
    const std::optional<int32_t> value = reader.NextValue();
    if (!value) return false;
    *field = *value;
  }
  return true;
}

bool ReadOptions(ConfigLineReader& reader, std::vector<RenderOptionLine>* options) {
  const std::optional<int32_t> count = reader.NextValue();
  // The bounds are checked before any option line is read. A count of 0 passes and gives an empty
  // list.
  if (!count || *count < 0 || *count > static_cast<int32_t>(kRenderOptionCount)) return false;
  for (int32_t i = 0; i < *count; ++i) {
    const std::optional<std::string> line = reader.NextLine();
    const std::optional<RenderOptionLine> option = line ? ParseOptionLine(*line) : std::nullopt;
    if (!option) return false;
    // Options are kept in file order and repeats are not merged, so the same name listed twice
    // gives two entries.
    options->push_back(*option);
  }
  return true;
}

// The number must be below kRenderOptionCount, since it indexes the name table directly;
// FormatTessalyRecord filters for this first.
std::string OptionLine(const RenderOptionLine& option) {
  std::string line(kRenderOptionNames[option.number]);
  line.append({'=', option.selected ? kYes : kNo, '_', option.required ? kYes : kNo});
  return line.append(detail::kConfigLineEnd);
}

}  // namespace

std::string FormatTessalyRecord(const TessalyRecord& record) {
  // Filtering comes before any text is built so that NbRenderOptions counts just the lines
  // written. With options 3, 40 and 5 the count is 2; writing 3 would make a later read fail on
  // the missing line.
  std::vector<RenderOptionLine> listed;
  for (const RenderOptionLine& option : record.options)
    if (option.number < kRenderOptionCount) listed.push_back(option);
  std::string text = detail::FieldLine("DDrawDevice", record.ddrawDevice) +
                     detail::FieldLine("FullScreen", record.fullScreen != 0 ? 1 : 0) +
                     detail::FieldLine("Width", record.width) + detail::FieldLine("Height", record.height) +
                     detail::FieldLine("ColorDepth", record.colorDepth) +
                     detail::FieldLine("D3dDriver", record.d3dDriver) +
                     detail::FieldLine("NbRenderOptions", static_cast<int32_t>(listed.size()));
  for (const RenderOptionLine& option : listed) text += OptionLine(option);
  return text;
}

TessalyRecordRead ParseTessalyRecord(std::string_view bytes) {
  TessalyRecordRead read;
  TessalyRecord& r = read.record;
  ConfigLineReader reader(bytes);
  if (!ReadFields(reader, std::array{&r.ddrawDevice})) return read;
  // The mark moves only after its part has been read whole, so callers can rely on all fields up
  // to it.
  read.reached = TessalyRecordPart::kDevice;
  if (!ReadFields(reader, std::array{&r.fullScreen, &r.width, &r.height, &r.colorDepth})) return read;
  read.reached = TessalyRecordPart::kScreen;
  if (!ReadFields(reader, std::array{&r.d3dDriver})) return read;
  read.reached = TessalyRecordPart::kDriver;
  if (ReadOptions(reader, &r.options)) read.reached = TessalyRecordPart::kAll;
  return read;
}

bool WriteTessalyRecord(const std::filesystem::path& path, const TessalyRecord& record) {
  return detail::WriteConfigFile(path, FormatTessalyRecord(record));
}

std::optional<TessalyRecordRead> ReadTessalyRecord(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = detail::ReadConfigFile(path);
  if (!bytes) return std::nullopt;
  return ParseTessalyRecord(*bytes);
}

}  // namespace framework
