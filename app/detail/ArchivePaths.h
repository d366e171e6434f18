// ArchivePaths: path helpers of the archive manager: names that may be looked up, ASCII case folding, archive
// keys, containment in the base folder and the no-replace file copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "framework/io/FileTitles.h"

namespace app::detail {

// True for text equal to `b` when ASCII letters are compared without case.
bool EqualNoCase(std::string_view a, std::string_view b);

// A name a lookup may append to a data folder (see framework/FileTitles.h).
using framework::IsPlainName;

// A relative data path ("atom/ship") as archive keys write it: upper case, '\' separators.
std::string ArchiveKey(std::string_view relative);

// True when `path` (which exists) lies inside `base` once symbolic links are resolved.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& base);

// Native folder text of a game path with both separators, ending with '/' ("" stays "").
std::string NativeFolderText(std::string_view gamePath);

// Writes bytes to `target` unless a file (or anything else) is already there: the bytes go to a
// temporary file first and are linked in under the target name, which fails when the name is
// taken, so a different file is never replaced and no half file is ever visible. False on any
// failure.
bool WriteNewFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace app::detail
