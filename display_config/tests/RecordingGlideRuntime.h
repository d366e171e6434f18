// RecordingGlideRuntime: a Glide runtime for tests with a configurable number of boards; it opens
// windows and writes every call it receives, in order, as a line of text.
#pragma once

#include <string>
#include <vector>

#include "platform/glide/GlideRuntime.h"

namespace display_config::test {

// Answers the module in place of a real Glide and keeps the conversation in `calls`. The overrides
// written inline add one entry each, made of the method's name and its argument if it has one, so
// a test can compare both the order and the values. The public fields are the test's side: it sets
// them before the module asks, and reads `calls` afterwards.
class RecordingGlideRuntime final : public platform::glide::GlideRuntime {
 public:
  static constexpr platform::glide::ContextHandle kContext = 0x51;
  static constexpr std::array<uint32_t, 2> kWDepthRange{0, 0xFFFF};

  // Plain fields, so a test can change them between two calls on the same object.
  int32_t boards = 1;
  bool windowOpens = true;
  // The inline overrides only append, so entries pile up over the object's life. A test interested
  // in later calls alone must clear this or remember its size first.
  std::vector<std::string> calls;

  void Initialise() override { calls.push_back("Initialise"); }
  void Shutdown() override { calls.push_back("Shutdown"); }
  std::optional<int32_t> BoardCount() override;
  // The number is written in decimal after one space: board 2 gives "SelectBoard 2".
  void SelectBoard(int32_t board) override { calls.push_back("SelectBoard " + std::to_string(board)); }
  std::string HardwareName() override;
  platform::glide::ContextHandle OpenWindow(const platform::glide::WindowRequest& request) override;
  void SelectContext(platform::glide::ContextHandle context) override;
  bool CloseWindow(platform::glide::ContextHandle context) override;
  void ClearBuffer(uint32_t color, uint8_t alpha, uint32_t depth) override;
  void SwapBuffers(int swapInterval) override { calls.push_back("SwapBuffers " + std::to_string(swapInterval)); }
  void DisableAllEffects() override { calls.push_back("DisableAllEffects"); }
  void SetTextureFilter(int unit, platform::glide::TextureFilter minification,
                        platform::glide::TextureFilter magnification) override;
  void SetTextureClamp(int unit, platform::glide::TextureClamp s, platform::glide::TextureClamp t) override;
  void SetTextureCombine(int unit, const platform::glide::TextureCombine& combine) override;
  void SetConstantColor(uint32_t color) override;
  void SetDepthBufferMode(platform::glide::DepthBufferMode mode) override;
  void SetDepthFunction(platform::glide::DepthFunction function) override;
  // The flag is recorded as a word, so an expected entry reads "SetDepthMask off", not
  // "SetDepthMask 0".
  void SetDepthMask(bool write) override { calls.push_back(write ? "SetDepthMask on" : "SetDepthMask off"); }
  void SetAlphaBlend(const platform::glide::AlphaBlend& blend) override;
  std::optional<std::array<uint32_t, 2>> WDepthRange() override;
  void SetCoordinateSpace(platform::glide::CoordinateSpace space) override;
  void SetVertexLayout(platform::glide::VertexParameter parameter, int offset, bool enabled) override;
};

}  // namespace display_config::test
