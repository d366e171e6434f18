// FontGridFile: the bytes of a ".ffh" grid file (columns, rows, both little-endian, then the codes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frontend_test {

inline std::string GridFile(std::uint32_t columns, std::uint32_t rows, std::string_view codes) {
  std::string file;
  for (const std::uint32_t value : {columns, rows}) {
    for (int i = 0; i < 4; ++i) file += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return file + std::string(codes);
}

}  // namespace frontend_test
