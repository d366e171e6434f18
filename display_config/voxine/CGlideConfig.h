// CGlideConfig: the configuration and Glide state the Glide module keeps: the screen, the board
// probe, the window it opens and the fixed rendering state of the test.
#pragma once

#include <array>
#include <cstdint>

#include "display_config/module/ScreenConfig.h"
#include "platform/glide/GlideRuntime.h"

namespace display_config {

// Full screen 800 x 600 x 16 and window 0 at creation. The board check stays deferred for the
// object's life: the check answers yes without probing, and every activation probes first. Glide
// stays initialised after a probe that found a board.
class CGlideConfig : public ScreenConfig {
 public:
  // Colour of a clear, ARGB: red.
  static constexpr uint32_t kClearColor = 0x00FF0000;
  // Constant colour of the rendering state, ARGB.
  static constexpr uint32_t kConstantColor = 0x80000000;
  // Bytes of one vertex: x, y, red, green, blue, alpha, q, then one s and t pair both texture
  // units share.
  static constexpr int kVertexBytes = 36;

  // `runtime` must outlive the configuration.
  explicit CGlideConfig(platform::glide::GlideRuntime& runtime) : ScreenConfig(true, 0), m_runtime(runtime) {}

  bool WindowedSupported() const { return m_windowedMode != 0; }
  // The board check: yes while deferred, else whether the probe finds a board.
  bool CheckBoard();
  // The resolution code of a size; kResolutionNone (255) for a size Glide does not list.
  static platform::glide::ResolutionCode ResolutionFor(int32_t width, int32_t height);
  // The code the window opens with: the stored size's, or kResolutionNone in windowed mode.
  platform::glide::ResolutionCode Resolution() const;

  bool Activate();
  bool Deactivate();
  void ClearBack();
  void Flip();

 private:
  // Initialises Glide and counts the boards; with one, selects board 0 and leaves Glide
  // initialised.
  bool ProbeBoard();
  void SetTextureUnits();
  void SetRenderingState();

  platform::glide::GlideRuntime& m_runtime;
  uint8_t m_deferredCheck = 1;
  uint8_t m_windowedMode = 0;
  platform::glide::ContextHandle m_context = 0;
  std::array<uint32_t, 2> m_wDepthRange{};  // smallest and largest W depth; zero until read
};

}  // namespace display_config
