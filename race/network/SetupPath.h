// SetupPath: the composite path a host names in its setup message, checked before a joining
// player opens anything: only "<site>\Composite\<name>.qrn" of letters, digits and "_", which
// can only name a file below the start folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace race::net {

// The longest path taken (a path field of a classic 256-byte buffer with its NUL).
inline constexpr std::size_t kMaxSetupPath = 255;

// True for "<site>\Composite\<name>.qrn" where site and name are non-empty runs of ASCII letters,
// digits and "_" ("Composite" and ".qrn" in any case), at most kMaxSetupPath bytes.
bool IsSetupPath(std::string_view path);

// The file the path names below the start folder (names matched without case); nullopt when the
// path is not a setup path or no such regular file exists.
std::optional<std::filesystem::path> FindSetupComposite(const std::filesystem::path& startFolder,
                                                        std::string_view path);

}  // namespace race::net
