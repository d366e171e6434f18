// CGestionVue: the 2-D view every head-up overlay and menu page is drawn through: one list of
// textured screen quads, built once, changed each frame and handed to the render device in one
// call, on the 800 x 600 virtual screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine3d/overlay2d/CQuads2D.h"
#include "framework/objects/CMsg.h"
#include "frontend/CSpriteRef.h"

class CRenderVirtual;
class CTexRAM;

// A view's quads are in view units (0 to 1 across the virtual screen); the device places a corner
// at origin + scale x (corner + offset), origin and scale in device pixels. A new view is visible
// at origin (0, 0) with scale (799.99, 599.99), so an untouched view covers 800 x 600 pixels from
// the top-left corner whatever the device size. The view does not keep its quads' textures alive:
// whoever adds a quad keeps the sprite or font that names the texture. Main thread only.
class CGestionVue : public CMsg {
 public:
  CGestionVue();
  ~CGestionVue() override;

  // Lays out the view's sprites once the render device exists; the base has none: true.
  virtual bool Build();
  // The per-frame change of the sprites; the base has none: true.
  virtual bool Update();
  // Hands the quad list to the device.
  virtual void Render(CRenderVirtual& device);
  virtual CQuads2D& GetQuads();
  const CQuads2D& GetQuads() const { return m_quads; }

  // Each adding operation appends one quad (made visible, its pivot at its centre); false only when
  // the list cannot grow. Colours 0 to 255; offsets in view units; rotation in radians about the
  // pivot; scale 1 for none.
  // A quad over the sprite's sub-texture covering x..x+w, y..y+h.
  bool AddSprite(const CSpriteRef& sprite, float x, float y, float w, float h, float red, float green, float blue,
                 float alpha, float offsetX, float offsetY, float rotation, float scale);
  // A quad with the corners top-left (x, y, u0, v0), bottom-left, bottom-right, top-right and one
  // colour on all four.
  bool AddTexturedRect(CTexRAM* texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                       float red, float green, float blue, float alpha, float offsetX, float offsetY, float rotation,
                       float scale);
  // The sprite at (x / divX, y / divY) at its own pixel size divided likewise, white, untransformed:
  // with 800 and 600 a sprite at virtual pixel (x, y) at its natural size.
  bool AddSpriteScaled(const CSpriteRef& sprite, float x, float y, float divX, float divY);
  // This view's origin becomes the other's and its scale the other's less 0.01 on each axis.
  void InheritViewport(const CGestionVue& other);
  // The offset, or the colour of all four corners, of the quad at index; nothing past the end.
  void SetSpriteOffset(float x, float y, std::uint32_t index);
  void SetSpriteColour(float red, float green, float blue, float alpha, std::uint32_t index);
  void SetSpriteColourRGBA(const std::array<float, 4>& colour, std::uint32_t index);
  // Draws text at once (not into the list) from a grid font (GridText.h: the cells of its side file,
  // else 8 columns of the codes 32 to 95), at virtual pixel (x, y) of this view: glyphs glyphW x
  // glyphH virtual pixels, the pen advancing glyphW x spacing. Nothing when the device cannot take
  // smooth textured shading or the texture.
  void DrawViewText(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float glyphW,
                    float glyphH, float spacing, float red, float green, float blue, float alpha) const;

 private:
  CQuads2D m_quads;
};

// Fills a quad with AddSpriteScaled's geometry, the colour and transform given and the sprite's
// texture, without adding it to a list (to re-skin a sprite already in one).
void FillSpriteQuad(CQuad2D& quad, const CSpriteRef& sprite, float x, float y, float divX, float divY, float red,
                    float green, float blue, float alpha, float offsetX, float offsetY, float rotation, float scale);
