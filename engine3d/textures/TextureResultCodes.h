// TextureResultCodes: the texture result codes, kept in CTexRAM's last-error value, some also returned.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kErrTexNoMemory = 0x10040001;  // no memory for a pixel buffer
// Bad argument: a file shorter than its header, a side over the limit, a target format outside
// 1-6, CreateFilled asked for a format other than 4 and 5, a screenshot area outside the screen.
inline constexpr std::uint32_t kErrTexBadArgument = 0x10040002;
// The file holds less data than the image it announces (pixels, palette), or is not a BMP file.
inline constexpr std::uint32_t kErrTexShortData = 0x10040004;
// A pixel depth, compression or layout the readers do not read.
inline constexpr std::uint32_t kErrTexUnsupported = 0x10040005;
inline constexpr std::uint32_t kErrTexRefused = 0x10040006;  // the render device refused the image
// Nothing to convert (no image, no pixels, a zero dimension) or an unsupported source depth.
inline constexpr std::uint32_t kErrTexNothingToConvert = 0x10040007;
