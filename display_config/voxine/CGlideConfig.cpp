// CGlideConfig: board probe, resolution codes, activation sequence, clear and flip.
#include "display_config/voxine/CGlideConfig.h"

namespace display_config {

namespace glide = platform::glide;

namespace {

// One row of the size lookup. Each row carries its own code, so the order of rows does not matter
// as long as no size appears twice.
struct ResolutionEntry {
  int32_t width;
  int32_t height;
  glide::ResolutionCode code;
};

// The sizes Glide 3 opens a window at, with its codes for them.
constexpr std::array<ResolutionEntry, 16> kResolutions{{
    {320, 200, 0},
    {320, 240, 1},
    {400, 256, 2},
    {512, 384, 3},
    {640, 200, 4},
    {640, 350, 5},
    {640, 400, 6},
    {640, 480, 7},
    {800, 600, 8},
    {960, 720, 9},
    {856, 480, 10},
    {512, 256, 11},
    {1024, 768, 12},
    {1280, 1024, 13},
    {1600, 1200, 14},
    {400, 300, 15},
}};

constexpr int kTextureUnits = 2;
// Each unit passes its own texel through, colour and alpha alike.
constexpr glide::TextureCombine kTextureCombine{glide::CombineFunction::kLocal,
                                                glide::CombineFactor::kZero,
                                                glide::CombineFunction::kLocal,
                                                glide::CombineFactor::kZero,
                                                false,
                                                false};
constexpr int kSwapInterval = 1;
constexpr int kColorBuffers = 2;
constexpr int kAuxBuffers = 1;

// Where each vertex parameter lies in the vertex, in bytes.
struct VertexSlot {
  glide::VertexParameter parameter;
  int offset;
};
// The offsets follow from four-byte values: x and y fill 0 to 7, three colours 8 to 19, alpha 20,
// q 24, and the s, t pair 28 to 35. That ends at kVertexBytes, 36, and both texture units read the
// same pair.
constexpr std::array<VertexSlot, 6> kVertexLayout{{
    {glide::VertexParameter::kXY, 0},
    {glide::VertexParameter::kRGB, 8},
    {glide::VertexParameter::kA, 20},
    {glide::VertexParameter::kQ, 24},
    {glide::VertexParameter::kST0, 28},
    {glide::VertexParameter::kST1, 28},
}};

}  // namespace

// While the check is deferred the probe is skipped, so a yes here does not mean a board was found.
bool CGlideConfig::CheckBoard() { return m_deferredCheck != 0 || ProbeBoard(); }

glide::ResolutionCode CGlideConfig::ResolutionFor(int32_t width, int32_t height) {
  for (const ResolutionEntry& entry : kResolutions)
    if (entry.width == width && entry.height == height) return entry.code;
  return glide::kResolutionNone;
}

// This depends on m_windowedMode, not on the stored screen kind, so a windowed 400 x 300 still
// gives code 15.
glide::ResolutionCode CGlideConfig::Resolution() const {
  return m_windowedMode != 0 ? glide::kResolutionNone : ResolutionFor(Width(), Height());
}

bool CGlideConfig::ProbeBoard() {
  m_runtime.Initialise();
  const std::optional<int32_t> boards = m_runtime.BoardCount();
  m_runtime.Shutdown();
  // An absent count and a count of zero or less both end here, with Glide already shut down again.
  if (!boards || *boards <= 0) return false;
  m_runtime.Initialise();
  m_runtime.SelectBoard(0);
  static_cast<void>(m_runtime.HardwareName());
  m_windowedMode = 0;
  return true;
}

bool CGlideConfig::Activate() {
  if (m_deferredCheck != 0 && !ProbeBoard()) return false;
  m_context = m_runtime.OpenWindow({Window(), Resolution(), glide::Refresh::k60Hz, glide::ColorFormat::kArgb,
                                    glide::Origin::kUpperLeft, kColorBuffers, kAuxBuffers});
  // A context of 0 means the window did not open. It has already replaced the earlier handle, so
  // Deactivate can no longer reach an older window.
  if (m_context == 0) return false;
  m_runtime.SelectContext(m_context);
  // With two colour buffers, clearing, swapping and clearing again paints both, so no old picture
  // shows at the next flip.
  ClearBack();
  Flip();
  ClearBack();
  SetRenderingState();
  return true;
}

bool CGlideConfig::Deactivate() { return m_runtime.CloseWindow(m_context); }

void CGlideConfig::ClearBack() { m_runtime.ClearBuffer(kClearColor, 0, m_wDepthRange[1]); }

void CGlideConfig::Flip() { m_runtime.SwapBuffers(kSwapInterval); }

void CGlideConfig::SetTextureUnits() {
  for (int unit = 0; unit < kTextureUnits; ++unit) {
    m_runtime.SetTextureFilter(unit, glide::TextureFilter::kBilinear, glide::TextureFilter::kBilinear);
    m_runtime.SetTextureClamp(unit, glide::TextureClamp::kWrap, glide::TextureClamp::kWrap);
    m_runtime.SetTextureCombine(unit, kTextureCombine);
  }
}

void CGlideConfig::SetRenderingState() {
  m_runtime.DisableAllEffects();
  SetTextureUnits();
  m_runtime.SetConstantColor(kConstantColor);
  m_runtime.SetDepthBufferMode(glide::DepthBufferMode::kWBuffer);
  m_runtime.SetDepthFunction(glide::DepthFunction::kLess);
  m_runtime.SetDepthMask(true);
  // Colour becomes source * (1 - alpha) + destination * alpha, so alpha 0 draws the source fully
  // and alpha 1 leaves the destination. The source's alpha is stored as it is.
  m_runtime.SetAlphaBlend({glide::BlendFactor::kOneMinusSrcAlpha, glide::BlendFactor::kSrcAlpha,
                           glide::BlendFactor::kOne, glide::BlendFactor::kZero});
  // Without an answer the previous range stays, which is zero before the first successful read;
  // ClearBack takes its depth from the second value.
  if (const auto range = m_runtime.WDepthRange()) m_wDepthRange = *range;
  m_runtime.SetCoordinateSpace(glide::CoordinateSpace::kWindow);
  for (const VertexSlot& slot : kVertexLayout) m_runtime.SetVertexLayout(slot.parameter, slot.offset, true);
}

}  // namespace display_config
