// CGestionVue: the quad list, the ways of adding and changing quads, and text drawn in the view.
#include "frontend/CGestionVue.h"

#include "engine3d/render/CRenderVirtual.h"
#include "frontend/GridText.h"

namespace {

// Taken off both factors each time a viewport is inherited, so a view that inherits from an
// inheriting view ends up smaller by twice this.
constexpr float kInheritedScaleMargin = 0.01f;
constexpr float kWhite = 255.0f;

// The quad's geometry, texture, colour and transform.
void FillQuad(CQuad2D& quad, CTexRAM* texture, float x, float y, float w, float h, float u0, float v0, float u1,
              float v1, float red, float green, float blue, float alpha, float offsetX, float offsetY, float rotation,
              float scale) {
  // The four arrays are read in parallel, one entry per corner: top-left, bottom-left,
  // bottom-right, top-right. Entry 2, for example, is (x + w, y + h) with (u1, v1). A change of
  // order in one array has to be made in the other three, or the texture twists across the quad.
  const float xs[4] = {x, x, x + w, x + w};
  const float ys[4] = {y, y + h, y + h, y};
  const float us[4] = {u0, u0, u1, u1};
  const float vs[4] = {v0, v1, v1, v0};
  for (int i = 0; i < 4; ++i) {
    // The vertex takes alpha ahead of red, green and blue, while the parameters here carry it
    // last.
    quad.corners[i] = CVertex2D{xs[i], ys[i], us[i], vs[i], alpha, red, green, blue};
  }
  quad.texture = texture;
  quad.offsetX = offsetX;
  quad.offsetY = offsetY;
  quad.rotation = rotation;
  quad.scale = scale;
}

// AddSpriteScaled's rectangle: position and the sub-texture's pixel size, both divided.
struct ScaledRect {
  float x;
  float y;
  float w;
  float h;
};

ScaledRect ScaledSpriteRect(const CSpriteRef& sprite, float x, float y, float divX, float divY) {
  const float textureWidth = sprite.texture ? static_cast<float>(sprite.texture->GetWidth()) : 0.0f;
  const float textureHeight = sprite.texture ? static_cast<float>(sprite.texture->GetHeight()) : 0.0f;
  return {x / divX, y / divY, (sprite.u1 - sprite.u0) * textureWidth / divX,
          (sprite.v1 - sprite.v0) * textureHeight / divY};
}

}  // namespace

CGestionVue::CGestionVue() = default;

CGestionVue::~CGestionVue() = default;

bool CGestionVue::Build() { return true; }

bool CGestionVue::Update() { return true; }

// Nothing here empties the list, so quads added once are handed over again on the next frame with
// whatever the setters changed.
void CGestionVue::Render(CRenderVirtual& device) { device.RenderQuads2D(m_quads); }

CQuads2D& CGestionVue::GetQuads() { return m_quads; }

bool CGestionVue::AddSprite(const CSpriteRef& sprite, float x, float y, float w, float h, float red, float green,
                            float blue, float alpha, float offsetX, float offsetY, float rotation, float scale) {
  return AddTexturedRect(sprite.texture.Get(), x, y, w, h, sprite.u0, sprite.v0, sprite.u1, sprite.v1, red, green, blue,
                         alpha, offsetX, offsetY, rotation, scale);
}

bool CGestionVue::AddTexturedRect(CTexRAM* texture, float x, float y, float w, float h, float u0, float v0, float u1,
                                  float v1, float red, float green, float blue, float alpha, float offsetX,
                                  float offsetY, float rotation, float scale) {
  CQuad2D quad;
  FillQuad(quad, texture, x, y, w, h, u0, v0, u1, v1, red, green, blue, alpha, offsetX, offsetY, rotation, scale);
  // AddSprite and AddSpriteScaled both end here, so their false is the list's own refusal.
  return m_quads.AddQuad(quad);
}

bool CGestionVue::AddSpriteScaled(const CSpriteRef& sprite, float x, float y, float divX, float divY) {
  const ScaledRect rect = ScaledSpriteRect(sprite, x, y, divX, divY);
  return AddSprite(sprite, rect.x, rect.y, rect.w, rect.h, kWhite, kWhite, kWhite, kWhite, 0.0f, 0.0f, 0.0f, 1.0f);
}

void CGestionVue::InheritViewport(const CGestionVue& other) {
  // Through a const reference this picks the non-virtual GetQuads, so the other view's own list is
  // read even where a derived class overrides the virtual one.
  const CQuads2D& from = other.GetQuads();
  m_quads.SetOrigin(from.GetOriginX(), from.GetOriginY());
  m_quads.SetFactors(from.GetFactorX() - kInheritedScaleMargin, from.GetFactorY() - kInheritedScaleMargin);
}

void CGestionVue::SetSpriteOffset(float x, float y, std::uint32_t index) {
  // An empty list has count 0 and so rejects every index.
  if (index >= m_quads.GetCount()) return;
  CQuad2D& quad = m_quads.GetQuads()[index];
  // The offset replaces the earlier one and leaves the corners alone, so setting it every frame
  // does not add up.
  quad.offsetX = x;
  quad.offsetY = y;
}

void CGestionVue::SetSpriteColour(float red, float green, float blue, float alpha, std::uint32_t index) {
  if (index >= m_quads.GetCount()) return;
  for (CVertex2D& corner : m_quads.GetQuads()[index].corners) {
    corner.red = red;
    corner.green = green;
    corner.blue = blue;
    corner.alpha = alpha;
  }
}

// The array's order is red, green, blue, alpha; the index is checked in SetSpriteColour.
void CGestionVue::SetSpriteColourRGBA(const std::array<float, 4>& colour, std::uint32_t index) {
  SetSpriteColour(colour[0], colour[1], colour[2], colour[3], index);
}

void CGestionVue::DrawViewText(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text,
                               float glyphW, float glyphH, float spacing, float red, float green, float blue,
                               float alpha) const {
  // Only the origin of the view is passed on, so a scale taken over by InheritViewport does not
  // reach the text.
  const frontend::detail::GridRun run = frontend::detail::VirtualRun(device, m_quads.GetOriginX(), m_quads.GetOriginY(),
                                                                     x, y, glyphW, glyphH, spacing, false);
  frontend::detail::DrawGridRun(device, font, run, text, red, green, blue, alpha);
}

// FillQuad writes the corners, texture, offset, rotation and scale and nothing else. A quad
// already in a list therefore keeps the pivot it was given when it was added, even if its new
// rectangle is elsewhere or of another size.
void FillSpriteQuad(CQuad2D& quad, const CSpriteRef& sprite, float x, float y, float divX, float divY, float red,
                    float green, float blue, float alpha, float offsetX, float offsetY, float rotation, float scale) {
  const ScaledRect rect = ScaledSpriteRect(sprite, x, y, divX, divY);
  FillQuad(quad, sprite.texture.Get(), rect.x, rect.y, rect.w, rect.h, sprite.u0, sprite.v0, sprite.u1, sprite.v1, red,
           green, blue, alpha, offsetX, offsetY, rotation, scale);
}
