// CRenderOpenGL: the render device drawing through OpenGL 1.1 in immediate mode into the main
// window's context. Only this device, its textures (CTexOpenGL) and platform/ call OpenGL, always
// through platform::gl::GlCalls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/render/ScreenConfig.h"

namespace platform {
class Window;
namespace gl {
class GlCalls;
}
}  // namespace platform

// Construction sizes and centres the window's client area to the configured size (clamped to
// 320 x 240 .. the desktop), makes its context current, sets the initial OpenGL state and makes
// the device current. Without a window or a usable OpenGL context the device stays kind 0 and
// says why in the log; the engine then does not start. The projection maps screen pixels
// (y downward) straight to the view and -w in 0..20000 to the depth buffer.
//
// Every drawing operation copies its vertices into a batch of 256 before sending them, and no
// operation sends more than 256 vertices between one Begin and End. Bodies: state and frames in
// CRenderOpenGL.cpp, textures in _textures.cpp, drawing in _draw.cpp, bone meshes and the sort
// array in _mesh.cpp, screenshots in _screenshot.cpp.
class CRenderOpenGL final : public CRenderVirtual {
 public:
  static constexpr int kBatchSize = 256;
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 240;
  static constexpr int kMaxTextureSide = 256;
  static constexpr double kFarDepth = 20000.0;

  // The window (not owned) must outlive the device. `gl` defaults to the real calls.
  CRenderOpenGL(platform::Window* window, const ScreenConfig& config);
  CRenderOpenGL(platform::Window* window, const ScreenConfig& config, platform::gl::GlCalls& gl);
  ~CRenderOpenGL() override;

  void BeginFrame() override;
  void Submit() override;
  void Flush() override;
  void Finish() override;
  void Begin2D() override;
  void End2D() override;
  void ClearDepth() override;
  void Present() override;
  bool SetShadeMode(std::uint8_t mode) override;
  bool SetBlendMode(std::uint8_t mode) override;
  bool Set2DState(std::uint8_t on, std::uint8_t second) override;
  void SetDepthMode(std::uint8_t lessTest, std::uint8_t enable) override;

  // A CTexOpenGL drawing through this device's calls.
  CTexture* CreateTexture() override;
  bool BindTexture(CTexRAM* texture) override;
  // Formats 1 and 2 go as blue-green-red bytes (converted to format 3 first), 3 as they are;
  // 4 and 5 as blue-green-red-alpha (converted to format 6 first), 6 as it is. The texture keeps
  // the converted format. False for a texture that is not a CTexOpenGL.
  bool UploadTexture(CTexRAM* texture) override;
  bool PrepareTextureUpload() override;
  int GetMaxTextureWidth() const override { return kMaxTextureSide; }
  int GetMaxTextureHeight() const override { return kMaxTextureSide; }

  void DrawQuad2D(const CVertex2D* corners, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha) override;
  void DrawSprite(const CVertex2D* corners, float depth, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha) override;
  void RenderQuads2D(const CQuads2D& list) override;
  void RenderBoneMesh(const CBoneMesh& mesh) override;
  void DrawSortArray(std::uint8_t alphaAsStored) override;
  [[nodiscard]] std::uint32_t SaveScreenshot(int format, std::vector<std::uint8_t>& out,
                                             const ScreenRect* area) override;

  void DrawLineStrip(const RenderPrimitive& polygon) override;
  void DrawLines(const RenderPrimitive& polygon) override;
  void DrawTriangles(const RenderPrimitive& polygon) override;

 private:
  // Construction's steps.
  void PlaceWindow(const ScreenConfig& config);
  bool MakeContextCurrent();
  void SetInitialState();
  // One quad of DrawQuad2D / DrawSprite; `depth` null for 2-D vertices.
  void EmitQuad(const CVertex2D* corners, const float* depth, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha);
  // Copies `lead` (when not null) and then `vertices` into the batch and sends them between one
  // Begin(mode) and End; at most kBatchSize in all.
  void EmitBatch(unsigned mode, const ScreenVertex* lead, std::span<const ScreenVertex* const> vertices);
  // Sends the first `count` vertices of the batch between one Begin(mode) and End.
  void SendBatch(unsigned mode, std::size_t count);
  // Bone meshes (_mesh.cpp): one band of the grid as strips; one clipped polygon as a fan; one
  // vertex of a mesh (or of its clip pool) as the device takes it.
  void DrawMeshBand(const CBoneMesh& mesh, std::uint32_t firstFace, std::uint32_t faces, bool textured);
  void DrawClippedPolygon(const CBoneMesh& mesh, std::uint32_t polygon, bool textured, int alphaMode);
  ScreenVertex MeshVertex(const CBoneMesh& mesh, std::int32_t index, bool back, bool textured, int alphaMode) const;
  void EmitVertex(const ScreenVertex& v);
  // One GL_LINES segment of two vertices.
  void EmitSegment(const ScreenVertex& a, const ScreenVertex& b);
  // The pixels of an area, rows top first, blue-green-red; false with the code.
  std::uint32_t ReadArea(const ScreenRect* area, std::vector<std::uint8_t>& pixels, int* width, int* height);

  platform::Window* m_window;
  platform::gl::GlCalls& m_gl;
  std::array<ScreenVertex, kBatchSize> m_batch{};
};
