// PixelCodec: per-format decoding and encoding of one pixel.
#include "engine3d/textures/detail/PixelCodec.h"

namespace texture_detail {
namespace {

// Converts single pixels between six stored formats and 8-bit channels. Decoding picks the bit
// fields out of a little-endian word, or takes whole bytes, and scales them up; encoding drops the
// low bits and packs the rest. Converting between formats means a DecodePixel followed by an
// EncodePixel, with Channels in between. The caller supplies a pointer with room for BytesPerPixel
// bytes, as no size is checked here.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void PutWord(std::uint8_t* p, unsigned word) {
  p[0] = static_cast<std::uint8_t>(word);
  p[1] = static_cast<std::uint8_t>(word >> 8);
}

// Shifting leaves the low bits zero, so a full 5-bit field of 31 becomes 248, not 255.
std::uint8_t Field(unsigned word, int shift, unsigned mask, int scaleShift) {
  return static_cast<std::uint8_t>(((word >> shift) & mask) << scaleShift);
}

// Multiplying by 17 repeats the four bits and spans the full range: 15 gives 255 and 8 gives 136.
std::uint8_t Nibble(unsigned word, int shift) { return static_cast<std::uint8_t>(((word >> shift) & 15) * 17); }

}  // namespace

int BytesPerPixel(std::uint8_t format) {
  switch (format) {
    case kFormatRgb555:
    case kFormatRgb565:
    case kFormatArgb1555:
    case kFormatArgb4444: return 2;
    case kFormatRgb888: return 3;
    case kFormatArgb8888: return 4;
    default: return 0;
  }
}

Channels DecodeRgb555Word(std::uint16_t word) {
  return {0, Field(word, 10, 31, 3), Field(word, 5, 31, 3), Field(word, 0, 31, 3)};
}

Channels DecodePixel(std::uint8_t format, const std::uint8_t* pixel) {
  switch (format) {
    case kFormatRgb555: return DecodeRgb555Word(Word(pixel));
    case kFormatRgb565: {
      const unsigned w = Word(pixel);
      return {0, Field(w, 11, 31, 3), Field(w, 5, 63, 2), Field(w, 0, 31, 3)};
    }
    case kFormatRgb888: return {0, pixel[2], pixel[1], pixel[0]};
    case kFormatArgb1555: {
      Channels c = DecodeRgb555Word(Word(pixel));
      // DecodeRgb555Word ignores bit 15 and leaves alpha at 0, so the flag is taken from the word
      // here.
      c.alpha = (Word(pixel) & 0x8000) != 0 ? 255 : 0;
      return c;
    }
    case kFormatArgb4444: {
      const unsigned w = Word(pixel);
      return {Nibble(w, 12), Nibble(w, 8), Nibble(w, 4), Nibble(w, 0)};
    }
    case kFormatArgb8888: return {pixel[3], pixel[2], pixel[1], pixel[0]};
    default: return {};
  }
}

void EncodePixel(std::uint8_t format, Channels c, std::uint8_t* pixel) {
  // Red 200, green 100, blue 50 shrink to 25, 12 and 6, giving 25600 + 384 + 6 = 25990.
  const unsigned rgb555 = ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3);
  switch (format) {
    case kFormatRgb555: PutWord(pixel, rgb555); break;
    case kFormatRgb565: PutWord(pixel, ((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3)); break;
    // An alpha of 128 or more sets the bit; anything lower clears it.
    case kFormatArgb1555: PutWord(pixel, ((c.alpha >> 7) << 15) | rgb555); break;
    case kFormatArgb4444:
      PutWord(pixel, ((c.alpha >> 4) << 12) | ((c.red >> 4) << 8) | ((c.green >> 4) << 4) | (c.blue >> 4));
      break;
    // Falls through because the first three bytes are laid out as in the 24-bit format.
    case kFormatArgb8888: pixel[3] = c.alpha; [[fallthrough]];
    case kFormatRgb888:
      pixel[0] = c.blue;
      pixel[1] = c.green;
      pixel[2] = c.red;
      break;
    // An unknown format writes nothing, so the target bytes keep their old values.
    default: break;
  }
}

}  // namespace texture_detail
