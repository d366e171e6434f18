// RecordingRenderDevice: a render device that draws nothing and records the 2-D work asked of it:
// every quad drawn at once with its colour and bound texture, every quad list handed over, and
// the blend and shade modes set. Its size is given; it can refuse the textured shading or a
// texture, as a device without them would.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/overlay2d/CQuads2D.h"
#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/textures/CTexture.h"

namespace test_support {

class RecordingRenderDevice : public CRenderVirtual {
 public:
  // A quad drawn at once: its two corners, colour and the texture bound then.
  struct DrawnQuad {
    CVertex2D topLeft;
    CVertex2D bottomRight;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
    CTexRAM* texture;
  };

  RecordingRenderDevice(int width, int height) {
    m_kind = kKindOpenGL;
    m_width = width;
    m_height = height;
  }

  void BeginFrame() override {}
  void Submit() override {}
  void Flush() override {}
  void Finish() override {}
  void Begin2D() override {}
  void End2D() override {}
  void ClearDepth() override {}
  void Present() override {}
  bool SetShadeMode(std::uint8_t mode) override {
    m_shadeMode = mode;
    return !refuseShading;
  }
  bool SetBlendMode(std::uint8_t mode) override {
    m_blendMode = mode;
    blendModes.push_back(mode);
    return true;
  }
  bool Set2DState(std::uint8_t, std::uint8_t) override { return true; }
  void SetDepthMode(std::uint8_t, std::uint8_t) override {}
  CTexture* CreateTexture() override { return new CTexture(); }
  bool BindTexture(CTexRAM* texture) override {
    m_boundTexture = texture;
    return !refuseTexture;
  }
  bool UploadTexture(CTexRAM*) override { return true; }
  bool PrepareTextureUpload() override { return true; }
  int GetMaxTextureWidth() const override { return 1024; }
  int GetMaxTextureHeight() const override { return 1024; }
  void DrawQuad2D(const CVertex2D* corners, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha) override {
    if (corners != nullptr) quads.push_back({corners[0], corners[1], red, green, blue, alpha, m_boundTexture});
  }
  void DrawSprite(const CVertex2D*, float, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void RenderQuads2D(const CQuads2D& list) override { lists.push_back(&list); }
  void RenderBoneMesh(const CBoneMesh&) override {}
  void DrawSortArray(std::uint8_t) override {}
  std::uint32_t SaveScreenshot(int, std::vector<std::uint8_t>&, const ScreenRect*) override { return 0; }
  void DrawLineStrip(const RenderPrimitive&) override {}
  void DrawLines(const RenderPrimitive&) override {}
  void DrawTriangles(const RenderPrimitive&) override {}

  // Forgets what was recorded.
  void ClearRecord() {
    quads.clear();
    lists.clear();
    blendModes.clear();
  }

  std::vector<DrawnQuad> quads;
  // The lists handed over, in order (borrowed: valid while their views live).
  std::vector<const CQuads2D*> lists;
  std::vector<std::uint8_t> blendModes;
  bool refuseShading = false;
  bool refuseTexture = false;
};

}  // namespace test_support
