// GlideRuntime: the 3dfx Glide 3 services the Glide configuration module uses (board count and
// selection, window open and close, buffer clear and swap, the fixed rendering state), behind our
// own interface, and the runtime of this system.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::glide {

// Screen resolution codes of a Glide window, as Glide 3 numbers them (320 x 200 is 0, 1024 x 768
// is 12, 400 x 300 is 15); kResolutionNone (255) for a size Glide does not list.
using ResolutionCode = uint32_t;
inline constexpr ResolutionCode kResolutionNone = 255;

// A native window to draw into; 0 for none.
using WindowHandle = std::uintptr_t;
// An open Glide window; 0 when opening failed.
using ContextHandle = std::uintptr_t;

// The values the module passes; each lists only what it uses.
enum class Refresh { k60Hz };
enum class ColorFormat { kArgb };
enum class Origin { kUpperLeft };
enum class TextureFilter { kBilinear };
enum class TextureClamp { kWrap };
enum class CombineFunction { kLocal };
enum class CombineFactor { kZero };
enum class DepthBufferMode { kWBuffer };
enum class DepthFunction { kLess };
enum class BlendFactor { kZero, kOne, kSrcAlpha, kOneMinusSrcAlpha };
enum class CoordinateSpace { kWindow };
enum class VertexParameter { kXY, kRGB, kA, kQ, kST0, kST1 };

// The window a module opens: the resolution code, refresh, colour layout, origin and buffers.
struct WindowRequest {
  WindowHandle window = 0;
  ResolutionCode resolution = kResolutionNone;
  Refresh refresh = Refresh::k60Hz;
  ColorFormat colorFormat = ColorFormat::kArgb;
  Origin origin = Origin::kUpperLeft;
  int colorBuffers = 0;
  int auxBuffers = 0;
};

// How one texture unit combines colour and alpha.
struct TextureCombine {
  CombineFunction colorFunction = CombineFunction::kLocal;
  CombineFactor colorFactor = CombineFactor::kZero;
  CombineFunction alphaFunction = CombineFunction::kLocal;
  CombineFactor alphaFactor = CombineFactor::kZero;
  bool invertColor = false;
  bool invertAlpha = false;
};

// Colour and alpha source and destination factors of alpha blending.
struct AlphaBlend {
  BlendFactor colorSource = BlendFactor::kOne;
  BlendFactor colorDestination = BlendFactor::kZero;
  BlendFactor alphaSource = BlendFactor::kOne;
  BlendFactor alphaDestination = BlendFactor::kZero;
};

// One runtime per process. Initialise may be called again while initialised. Calls that draw or
// set state apply to the selected window's context.
class GlideRuntime {
 public:
  virtual ~GlideRuntime() = default;

  virtual void Initialise() = 0;
  virtual void Shutdown() = 0;
  // The number of boards; nullopt when the query fails.
  virtual std::optional<int32_t> BoardCount() = 0;
  virtual void SelectBoard(int32_t board) = 0;
  // The hardware description text of the selected board.
  virtual std::string HardwareName() = 0;
  virtual ContextHandle OpenWindow(const WindowRequest& request) = 0;
  virtual void SelectContext(ContextHandle context) = 0;
  // False when the context is not an open window.
  virtual bool CloseWindow(ContextHandle context) = 0;
  // Clears the back buffer: colour in ARGB, alpha, depth in W units.
  virtual void ClearBuffer(uint32_t color, uint8_t alpha, uint32_t depth) = 0;
  // Shows the back buffer after `swapInterval` vertical retraces.
  virtual void SwapBuffers(int swapInterval) = 0;
  virtual void DisableAllEffects() = 0;
  virtual void SetTextureFilter(int unit, TextureFilter minification, TextureFilter magnification) = 0;
  virtual void SetTextureClamp(int unit, TextureClamp s, TextureClamp t) = 0;
  virtual void SetTextureCombine(int unit, const TextureCombine& combine) = 0;
  // The constant colour, ARGB.
  virtual void SetConstantColor(uint32_t color) = 0;
  virtual void SetDepthBufferMode(DepthBufferMode mode) = 0;
  virtual void SetDepthFunction(DepthFunction function) = 0;
  virtual void SetDepthMask(bool write) = 0;
  virtual void SetAlphaBlend(const AlphaBlend& blend) = 0;
  // The smallest and largest W depth of the board; nullopt when the query fails.
  virtual std::optional<std::array<uint32_t, 2>> WDepthRange() = 0;
  virtual void SetCoordinateSpace(CoordinateSpace space) = 0;
  // Where a vertex parameter lies in the vertex, in bytes, and whether it is used.
  virtual void SetVertexLayout(VertexParameter parameter, int offset, bool enabled) = 0;
};

// The runtime of this system. No Glide runtime or 3dfx board exists on it, so this runtime reports
// no board (and says so once in the log); every other call does nothing, and no window opens.
GlideRuntime& SystemRuntime();

}  // namespace platform::glide
