// ImageDecoders: the TGA, PCX and BMP file layouts turned into 16-bit texture pixels; the bounded
// parsing half of CTexRAM's image readers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace texture_detail {

// The largest side a reader accepts: far above any texture of the game, and small enough that a
// corrupt header cannot ask for gigabytes.
inline constexpr std::uint32_t kMaxImageSide = 8192;

// A decoded image: rows top to bottom, width x height little-endian 16-bit words in `format`
// (2, 4 or 5).
struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t format = 0;
  std::vector<std::uint8_t> pixels;
};

// Each returns 0 with `out` filled, or a texture error code with `out` untouched:
// kErrTexBadArgument (shorter than the header, a side over kMaxImageSide or negative),
// kErrTexShortData (data or palette past the end; for BMP also a wrong signature),
// kErrTexUnsupported (a depth or layout not read), kErrTexNothingToConvert (a zero side),
// kErrTexNoMemory. Never reads outside `file`.
//
// TGA: uncompressed true-colour (image type 2) of 16, 24 or 32 bits; the identification field
// and a colour map are skipped; rows bottom first unless descriptor bit 0x20. 16 and 24 bits give
// format 2, 32 bits format 5 with the file's alpha.
std::uint32_t DecodeTga(std::span<const std::uint8_t> file, DecodedImage& out);
// PCX: 8 bits per pixel in one plane, run-length coded from offset 128 for width x height
// pixels, then one marker byte and a 256-colour palette. Format 4, alpha bit clear.
std::uint32_t DecodePcx(std::span<const std::uint8_t> file, DecodedImage& out);
// BMP: "BM", uncompressed 24 bits; rows padded to 4 bytes, bottom first unless the height is
// negative. Format 4, alpha bit clear.
std::uint32_t DecodeBmp(std::span<const std::uint8_t> file, DecodedImage& out);

}  // namespace texture_detail
