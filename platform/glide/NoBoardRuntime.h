// NoBoardRuntime: the Glide runtime of a machine without a 3dfx board, the only one this system has.
#pragma once

#include "platform/glide/GlideRuntime.h"

namespace platform::glide {

// Answers the board count with 0 and opens no window; the rest has nothing to act on.
class NoBoardRuntime final : public GlideRuntime {
 public:
  void Initialise() override {}
  void Shutdown() override {}
  std::optional<int32_t> BoardCount() override;
  void SelectBoard(int32_t) override {}
  std::string HardwareName() override { return {}; }
  ContextHandle OpenWindow(const WindowRequest&) override { return 0; }
  void SelectContext(ContextHandle) override {}
  bool CloseWindow(ContextHandle) override { return false; }
  void ClearBuffer(uint32_t, uint8_t, uint32_t) override {}
  void SwapBuffers(int) override {}
  void DisableAllEffects() override {}
  void SetTextureFilter(int, TextureFilter, TextureFilter) override {}
  void SetTextureClamp(int, TextureClamp, TextureClamp) override {}
  void SetTextureCombine(int, const TextureCombine&) override {}
  void SetConstantColor(uint32_t) override {}
  void SetDepthBufferMode(DepthBufferMode) override {}
  void SetDepthFunction(DepthFunction) override {}
  void SetDepthMask(bool) override {}
  void SetAlphaBlend(const AlphaBlend&) override {}
  std::optional<std::array<uint32_t, 2>> WDepthRange() override { return std::nullopt; }
  void SetCoordinateSpace(CoordinateSpace) override {}
  void SetVertexLayout(VertexParameter, int, bool) override {}
};

}  // namespace platform::glide
