// ImageFiles: small TGA, BMP and PCX files built byte by byte, for tests of the image readers and
// of everything that loads textures.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/bytes/ByteWriter.h"

namespace test_images {

// An uncompressed true-colour TGA: `pixels` are the stored rows in file order (bytes blue, green,
// red[, alpha] or 16-bit words), `depth` 16, 24 or 32; `topFirst` sets descriptor bit 0x20.
inline std::vector<std::uint8_t> Tga(std::uint16_t width, std::uint16_t height, std::uint8_t depth, bool topFirst,
                                     std::span<const std::uint8_t> pixels, std::uint8_t imageType = 2,
                                     std::string_view id = {}) {
  std::vector<std::uint8_t> file;
  platform::ByteWriter w(file);
  w.U8(static_cast<std::uint8_t>(id.size()));
  w.U8(0);
  w.U8(imageType);
  w.Zeros(5);
  w.U16(0);
  w.U16(0);
  w.U16(width);
  w.U16(height);
  w.U8(depth);
  w.U8(topFirst ? 0x20 : 0);
  for (char c : id) w.U8(static_cast<std::uint8_t>(c));
  w.Bytes(pixels);
  return file;
}

// A 24-bit uncompressed BMP: `rows` are the stored rows in file order, each width x 3 bytes
// (blue, green, red) without padding; the writer pads them. A negative height stores top first.
inline std::vector<std::uint8_t> Bmp(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rows,
                                     std::uint16_t bits = 24) {
  const std::uint32_t absHeight = static_cast<std::uint32_t>(height < 0 ? -height : height);
  const std::uint32_t rowBytes = 3 * static_cast<std::uint32_t>(width);
  const std::uint32_t rowSize = (rowBytes + 3) & ~3u;
  std::vector<std::uint8_t> file;
  platform::ByteWriter w(file);
  w.U8('B');
  w.U8('M');
  w.U32(54 + rowSize * absHeight);
  w.U32(0);
  w.U32(54);
  w.U32(40);
  w.S32(width);
  w.S32(height);
  w.U16(1);
  w.U16(bits);
  w.U32(0);
  w.U32(rowSize * absHeight);
  w.Zeros(16);
  for (std::uint32_t y = 0; y < absHeight && rows.size() >= (y + 1) * rowBytes; ++y) {
    w.Bytes(rows.subspan(y * rowBytes, rowBytes));
    w.Zeros(rowSize - rowBytes);
  }
  return file;
}

// An 8-bit one-plane PCX: the run-length `data` as given, then the marker byte and `palette`
// (768 bytes, or fewer to cut the file short).
inline std::vector<std::uint8_t> Pcx(std::uint16_t width, std::uint16_t height, std::span<const std::uint8_t> data,
                                     std::span<const std::uint8_t> palette) {
  std::vector<std::uint8_t> file(128, 0);
  file[0] = 0x0A;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  file[8] = static_cast<std::uint8_t>(width - 1);
  file[9] = static_cast<std::uint8_t>((width - 1) >> 8);
  file[10] = static_cast<std::uint8_t>(height - 1);
  file[11] = static_cast<std::uint8_t>((height - 1) >> 8);
  file[65] = 1;
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x0C);
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

// The smallest image a texture loads: a 1 x 1 red 24-bit TGA, followed by `trailer` (the readers
// ignore bytes after the pixels, so tests can tell files apart by it).
inline std::vector<std::uint8_t> TinyTga(std::string_view trailer = {}) {
  const std::uint8_t red[] = {0, 0, 255};
  std::vector<std::uint8_t> file = Tga(1, 1, 24, false, red);
  file.insert(file.end(), trailer.begin(), trailer.end());
  return file;
}

// The same as a 24-bit BMP.
inline std::vector<std::uint8_t> TinyBmp(std::string_view trailer = {}) {
  const std::uint8_t red[] = {0, 0, 255};
  std::vector<std::uint8_t> file = Bmp(1, 1, red);
  file.insert(file.end(), trailer.begin(), trailer.end());
  return file;
}

}  // namespace test_images
