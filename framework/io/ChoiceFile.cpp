// ChoiceFile: the four keywords, their bytes, and the first-line match without case.
#include "framework/io/ChoiceFile.h"

#include <array>

#include "framework/io/ConfigLineReader.h"
#include "framework/io/detail/ConfigFileIo.h"

namespace framework {

namespace {

// The bytes are what the file holds, including a trailing zero where the keyword has one.
struct Keyword {
  int32_t choice;
  std::string_view bytes;
};

using namespace std::string_view_literals;
// The sv suffix keeps the zero inside the length, 7 for OPENGL; a view made from a plain character
// pointer would stop at 6.
constexpr std::array<Keyword, 4> kKeywords{{
    {kChoiceDirect3DPro, "DIRECT3DPRO"sv},
    {kChoiceDirect3D, "DIRECT3D"sv},
    {kChoiceGlide, "GLIDE"sv},
    {kChoiceOpenGL, "OPENGL\0"sv},
}};

// The longest keyword has 11 characters, so a line cut at this limit cannot turn into a match.
constexpr size_t kChoiceLineLimit = 19;

}  // namespace

std::string FormatChoice(int32_t choice) {
  for (const Keyword& keyword : kKeywords)
    if (keyword.choice == choice) return std::string(keyword.bytes);
  return {};
}

std::optional<int32_t> ParseChoice(std::string_view bytes) {
  ConfigLineReader reader(bytes);
  const std::optional<std::string> line = reader.NextLine(kChoiceLineLimit);
  if (!line) return std::nullopt;
  // Both sides are cut at their first zero byte, so "opengl" matches with or without one.
  const std::string_view text = ConfigLineReader::TextOf(*line);
  for (const Keyword& keyword : kKeywords)
    if (detail::EqualsNoCase(text, ConfigLineReader::TextOf(keyword.bytes))) return keyword.choice;
  return std::nullopt;
}

bool WriteChoiceFile(const std::filesystem::path& path, int32_t choice) {
  return detail::WriteConfigFile(path, FormatChoice(choice));
}

bool ReadChoiceFile(const std::filesystem::path& path, int32_t* choice) {
  const std::optional<std::string> bytes = detail::ReadConfigFile(path);
  if (!bytes) return false;
  // The caller should set *choice beforehand, because a true result does not tell whether a
  // keyword matched.
  if (const std::optional<int32_t> named = ParseChoice(*bytes)) *choice = *named;
  return true;
}

}  // namespace framework
