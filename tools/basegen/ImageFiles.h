// ImageFiles: the generator's images as files: uncompressed 32-bit TGA with alpha (the
// game writes 24 bits only), 24-bit TGA and BMP through the game's writers, written atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace basegen {

// Pixels rows top first, four bytes each: blue, green, red, alpha.
using Bgra = std::vector<std::uint8_t>;

// An uncompressed 32-bit TGA of width x height pixels (side x side), rows top first.
std::vector<std::uint8_t> Tga32(int width, int height, const Bgra& pixels);
std::vector<std::uint8_t> Tga32(int side, const Bgra& pixels);
// A 24-bit TGA of width x height pixels (alpha dropped): a texture loaded from it has no alpha,
// so what it covers is drawn opaque.
std::vector<std::uint8_t> Tga24(int width, int height, const Bgra& pixels);
// A 24-bit BMP of width x height pixels (side x side), alpha dropped.
std::vector<std::uint8_t> Bmp24(int width, int height, const Bgra& pixels);
std::vector<std::uint8_t> Bmp24(int side, const Bgra& pixels);
// Writes the file whole; false with the file and the reason in `error`.
bool WriteImage(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string* error);

}  // namespace basegen
