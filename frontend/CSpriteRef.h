// CSpriteRef: a texture and one rectangle of it, the unit every 2-D overlay and menu look is built
// from.
#pragma once

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"

// A sprite: the texture (null when none was named) and its sub-texture's texture coordinates, top
// left (u0, v0) and bottom right (u1, v1, exclusive edge). Copied by value; each copy holds its
// own reference on the texture, so a texture lives as long as a sprite, font or quad owner names
// it.
struct CSpriteRef {
  NodRef<CTexRAM> texture;
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 1.0f;
  float v1 = 1.0f;

  CSpriteRef() = default;
  CSpriteRef(const CSpriteRef& other) { *this = other; }
  CSpriteRef& operator=(const CSpriteRef& other) {
    if (this != &other) {
      texture = NodRef<CTexRAM>::Retain(other.texture.Get());
      u0 = other.u0;
      v0 = other.v0;
      u1 = other.u1;
      v1 = other.v1;
    }
    return *this;
  }
  CSpriteRef(CSpriteRef&&) = default;
  CSpriteRef& operator=(CSpriteRef&&) = default;

  // The whole texture: (0, 0)-(1, 1).
  void SetFullRect() {
    u0 = v0 = 0.0f;
    u1 = v1 = 1.0f;
  }
};
