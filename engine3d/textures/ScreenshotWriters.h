// ScreenshotWriters: uncompressed 24-bit TGA and BMP files of a picture in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Both take `pixels` as rows top first, each pixel starting with its blue, green and red bytes,
// pixels `bytesPerPixel` (3 or 4) apart, and append the whole file to `out`. The caller's pixels
// are never changed. The caller checks that pixels holds width x height x bytesPerPixel bytes.
//
// TGA: the 18-byte header (image type 2, y origin = height, 24 bits, descriptor 0x20: rows top
// first), then the pixels' first three bytes in buffer order.
void WriteScreenshotTGA(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> pixels, std::uint16_t width,
                        std::uint16_t height, int bytesPerPixel);
// BMP: the 54-byte header ("BM", file size 54 + rowSize x height, 24 bits, no compression), then
// the rows bottom first, each width x 3 bytes padded with zeros to rowSize (a multiple of 4).
void WriteScreenshotBMP(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> pixels, std::uint32_t width,
                        std::uint32_t height, int bytesPerPixel);
