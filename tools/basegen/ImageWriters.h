// ImageWriters: the generator's image files: the 32-bit TGA writer with alpha (the game's own
// writers give 24 bits only) and the write of a whole file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace basegen {

// Pixels, rows top first, four bytes each: blue, green, red, alpha.
using Bgra = std::vector<std::uint8_t>;

// An uncompressed 32-bit TGA of width x height pixels with alpha, rows top first.
std::vector<std::uint8_t> Tga32(int width, int height, const Bgra& pixels);

// Writes the bytes as the whole file (a temporary file renamed over it); false with "cannot write
// <file>: <reason>" in error.
bool WriteWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                    std::string* error);

}  // namespace basegen
