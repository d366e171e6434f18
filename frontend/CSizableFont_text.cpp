// CSizableFont: measuring, wrapping and placing text, drawn at once or added to a view.
#include "frontend/CSizableFont.h"

#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/render/CRenderVirtual.h"
#include "frontend/CGestionVue.h"
#include "frontend/Cp1252.h"
#include "frontend/GridText.h"
#include "frontend/detail/VirtualScreen.h"

namespace {

using frontend::detail::kPerVirtualX;
using frontend::detail::kVirtualHeight;
using frontend::detail::kVirtualWidth;

// Lines added to a view lie this many glyph heights apart; lines drawn at once one.
constexpr float kViewLinePitch = 1.1f;
constexpr float kDrawnLinePitch = 1.0f;

std::size_t LeadingSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? text.size() : first;
}

std::size_t TrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : text.size() - 1 - last;
}

// The text up to its first NUL.
std::string_view ToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

float CSizableFont::MeasureLine(std::string_view text) const {
  if (!m_glyphs) return 0.0f;
  float sum = 0.0f;
  for (const char c : text) {
    const Glyph& glyph = m_glyphs->glyphs[static_cast<unsigned char>(c)];
    if (glyph.width > 0.0f) sum += glyph.width + m_spacing;
  }
  if (sum > 0.0f) sum -= m_spacing;
  return sum * m_charWidth;
}

int CSizableFont::WrapLine(std::string& text, float maxWidth) const {
  const std::size_t lead = LeadingSpaces(text);
  const std::size_t trail = TrailingSpaces(text);
  std::string body = text.substr(lead, text.size() - lead - trail);
  std::string wrapped;
  int lines = 1;
  // Each pass breaks the first line off the body; what follows the break is wrapped the same way,
  // keeping its own leading spaces.
  while (MeasureLine(body) > maxWidth) {
    const std::size_t first = body.find(' ');
    if (first == std::string::npos) break;
    std::size_t breakAt = first;
    if (MeasureLine(std::string_view(body).substr(0, first)) < maxWidth) {
      for (std::size_t next = body.find(' ', breakAt + 1);
           next != std::string::npos && MeasureLine(std::string_view(body).substr(0, next)) < maxWidth;
           next = body.find(' ', breakAt + 1)) {
        breakAt = next;
      }
    }
    std::string rest = body.substr(breakAt + 1);
    const std::size_t restLead = LeadingSpaces(rest);
    wrapped.append(body, 0, breakAt).append(1, '\n').append(rest, 0, restLead);
    body = rest.substr(restLead);
    ++lines;
  }
  text = std::string(lead, ' ') + wrapped + body + std::string(trail, ' ');
  return lines;
}

void CSizableFont::DrawLine(CRenderVirtual& device, float x, float y, std::string_view text, bool upperCase) const {
  if (!m_glyphs) return;
  const std::string line = upperCase ? frontend::UpperCopy(ToNul(text)) : std::string(ToNul(text));
  if (!device.SetShadeMode(CRenderVirtual::kShadeTextured) || !device.BindTexture(m_texture.Get())) return;
  const auto screenWidth = static_cast<float>(device.GetWidth());
  const auto screenHeight = static_cast<float>(device.GetHeight());
  const float boxWidth = screenWidth * m_charWidth;
  const float boxHeight = screenHeight * m_charHeight;
  float pen = screenWidth * x * kPerVirtualX;
  const float top = screenHeight * y / kVirtualHeight;
  for (const char c : line) {
    const Glyph& glyph = m_glyphs->glyphs[static_cast<unsigned char>(c)];
    if (!(glyph.width > 0.0f)) continue;
    CVertex2D quad[2];
    quad[0] = CVertex2D{pen - boxWidth * glyph.offset, top, glyph.u, glyph.v};
    quad[1] = CVertex2D{quad[0].x + boxWidth, top + boxHeight, glyph.u + m_cellU, glyph.v + m_cellV};
    using frontend::detail::ColourByte;
    device.DrawQuad2D(quad, ColourByte(m_colour[0]), ColourByte(m_colour[1]), ColourByte(m_colour[2]),
                      ColourByte(m_colour[3]));
    pen += boxWidth * (m_spacing + glyph.width);
  }
}

void CSizableFont::DrawTextBox(CRenderVirtual& device, float x, float y, float w, float h, std::string_view text,
                               int hAlign, float marginX, int vAlign, float marginY) const {
  const std::vector<PlacedLine> lines =
      LayOutBox(x * kPerVirtualX, y / kVirtualHeight, w * kPerVirtualX, h / kVirtualHeight, text, hAlign,
                marginX * kPerVirtualX, vAlign, marginY / kVirtualHeight, kDrawnLinePitch);
  for (const PlacedLine& line : lines) {
    DrawLine(device, line.left * kVirtualWidth, line.top * kVirtualHeight, line.text, true);
  }
}

void CSizableFont::AddLineToView(CGestionVue& view, float x, float y, std::string_view text) const {
  if (!m_glyphs) return;
  for (const char c : text) {
    if (c == '\0' || c == '\n') break;
    const Glyph& glyph = m_glyphs->glyphs[static_cast<unsigned char>(c)];
    if (!(glyph.width > 0.0f)) continue;
    view.AddTexturedRect(m_texture.Get(), x - glyph.offset * m_charWidth, y, m_charWidth, m_charHeight, glyph.u,
                         glyph.v, glyph.u + m_cellU, glyph.v + m_cellV, m_colour[0], m_colour[1], m_colour[2],
                         m_colour[3], 0.0f, 0.0f, 0.0f, 1.0f);
    x += (m_spacing + glyph.width) * m_charWidth;
  }
}

void CSizableFont::AddTextBoxToView(CGestionVue& view, float x, float y, float w, float h, std::string_view text,
                                    int hAlign, float marginX, int vAlign, float marginY) const {
  for (const PlacedLine& line : LayOutBox(x, y, w, h, text, hAlign, marginX, vAlign, marginY, kViewLinePitch)) {
    AddLineToView(view, line.left, line.top, line.text);
  }
}

std::vector<CSizableFont::PlacedLine> CSizableFont::LayOutBox(float x, float y, float w, float h, std::string_view text,
                                                              int hAlign, float marginX, int vAlign, float marginY,
                                                              float pitch) const {
  std::vector<PlacedLine> placed;
  if (!m_glyphs || text.empty()) return placed;
  const float maxWidth = w - 2.0f * marginX;
  std::vector<std::string> lines;
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string paragraph(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    count += WrapLine(paragraph, maxWidth);
    for (std::size_t from = 0;;) {
      const std::size_t cut = paragraph.find('\n', from);
      lines.push_back(paragraph.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const float textHeight = static_cast<float>(count) * m_charHeight;
  float top = vAlign == kAlignStart    ? y + marginY
              : vAlign == kAlignCentre ? y + (h - textHeight) / 2.0f
                                       : y + h - textHeight - marginY;
  for (std::string& line : lines) {
    const float width = MeasureLine(line);
    const float left = hAlign == kAlignStart    ? x + marginX
                       : hAlign == kAlignCentre ? x + (w - width) / 2.0f
                                                : x + w - width - marginX;
    placed.push_back(PlacedLine{std::move(line), left, top});
    top += pitch * m_charHeight;
  }
  return placed;
}
