// FileBytes: a file's bytes, none when it cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/fs/Fs.h"

namespace test_support {

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  return platform::fs::ReadWholeFile(path).value_or(std::vector<std::uint8_t>{});
}

}  // namespace test_support
