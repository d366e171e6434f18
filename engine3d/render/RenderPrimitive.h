// RenderPrimitive: the device's vertex (ScreenVertex) and the primitive record its 3-D drawing
// operations read.
#pragma once

#include <cstdint>
#include <span>

class CTexRAM;

// A vertex already in screen coordinates.
struct ScreenVertex {
  float x = 0.0f;    // pixels from the left
  float y = 0.0f;    // pixels from the top
  float red = 0.0f;  // colour components 0 to 255, truncated when sent
  float green = 0.0f;
  float blue = 0.0f;
  float transparency = 0.0f;     // 0 to 255; the alpha sent is 255 minus it
  float reciprocalDepth = 1.0f;  // 1/w; the depth sent is -w
  float s = 0.0f;
  float t = 0.0f;
};

// What a primitive is drawn with.
struct RenderMaterial {
  CTexRAM* texture = nullptr;  // not owned
};

// A polygon: a fan (kind 2) or a triangle strip (any other kind) through its vertices, which
// stay owned by whoever made the record.
struct RenderPrimitive {
  static constexpr std::uint16_t kKindFan = 2;
  static constexpr std::uint8_t kFlagTextured = 0x04;  // smooth textured shading

  std::uint16_t kind = 0;
  std::uint8_t flags = 0;
  const RenderMaterial* material = nullptr;  // null: untextured
  std::span<const ScreenVertex* const> vertices;
};
