// ImageWriters: the 32-bit TGA encoder and the whole-file write.
#include "tools/basegen/ImageWriters.h"

#include <span>

#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"

namespace basegen {

namespace {

// Builds a 32-bit TGA in memory, an 18-byte header followed by the pixels as they stand, and
// writes finished bytes to disk in one atomic step.
constexpr std::uint8_t kTrueColour = 2;
constexpr std::uint8_t kBitsPerPixel = 32;
// Rows top first, 8 alpha bits.
constexpr std::uint8_t kDescriptor = 0x28;

}  // namespace

std::vector<std::uint8_t> Tga32(int width, int height, const Bgra& pixels) {
  std::vector<std::uint8_t> file;
  platform::ByteWriter w(file);
  w.U8(0);
  w.U8(0);
  w.U8(kTrueColour);
  w.Zeros(5);
  w.U16(0);
  w.U16(0);
  // The header holds each side in 16 bits, so neither may exceed 65535.
  w.U16(static_cast<std::uint16_t>(width));
  w.U16(static_cast<std::uint16_t>(height));
  w.U8(kBitsPerPixel);
  w.U8(kDescriptor);
  w.Bytes(pixels);
  return file;
}

bool WriteWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string* error) {
  // The writer leaves its reason in error, which the line below reads before replacing it.
  if (platform::fs::WriteFileAtomic(file, std::span<const std::uint8_t>(bytes), error)) return true;
  *error = "cannot write " + file.string() + ": " + *error;
  return false;
}

}  // namespace basegen
