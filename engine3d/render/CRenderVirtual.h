// CRenderVirtual: the render device every drawing of the game goes through: frames, shading and
// blending state, textures, 2-D quads, polygons and screenshots. Global state: the current device
// (TheRenderDevice()), set by a device that is ready and cleared when it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/render/RenderPrimitive.h"

class CBoneMesh;
class CQuads2D;
class CTexRAM;
class CTexture;
struct CVertex2D;

// A screen area in pixels, y downward: left and top inside, right and bottom just outside.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The abstract device. Vertices reach it in screen coordinates with a reciprocal depth: all 3-D
// work is done before. Shade mode, blend mode and the bound texture are cached so that repeated
// requests cost nothing. The base class implements the walks over the texture registry and the
// polygon helpers; CRenderOpenGL is the one implementation. Game thread only.
class CRenderVirtual {
 public:
  // Device kinds.
  static constexpr std::uint8_t kKindNone = 0;  // not (yet) ready
  static constexpr std::uint8_t kKindOpenGL = 3;
  // The shade and blend caches before any mode was asked for.
  static constexpr std::uint8_t kNoMode = 255;
  // Shade modes: flat untextured, smooth untextured, smooth textured.
  static constexpr std::uint8_t kShadeFlat = 0;
  static constexpr std::uint8_t kShadeSmooth = 1;
  static constexpr std::uint8_t kShadeTextured = 2;
  // Screenshot file formats.
  static constexpr int kScreenshotTga = 0;
  static constexpr int kScreenshotBmp = 1;

  CRenderVirtual() = default;
  // Clears the current device when it is this one.
  virtual ~CRenderVirtual();
  CRenderVirtual(const CRenderVirtual&) = delete;
  CRenderVirtual& operator=(const CRenderVirtual&) = delete;

  // The primitive counter back to 0.
  virtual void BeginFrame() = 0;
  // Lets the graphics card (or the software rasteriser's threads) start on the drawing sent so
  // far while the game goes on computing the rest of the frame; waits for nothing and changes
  // no picture.
  virtual void Submit() = 0;
  virtual void Flush() = 0;
  virtual void Finish() = 0;
  // Depth test off and on around the 2-D layer.
  virtual void Begin2D() = 0;
  virtual void End2D() = 0;
  virtual void ClearDepth() = 0;
  // Shows the frame drawn.
  virtual void Present() = 0;
  // See kShade*; another value only changes the cache. True.
  virtual bool SetShadeMode(std::uint8_t mode) = 0;
  // 0 blending off; 1 (texture alpha), 2 (translucent colour), 3 (both) on. True.
  virtual bool SetBlendMode(std::uint8_t mode) = 0;
  virtual bool Set2DState(std::uint8_t on, std::uint8_t second) = 0;
  // Depth test "less" when lessTest is non-zero, else "always"; enabled by `enable`.
  virtual void SetDepthMode(std::uint8_t lessTest, std::uint8_t enable) = 0;
  std::uint8_t GetBlendMode() const { return m_blendMode; }

  // A new texture of the device's kind (count 0, owned by the caller); null without memory.
  virtual CTexture* CreateTexture() = 0;
  // Null: untextured smooth shading, true. A texture never uploaded: untextured smooth shading,
  // false, the bound texture kept. Otherwise textured shading with it bound; true.
  virtual bool BindTexture(CTexRAM* texture) = 0;
  // Sends a loaded texture's pixels once; true for null or one already sent, false for one
  // without pixels or that the device cannot take.
  virtual bool UploadTexture(CTexRAM* texture) = 0;
  // UploadTexture on every registered texture; true when each gave true (or there is none).
  virtual bool UploadAllTextures();
  virtual bool PrepareTextureUpload() = 0;
  // ReleaseTexture on every registered texture; true when each gave true.
  virtual bool ReleaseAllTextures();
  virtual bool ReleaseTexture(CTexRAM* texture);
  virtual int GetMaxTextureWidth() const = 0;
  virtual int GetMaxTextureHeight() const = 0;

  // A quad from corners[0] to corners[1] (x, y in pixels; u, v), one colour; nothing for null.
  virtual void DrawQuad2D(const CVertex2D* corners, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t alpha) = 0;
  // The same quad at a depth.
  virtual void DrawSprite(const CVertex2D* corners, float depth, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, std::uint8_t alpha) = 0;
  // Every visible quad of an enabled list, in order.
  virtual void RenderQuads2D(const CQuads2D& list) = 0;
  // An opaque bone mesh after its pipeline ran: its faces that are not culled, band by band as
  // triangle strips (every triangle alone for a two-sided mesh), then its clipped polygons as
  // fans; its texture bound, every vertex sent with alpha 0 (drawn with blending off).
  virtual void RenderBoneMesh(const CBoneMesh& mesh) = 0;
  // The translucent faces of the sort array (BoneMeshSort.h), in its order, each with its mesh's
  // texture and blending (translucent colour, texture alpha or both). alphaAsStored 0 sends the
  // alpha 255 minus the colour's transparency, 1 the transparency itself. The blend mode asked
  // before is restored.
  virtual void DrawSortArray(std::uint8_t alphaAsStored) = 0;
  // Appends the frame being drawn (the whole view, or `area`) to `out` as a 24-bit file of the
  // format (kScreenshot*). 0; kErrTexBadArgument (0x10040002) for another format or an area
  // outside the view, kErrTexNoMemory (0x10040001) when the picture cannot be held. Nothing is
  // appended on failure.
  [[nodiscard]] virtual std::uint32_t SaveScreenshot(int format, std::vector<std::uint8_t>& out,
                                                     const ScreenRect* area) = 0;

  // Textured smooth shading when the primitive's textured flag is set, else untextured smooth.
  virtual void SetShadeModeForPolygon(const RenderPrimitive& polygon);
  // Binds the material's texture; untextured smooth shading without a material.
  virtual void BindPolygonTexture(const RenderPrimitive& polygon);
  // Closed outline through the vertices (fewer than 3: nothing).
  virtual void DrawLineStrip(const RenderPrimitive& polygon) = 0;
  // The edges of the triangle strip the vertices form (2 or fewer: nothing).
  virtual void DrawLines(const RenderPrimitive& polygon) = 0;
  // Filled fan or strip (fewer than 3: nothing).
  virtual void DrawTriangles(const RenderPrimitive& polygon) = 0;

  // The bound-texture cache no longer says what the device has bound: something bound another
  // texture behind its back (a texture being made or read), or the bound one goes away.
  void ForgetBinding() { m_boundTexture = nullptr; }

  std::uint8_t GetDeviceKind() const { return m_kind; }
  bool IsWindowed() const { return m_windowed; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The drawing size the cameras' viewports are set from: the menu's 3-D view shrinks it for a
  // while to draw into part of the screen. The window and its projection stay as they are.
  void SetDrawingSize(int width, int height) {
    m_width = width;
    m_height = height;
  }
  int GetColorDepth() const { return m_colorDepth; }
  CTexRAM* GetBoundTexture() const { return m_boundTexture; }
  // Triangles (or segments) drawn since BeginFrame.
  std::int32_t GetPrimitiveCount() const { return m_primitiveCount; }

 protected:
  // Makes this device the current one.
  void BecomeCurrent();

  std::uint8_t m_kind = kKindNone;
  bool m_windowed = true;
  int m_width = 800;
  int m_height = 600;
  int m_colorDepth = 16;
  CTexRAM* m_boundTexture = nullptr;
  std::int16_t m_boundWidth = 0;
  std::int16_t m_boundHeight = 0;
  std::uint8_t m_shadeMode = kNoMode;
  std::uint8_t m_blendMode = kNoMode;
  std::int32_t m_primitiveCount = 0;
};

// The current device, or null while there is none.
CRenderVirtual* TheRenderDevice();
