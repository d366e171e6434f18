// SzddWriter: compression into the MS-DOS compression format ("SZDD", mode 'A': LZSS over a
// 4096-byte window), for the build's stand-in of the plug-in Helmkit carries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tools {

// The whole file: the 14-byte header (signature, mode 'A', `missingLetter` as the last letter of
// the name, the length) and the compressed data, which expands to exactly `data`.
std::vector<uint8_t> CompressSzdd(std::span<const uint8_t> data, char missingLetter);

}  // namespace tools
