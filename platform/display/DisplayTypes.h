// DisplayTypes: the values the display layer hands out and takes: device and driver ids and
// descriptions, display modes, the desktop, 3-D driver capabilities, surface requests, rectangles
// and palettes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::display {

// A window of this layer (PlainWindow::Handle()), passed between modules as a pointer-sized
// number; kNoWindow (0) for none.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

// A device or driver id, 16 bytes; all zero for the primary display.
using DeviceId = std::array<uint8_t, 16>;

struct DeviceInfo {
  DeviceId id{};
  std::string description;
  std::string name;
};

// One full-screen display mode: size in pixels, bits per pixel, bytes per row and the bits of
// red, green and blue in a pixel (0 for a palettized mode). Seven 32-bit fields in this order:
// the display configuration modules hand it out by address as a record of fixed layout.
struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t pitch = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
};

// The desktop as the window system shows it: size in pixels and bits per pixel.
struct DesktopMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
};

// Bit-depth sets of DriverCaps (Z-buffer and render depths): one flag per depth.
inline constexpr uint32_t kDepth8 = 1u << 0;
inline constexpr uint32_t kDepth16 = 1u << 1;
inline constexpr uint32_t kDepth24 = 1u << 2;
inline constexpr uint32_t kDepth32 = 1u << 3;
// The flag of a depth in bits per pixel; 0 for a depth outside the four.
constexpr uint32_t DepthFlag(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return kDepth8;
    case 16: return kDepth16;
    case 24: return kDepth24;
    case 32: return kDepth32;
    default: return 0;
  }
}

// Colour models.
inline constexpr uint32_t kColorModelMono = 1u << 0;
inline constexpr uint32_t kColorModelRgb = 1u << 1;
// Shading: colour interpolated across a triangle.
inline constexpr uint32_t kShadeGouraudRgb = 1u << 0;
// Texturing: textures at all, with perspective correction.
inline constexpr uint32_t kTextureSupported = 1u << 0;
inline constexpr uint32_t kTexturePerspective = 1u << 1;
// Rasterising: dithering, hidden-surface removal without a Z buffer.
inline constexpr uint32_t kRasterDither = 1u << 0;
inline constexpr uint32_t kRasterZBufferlessHsr = 1u << 1;
// Blend factors.
inline constexpr uint32_t kBlendSrcAlpha = 1u << 0;
inline constexpr uint32_t kBlendInvSrcAlpha = 1u << 1;
// Texture filtering: linear.
inline constexpr uint32_t kFilterLinear = 1u << 0;

// What a 3-D driver can do; a driver describes itself once as hardware and once as software, and
// the description it does not have is all zero (no colour model).
struct DriverCaps {
  uint32_t colorModels = 0;
  uint32_t zBufferDepths = 0;
  uint32_t renderDepths = 0;
  uint32_t shadeCaps = 0;
  uint32_t textureCaps = 0;
  uint32_t rasterCaps = 0;
  uint32_t sourceBlendCaps = 0;
  uint32_t destinationBlendCaps = 0;
  uint32_t textureFilterCaps = 0;
};

struct DriverInfo {
  DeviceId id{};
  std::string description;
  std::string name;
  DriverCaps hardware;
  DriverCaps software;
};

// How a program shares the device: alongside other windows, or alone and full screen.
enum class CooperativeLevel { kNormal, kExclusiveFullScreen };

enum class SurfaceKind {
  kPrimary,          // what the screen shows: the cooperative window, or the desktop without one
  kFlippingPrimary,  // the same with one back buffer to flip with (full screen only)
  kOffscreen,        // drawn into and copied to the primary; for 3-D without a window, a hidden one
  kDepthBuffer,      // a Z buffer to attach to a 3-D surface
};
enum class SurfaceMemory { kAny, kVideo, kSystem };

struct SurfaceRequest {
  SurfaceKind kind = SurfaceKind::kPrimary;
  int32_t width = 0;  // pixels, for off-screen and depth surfaces
  int32_t height = 0;
  bool for3d = false;  // a 3-D device will draw into it
  SurfaceMemory memory = SurfaceMemory::kAny;
  uint32_t depthBits = 0;  // bits per Z value, for a depth buffer
};

// A rectangle in pixels; right and bottom are outside it.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const Rect&) const = default;
};

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;

  bool operator==(const PaletteEntry&) const = default;
};
inline constexpr size_t kPaletteSize = 256;
using Palette = std::array<PaletteEntry, kPaletteSize>;

// The part of a render target a 3-D device draws into: origin and size in pixels, the clip
// volume in the same units, and the depth range.
struct ViewportArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float clipX = 0.0f;
  float clipY = 0.0f;
  float clipWidth = 0.0f;
  float clipHeight = 0.0f;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

}  // namespace platform::display
