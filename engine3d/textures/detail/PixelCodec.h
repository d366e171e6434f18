// PixelCodec: the six texture pixel formats, decoded to and encoded from 8-bit channels.
#pragma once

#include <cstdint>

namespace texture_detail {

// The texture pixel formats (one byte; 0 = no image). 16-bit words are little-endian.
enum : std::uint8_t {
  kFormatNone = 0,
  kFormatRgb555 = 1,    // red bits 10-14, green 5-9, blue 0-4
  kFormatRgb565 = 2,    // red 11-15, green 5-10, blue 0-4
  kFormatRgb888 = 3,    // bytes blue, green, red
  kFormatArgb1555 = 4,  // alpha bit 15, red 10-14, green 5-9, blue 0-4
  kFormatArgb4444 = 5,  // alpha 12-15, red 8-11, green 4-7, blue 0-3
  kFormatArgb8888 = 6,  // bytes blue, green, red, alpha
};

struct Channels {
  std::uint8_t alpha = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// 2, 3 or 4 for formats 1-6; 0 for any other value.
int BytesPerPixel(std::uint8_t format);
// The pixel at `pixel` expanded to 8-bit channels: 5-bit fields shifted left by 3 (the 6-bit
// green of format 2 by 2), 4-bit fields times 17, the alpha bit 255 or 0; alpha 0 for 1-3.
Channels DecodePixel(std::uint8_t format, const std::uint8_t* pixel);
// Writes the channels in the format, keeping the top bits of each.
void EncodePixel(std::uint8_t format, Channels c, std::uint8_t* pixel);
// A 16-bit word with red bits 10-14, green 5-9, blue 0-4, as TGA, BMP and PCX palettes give it.
Channels DecodeRgb555Word(std::uint16_t word);

}  // namespace texture_detail
