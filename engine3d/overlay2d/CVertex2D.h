// CVertex2D: one corner of a 2-D quad: position, texture coordinates and colour.
#pragma once

// Position x, y (screen fractions in a quad list, pixels for the device's DrawQuad2D), texture
// coordinates u, v, and alpha, red, green, blue on a 0-255 scale (the device truncates them to
// bytes).
struct CVertex2D {
  float x = 0.0f;
  float y = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
  float alpha = 0.0f;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};
