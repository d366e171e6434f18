// CMyD3d: the render option list and what the current driver supports.
#include "display_config/tessaly/CMyD3d.h"

namespace display_config {

namespace pd = platform::display;

namespace {

// Render option numbers.
enum OptionNumber : uint32_t {
  // Numbered from 0 by position. AddOption uses the same number to pick the name from
  // framework::kRenderOptionNames, so an entry moved or inserted here must still agree with that
  // table.
  kColorModelRgb,
  kColorModelMono,
  // Has to stay 2, the value of CMyD3d::kZBufferingOption, by which ActivateWindow looks the
  // option up.
  kZBuffering,
  kGouraud,
  kTexturing,
  kPerspectiveTexturing,
  kDithering,
  kPalettizedRendering,
  kTrueColorRendering,
  kHsrWithoutZBuffer,
  kAlphaBlending,
  kTextureFiltering,
};

// One matching bit is enough: a mask of several flags asks for any of them, as true colour does
// with its 16, 24 and 32-bit depths.
bool Has(uint32_t flags, uint32_t wanted) { return (flags & wanted) != 0; }

// Whether a driver describing itself by `caps` supports option `number`.
bool Supports(const pd::DriverCaps& caps, uint32_t number) {
  switch (number) {
    case kColorModelRgb: return Has(caps.colorModels, pd::kColorModelRgb);
    case kColorModelMono: return Has(caps.colorModels, pd::kColorModelMono);
    case kZBuffering: return caps.zBufferDepths != 0;
    case kGouraud: return Has(caps.shadeCaps, pd::kShadeGouraudRgb);
    case kTexturing: return caps.textureCaps != 0;
    case kPerspectiveTexturing: return Has(caps.textureCaps, pd::kTexturePerspective);
    case kDithering: return Has(caps.rasterCaps, pd::kRasterDither);
    case kPalettizedRendering: return Has(caps.renderDepths, pd::kDepth8);
    case kTrueColorRendering: return Has(caps.renderDepths, pd::kDepth16 | pd::kDepth24 | pd::kDepth32);
    case kHsrWithoutZBuffer: return Has(caps.rasterCaps, pd::kRasterZBufferlessHsr);
    // Both blend factors are required; a driver with just one of them does not count as supporting
    // the option.
    case kAlphaBlending:
      return Has(caps.sourceBlendCaps, pd::kBlendInvSrcAlpha) && Has(caps.destinationBlendCaps, pd::kBlendSrcAlpha);
    case kTextureFiltering: return Has(caps.textureFilterCaps, pd::kFilterLinear);
    default: return false;
  }
}

}  // namespace

void CMyD3d::AddOption(uint32_t number, uint8_t required, uint8_t selected) {
  if (number >= framework::kRenderOptionCount || m_optionCount == kOptionLimit) return;
  // The supported flag is a snapshot for the driver current now; RecomputeSupported renews it
  // later. The name points into the framework's table, which is why the range test has to come
  // first.
  m_options[m_optionCount++] = {required, OptionSupported(number) ? uint8_t{1} : uint8_t{0}, selected, 0,
                                number,   framework::kRenderOptionNames[number].data()};
}

// Bounded by the capacity, not by the count, so unused slots can be reached too.
RenderOption* CMyD3d::OptionByIndex(uint32_t index) { return index < kOptionLimit ? &m_options[index] : nullptr; }

RenderOption* CMyD3d::OptionByNumber(uint32_t number) {
  for (uint32_t i = 0; i < m_optionCount; ++i)
    if (m_options[i].number == number) return &m_options[i];
  return nullptr;
}

// With duplicates the first listed record decides: number 2 listed first unselected and then
// selected gives false.
bool CMyD3d::OptionSelected(uint32_t number) const {
  for (uint32_t i = 0; i < m_optionCount; ++i)
    if (m_options[i].number == number) return m_options[i].selected != 0;
  return false;
}

bool CMyD3d::OptionSupported(uint32_t number) const {
  const D3dDriver* driver = CurrentDriverRecord();
  return driver != nullptr && Supports(*driver->activeDesc, number);
}

// Rewrites the supported flag alone, so an option can remain selected or required while the
// current driver does not support it.
void CMyD3d::RecomputeSupported() {
  for (uint32_t i = 0; i < m_optionCount; ++i) m_options[i].supported = OptionSupported(m_options[i].number) ? 1 : 0;
}

}  // namespace display_config
