// RecordingGlideRuntime: the text of each recorded call.
#include "display_config/tests/RecordingGlideRuntime.h"

#include <cstdio>

namespace display_config::test {

namespace glide = platform::glide;

namespace {

// Writes each call to the Glide layer as one line of text in `calls`, so a test can check both the
// arguments and the order of calls by comparing strings. Numbers are printed in decimal or through
// Hex, enumerators become words, and several setters name one particular setting and reduce the
// rest to "other". Nothing is drawn, and the answers come from members and constants of the class.
// The wording is what tests compare against, so changing a text here changes what they see.
std::string Hex(uint32_t value) {
  char text[16];
  // Pads to eight digits, so 255 becomes "0x000000FF"; with the terminator that takes 11 of the 16
  // characters.
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

const char* BlendName(glide::BlendFactor factor) {
  // There is no default label, so a compiler can warn about an enumerator without a case. A value
  // that matches none falls through to "?".
  switch (factor) {
    case glide::BlendFactor::kZero: return "zero";
    case glide::BlendFactor::kOne: return "one";
    case glide::BlendFactor::kSrcAlpha: return "source alpha";
    case glide::BlendFactor::kOneMinusSrcAlpha: return "one minus source alpha";
  }
  return "?";
}

const char* ParameterName(glide::VertexParameter parameter) {
  switch (parameter) {
    case glide::VertexParameter::kXY: return "XY";
    case glide::VertexParameter::kRGB: return "RGB";
    case glide::VertexParameter::kA: return "A";
    case glide::VertexParameter::kQ: return "Q";
    case glide::VertexParameter::kST0: return "ST0";
    case glide::VertexParameter::kST1: return "ST1";
  }
  return "?";
}

}  // namespace

std::optional<int32_t> RecordingGlideRuntime::BoardCount() {
  calls.push_back("BoardCount");
  return boards;
}

std::string RecordingGlideRuntime::HardwareName() {
  calls.push_back("HardwareName");
  return "Test board";
}

glide::ContextHandle RecordingGlideRuntime::OpenWindow(const glide::WindowRequest& request) {
  // Three fields are folded into one phrase, and a difference in one of them turns it into
  // "other". Window 7 at resolution 3 with 2 colour buffers and 1 auxiliary buffer gives
  // "OpenWindow window 7 resolution 3 60Hz ARGB upper-left buffers 2 1".
  const bool standard = request.refresh == glide::Refresh::k60Hz && request.colorFormat == glide::ColorFormat::kArgb &&
                        request.origin == glide::Origin::kUpperLeft;
  calls.push_back("OpenWindow window " + std::to_string(request.window) + " resolution " +
                  std::to_string(request.resolution) + (standard ? " 60Hz ARGB upper-left" : " other") + " buffers " +
                  std::to_string(request.colorBuffers) + " " + std::to_string(request.auxBuffers));
  // The attempt is recorded even when windowOpens is false and the answer is 0.
  return windowOpens ? kContext : 0;
}

void RecordingGlideRuntime::SelectContext(glide::ContextHandle context) {
  calls.push_back("SelectContext " + std::to_string(context));
}

bool RecordingGlideRuntime::CloseWindow(glide::ContextHandle context) {
  calls.push_back("CloseWindow " + std::to_string(context));
  // Compares only with the handle that OpenWindow gives out. Whether a window is open is not
  // tracked, so a second close of kContext also answers true.
  return context == kContext;
}

void RecordingGlideRuntime::ClearBuffer(uint32_t color, uint8_t alpha, uint32_t depth) {
  // to_string promotes the 8-bit alpha to int, so it is printed as a number: color 0, alpha 255
  // and depth 0xFFFF give "ClearBuffer 0x00000000 alpha 255 depth 0x0000FFFF".
  calls.push_back("ClearBuffer " + Hex(color) + " alpha " + std::to_string(alpha) + " depth " + Hex(depth));
}

void RecordingGlideRuntime::SetTextureFilter(int unit, glide::TextureFilter minification,
                                             glide::TextureFilter magnification) {
  // Both directions have to be bilinear; a mixed pair is recorded as "other".
  const bool bilinear =
      minification == glide::TextureFilter::kBilinear && magnification == glide::TextureFilter::kBilinear;
  calls.push_back("SetTextureFilter " + std::to_string(unit) + (bilinear ? " bilinear" : " other"));
}

void RecordingGlideRuntime::SetTextureClamp(int unit, glide::TextureClamp s, glide::TextureClamp t) {
  // Likewise, wrapping in just one direction counts as "other".
  const bool wrap = s == glide::TextureClamp::kWrap && t == glide::TextureClamp::kWrap;
  calls.push_back("SetTextureClamp " + std::to_string(unit) + (wrap ? " wrap" : " other"));
}

void RecordingGlideRuntime::SetTextureCombine(int unit, const glide::TextureCombine& combine) {
  // All six fields must match, so one inverted output or a different factor is enough to record
  // "other".
  const bool localZero =
      combine.colorFunction == glide::CombineFunction::kLocal && combine.colorFactor == glide::CombineFactor::kZero &&
      combine.alphaFunction == glide::CombineFunction::kLocal && combine.alphaFactor == glide::CombineFactor::kZero &&
      !combine.invertColor && !combine.invertAlpha;
  calls.push_back("SetTextureCombine " + std::to_string(unit) + (localZero ? " local zero" : " other"));
}

void RecordingGlideRuntime::SetConstantColor(uint32_t color) { calls.push_back("SetConstantColor " + Hex(color)); }

void RecordingGlideRuntime::SetDepthBufferMode(glide::DepthBufferMode mode) {
  calls.push_back(mode == glide::DepthBufferMode::kWBuffer ? "SetDepthBufferMode W" : "SetDepthBufferMode other");
}

void RecordingGlideRuntime::SetDepthFunction(glide::DepthFunction function) {
  calls.push_back(function == glide::DepthFunction::kLess ? "SetDepthFunction less" : "SetDepthFunction other");
}

void RecordingGlideRuntime::SetAlphaBlend(const glide::AlphaBlend& blend) {
  // Starts from a std::string because adding two plain character pointers would not compile. The
  // order is colour source, colour destination, alpha source, alpha destination, as in
  // "SetAlphaBlend source alpha, one minus source alpha, one, zero".
  calls.push_back(std::string("SetAlphaBlend ") + BlendName(blend.colorSource) + ", " +
                  BlendName(blend.colorDestination) + ", " + BlendName(blend.alphaSource) + ", " +
                  BlendName(blend.alphaDestination));
}

std::optional<std::array<uint32_t, 2>> RecordingGlideRuntime::WDepthRange() {
  calls.push_back("WDepthRange");
  // The same constant range every time, so the optional is never empty and a caller's path for a
  // missing range is not exercised.
  return kWDepthRange;
}

void RecordingGlideRuntime::SetCoordinateSpace(glide::CoordinateSpace space) {
  calls.push_back(space == glide::CoordinateSpace::kWindow ? "SetCoordinateSpace window" : "SetCoordinateSpace other");
}

void RecordingGlideRuntime::SetVertexLayout(glide::VertexParameter parameter, int offset, bool enabled) {
  // The offset is recorded even when the parameter is switched off: ST0 at 24 gives
  // "SetVertexLayout ST0 24 on" or "SetVertexLayout ST0 24 off".
  calls.push_back(std::string("SetVertexLayout ") + ParameterName(parameter) + " " + std::to_string(offset) +
                  (enabled ? " on" : " off"));
}

}  // namespace display_config::test
