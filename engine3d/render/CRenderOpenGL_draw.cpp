// CRenderOpenGL: drawing: 2-D quads and sprites, quad lists, outlines, wire edges, fans and
// strips. The 2-D quads go to the draw recorder too when one is installed.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine3d/overlay2d/CQuads2D.h"
#include "engine3d/render/CRenderOpenGL.h"
#include "engine3d/render/DrawRecorder.h"
#include "framework/time/ProfileSection.h"
#include "platform/gl/GlCalls.h"

namespace {

// Both t coordinates of a 2-D quad are lowered by one texel row of a 256-texel texture.
constexpr float kTexelLift = 1.0f / 256.0f;
// Alpha of line segments, and the value from which EmitVertex subtracts the transparency.
constexpr GLubyte kOpaque = 255;

// Colour and alpha floats become bytes by truncation toward zero (callers keep them in 0-255).
GLubyte ToByte(float value) { return static_cast<GLubyte>(static_cast<int>(value)); }

// A corner of a quad in a list, in pixels.
struct Placed {
  float x;
  float y;
};

// The factors and the quad's scale are applied before the turn, so the turn happens in device
// pixels and unequal factors do not skew it. The caller passes the cosine and sine, computed once
// for the four corners.
Placed PlaceCorner(const CQuads2D& list, const CQuad2D& quad, const CVertex2D& corner, float cosine, float sine) {
  const float sx = list.GetFactorX();
  const float sy = list.GetFactorY();
  // With no turn and scale 1 the centre cancels out, leaving a plain shift.
  if (quad.rotation == 0.0f && quad.scale == 1.0f) {
    return {sx * (corner.x + quad.offsetX) + list.GetOriginX(), sy * (corner.y + quad.offsetY) + list.GetOriginY()};
  }
  const float dx = sx * quad.scale * (corner.x - quad.centreX);
  const float dy = sy * quad.scale * (corner.y - quad.centreY);
  // For a quarter turn (cosine 0, sine 1), a corner with dx 10 and dy 0 lands at (0, -10) from the
  // centre: up on the screen, as y grows downward.
  return {cosine * dx + sine * dy + sx * (quad.centreX + quad.offsetX) + list.GetOriginX(),
          cosine * dy - sine * dx + sy * (quad.centreY + quad.offsetY) + list.GetOriginY()};
}

// Tells the installed recorder of a 2-D quad whose corners landed at `placed` (device pixels).
void RecordQuad(std::span<const Placed> placed, const CTexRAM* texture, const CVertex2D& first,
                const CVertex2D& opposite, std::array<std::uint8_t, 4> colour) {
  engine3d::DrawRecorder* recorder = engine3d::GetDrawRecorder();
  if (recorder == nullptr) return;
  // The rectangle starts empty at the first corner and grows over the others, so `placed` must
  // hold at least one corner. A turned quad is recorded as its upright bounding box.
  engine3d::RecordedQuad quad{placed[0].x, placed[0].y, placed[0].x, placed[0].y, texture,
                              first.u,     first.v,     opposite.u,  opposite.v,  colour};
  for (const Placed& at : placed) {
    quad.left = std::min(quad.left, at.x);
    quad.top = std::min(quad.top, at.y);
    quad.right = std::max(quad.right, at.x);
    quad.bottom = std::max(quad.bottom, at.y);
  }
  recorder->Quad(quad);
}

}  // namespace

void CRenderOpenGL::EmitQuad(const CVertex2D* corners, const float* depth, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue, std::uint8_t alpha) {
  const CVertex2D& a = corners[0];
  const CVertex2D& b = corners[1];
  // Two opposite corners are spread into four, going round the edge as GL_QUADS needs: (0, 0) and
  // (10, 20) give (0, 0), (0, 20), (10, 20), (10, 0).
  const struct {
    float s, t, x, y;
  } points[] = {{a.u, a.v, a.x, a.y}, {a.u, b.v, a.x, b.y}, {b.u, b.v, b.x, b.y}, {b.u, a.v, b.x, a.y}};
  m_gl.Begin(GL_QUADS);
  for (const auto& p : points) {
    m_gl.TexCoord2f(p.s, p.t - kTexelLift);
    m_gl.Color4ub(red, green, blue, alpha);
    if (depth != nullptr) {
      m_gl.Vertex3f(p.x, p.y, *depth);
    } else {
      m_gl.Vertex2f(p.x, p.y);
    }
  }
  m_gl.End();
  // A quad counts as two triangles.
  m_primitiveCount += 2;
}

void CRenderOpenGL::DrawQuad2D(const CVertex2D* corners, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::uint8_t alpha) {
  QRN_PROFILE_SECTION("CRenderOpenGL::DrawQuad2D");
  if (corners == nullptr) return;
  EmitQuad(corners, nullptr, red, green, blue, alpha);
  const Placed placed[] = {{corners[0].x, corners[0].y}, {corners[1].x, corners[1].y}};
  // Outside the textured mode texturing is off, so the bound texture plays no part and null is
  // recorded.
  const CTexRAM* texture = m_shadeMode == kShadeTextured ? m_boundTexture : nullptr;
  RecordQuad(placed, texture, corners[0], corners[1], {red, green, blue, alpha});
}

void CRenderOpenGL::DrawSprite(const CVertex2D* corners, float depth, std::uint8_t red, std::uint8_t green,
                               std::uint8_t blue, std::uint8_t alpha) {
  QRN_PROFILE_SECTION("CRenderOpenGL::DrawSprite");
  // Sprites are not reported to the recorder, unlike the quads of DrawQuad2D and RenderQuads2D.
  if (corners != nullptr) EmitQuad(corners, &depth, red, green, blue, alpha);
}

void CRenderOpenGL::RenderQuads2D(const CQuads2D& list) {
  QRN_PROFILE_SECTION("CRenderOpenGL::RenderQuads2D");
  if (!list.IsEnabled()) return;
  for (const CQuad2D& quad : list.GetQuads()) {
    if (quad.visible == 0) continue;
    // Binding has to come before Begin: OpenGL does not allow a texture bind between Begin and
    // End.
    BindTexture(quad.texture);
    const bool rotated = quad.rotation != 0.0f;
    const float cosine = rotated ? std::cos(quad.rotation) : 1.0f;
    const float sine = rotated ? std::sin(quad.rotation) : 0.0f;
    std::array<Placed, 4> placed{};
    m_gl.Begin(GL_QUADS);
    for (std::size_t i = 0; i < quad.corners.size(); ++i) {
      const CVertex2D& corner = quad.corners[i];
      placed[i] = PlaceCorner(list, quad, corner, cosine, sine);
      // Texture coordinates go out as stored here, without the kTexelLift that EmitQuad applies.
      m_gl.TexCoord2f(corner.u, corner.v);
      m_gl.Color4ub(ToByte(corner.red), ToByte(corner.green), ToByte(corner.blue), ToByte(corner.alpha));
      m_gl.Vertex2f(placed[i].x, placed[i].y);
    }
    m_gl.End();
    m_primitiveCount += 2;
    const CVertex2D& first = quad.corners[0];
    // Corners 0 and 2 are taken as the opposite pair for the texture coordinates, and corner 0
    // alone gives the recorded colour.
    RecordQuad(placed, quad.texture, first, quad.corners[2],
               {ToByte(first.red), ToByte(first.green), ToByte(first.blue), ToByte(first.alpha)});
  }
}

// Transparency runs opposite to alpha: 55 is sent as alpha 200. The z is minus the depth, so a
// reciprocal of 0.01 gives -100; the reciprocal must not be zero.
void CRenderOpenGL::EmitVertex(const ScreenVertex& v) {
  m_gl.TexCoord2f(v.s, v.t);
  m_gl.Color4ub(ToByte(v.red), ToByte(v.green), ToByte(v.blue),
                static_cast<GLubyte>(kOpaque - static_cast<int>(v.transparency)));
  m_gl.Vertex3f(v.x, v.y, -1.0f / v.reciprocalDepth);
}

// Ignores transparency and texture coordinates: lines are sent with full alpha.
void CRenderOpenGL::EmitSegment(const ScreenVertex& a, const ScreenVertex& b) {
  m_gl.Begin(GL_LINES);
  for (const ScreenVertex* v : {&a, &b}) {
    m_gl.Color4ub(ToByte(v->red), ToByte(v->green), ToByte(v->blue), kOpaque);
    m_gl.Vertex3f(v->x, v->y, -1.0f / v->reciprocalDepth);
  }
  m_gl.End();
}

void CRenderOpenGL::EmitBatch(unsigned mode, const ScreenVertex* lead, std::span<const ScreenVertex* const> vertices) {
  std::size_t count = 0;
  // The lead takes a slot of the batch, so a fan has room for 255 outer vertices, not 256.
  if (lead != nullptr) m_batch[count++] = *lead;
  for (const ScreenVertex* v : vertices) m_batch[count++] = *v;
  SendBatch(mode, count);
}

void CRenderOpenGL::SendBatch(unsigned mode, std::size_t count) {
  m_gl.Begin(mode);
  for (std::size_t i = 0; i < count; ++i) EmitVertex(m_batch[i]);
  m_gl.End();
}

void CRenderOpenGL::DrawTriangles(const RenderPrimitive& polygon) {
  const auto vertices = polygon.vertices;
  const std::size_t n = vertices.size();
  if (n < 3) return;
  m_primitiveCount += static_cast<std::int32_t>(n - 2);
  constexpr auto kBatch = static_cast<std::size_t>(kBatchSize);
  if (polygon.kind == RenderPrimitive::kKindFan) {
    // Each fan repeats the centre and goes on from the last outer vertex of the previous one.
    for (std::size_t start = 1;;) {
      // With 300 vertices the first fan sends the centre and 1 to 255, the second the centre and
      // 255 to 299; sharing 255 keeps the triangle between 255 and 256.
      const std::size_t end = std::min(start + kBatch - 1, n);
      EmitBatch(GL_TRIANGLE_FAN, vertices[0], vertices.subspan(start, end - start));
      if (end == n) break;
      start = end - 1;
    }
    return;
  }
  // Each strip goes on from the last two vertices of the previous one.
  for (std::size_t start = 0;;) {
    // With 300 vertices the strips are 0 to 255 and 254 to 299. Restarting at an even index
    // matters, because a strip flips the winding of every second triangle.
    const std::size_t end = std::min(start + kBatch, n);
    EmitBatch(GL_TRIANGLE_STRIP, nullptr, vertices.subspan(start, end - start));
    if (end == n) break;
    start = end - 2;
  }
}

void CRenderOpenGL::DrawLineStrip(const RenderPrimitive& polygon) {
  const auto vertices = polygon.vertices;
  const std::size_t n = vertices.size();
  if (n < 3) return;
  m_primitiveCount += static_cast<std::int32_t>(n - 2);
  constexpr auto kBatch = static_cast<std::size_t>(kBatchSize);
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(start + kBatch, n);
    for (std::size_t i = start; i + 1 < end; ++i) EmitSegment(*vertices[i], *vertices[i + 1]);
    if (end == n) break;
    // Starting again at the last vertex sent keeps the segment that joins two runs, such as 255 to
    // 256.
    start = end - 1;
  }
  // Closes the outline from the last vertex back to the first.
  EmitSegment(*vertices[0], *vertices[n - 1]);
}

// Draws the edges of a triangle strip, each once: four vertices give 0-1, 0-2, 1-2 and 1-3 in the
// loop, then 2-3 after it. Here n is the number of triangles, so vertex n + 1 is the last.
void CRenderOpenGL::DrawLines(const RenderPrimitive& polygon) {
  const auto vertices = polygon.vertices;
  if (vertices.size() <= 2) return;
  const std::size_t n = vertices.size() - 2;
  m_primitiveCount += static_cast<std::int32_t>(n);
  for (std::size_t k = 0; k < n; ++k) {
    EmitSegment(*vertices[k], *vertices[k + 1]);
    EmitSegment(*vertices[k], *vertices[k + 2]);
  }
  EmitSegment(*vertices[n], *vertices[n + 1]);
}
