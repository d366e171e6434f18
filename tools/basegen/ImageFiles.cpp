// ImageFiles: TGA and BMP bytes of generated images and their files.
#include "tools/basegen/ImageFiles.h"

#include <span>

#include "engine3d/textures/ScreenshotWriters.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"

namespace basegen {

// Encodes four-byte pixels as image files in memory and writes such bytes to disk. The 32-bit TGA
// is built here field by field, while the 24-bit TGA and BMP go through the screenshot writers.
// The encoders report no errors; only the write can fail.
std::vector<std::uint8_t> Tga32(int width, int height, const Bgra& pixels) {
  std::vector<std::uint8_t> file;
  platform::ByteWriter w(file);
  w.U8(0);
  w.U8(0);
  w.U8(2);  // uncompressed true-colour
  // The colour map fields, zero because true-colour pixels use no map.
  w.Zeros(5);
  w.U16(0);
  w.U16(0);
  w.U16(static_cast<std::uint16_t>(width));
  w.U16(static_cast<std::uint16_t>(height));
  w.U8(32);
  w.U8(0x28);  // rows top first, 8 alpha bits
  // TGA stores blue, green, red, alpha too, so the pixels follow the 18-byte header unchanged.
  w.Bytes(pixels);
  return file;
}

std::vector<std::uint8_t> Tga32(int side, const Bgra& pixels) { return Tga32(side, side, pixels); }

std::vector<std::uint8_t> Tga24(int width, int height, const Bgra& pixels) {
  std::vector<std::uint8_t> file;
  WriteScreenshotTGA(file, pixels, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 4);
  return file;
}

std::vector<std::uint8_t> Bmp24(int width, int height, const Bgra& pixels) {
  std::vector<std::uint8_t> file;
  WriteScreenshotBMP(file, pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 4);
  return file;
}

std::vector<std::uint8_t> Bmp24(int side, const Bgra& pixels) { return Bmp24(side, side, pixels); }

bool WriteImage(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string* error) {
  // On failure the reason is already in error, and the message below is built around it.
  if (platform::fs::WriteFileAtomic(file, std::span<const std::uint8_t>(bytes), error)) return true;
  *error = "cannot write " + file.string() + ": " + *error;
  return false;
}

}  // namespace basegen
