// CSizableFont: measuring, wrapping and placing text, drawn at once or added to a view.
#include "frontend/CSizableFont.h"

#include <cmath>

#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/render/CRenderVirtual.h"
#include "frontend/CGestionVue.h"
#include "frontend/Cp1252.h"
#include "frontend/GridText.h"
#include "frontend/detail/VirtualScreen.h"
#include "frontend/detail/WordWrap.h"

namespace {

using frontend::detail::kPerVirtualX;
using frontend::detail::kVirtualHeight;
using frontend::detail::kVirtualWidth;

// Lines added to a view lie this many glyph heights apart; lines drawn at once one.
constexpr float kViewLinePitch = 1.1f;
constexpr float kDrawnLinePitch = 1.0f;

// A line's width summed one character at a time: the sum of (glyph width + spacing) over the
// characters that have a glyph, one spacing taken off again when the sum is above 0, in glyph
// boxes. MeasureLine and the wrap both sum through it, so a wrapped line is exactly as wide as
// MeasureLine finds it.
class FontLineMeasure : public frontend::detail::LineMeasure {
 public:
  // A null glyph table is allowed: every character then has width 0 and the line measures 0, so
  // callers need no check of their own. The pointer is borrowed; the font calling holds the table
  // for as long as the measure lives.
  FontLineMeasure(const CSizableFont::C256Char* glyphs, float spacing, float charWidth)
      : m_glyphs(glyphs), m_spacing(spacing), m_charWidth(charWidth) {}

  void Clear() override { m_sum = 0.0f; }
  void Add(char c) override {
    // A character without a glyph adds no spacing either, just as the drawing loops skip it
    // without moving the pen.
    const float width = GlyphWidth(c);
    if (width > 0.0f) m_sum += width + m_spacing;
  }
  float Width() const override {
    if (m_glyphs == nullptr) return 0.0f;
    float sum = m_sum;
    // The last glyph has no neighbour, so its spacing comes off. Widths 0.5 and 0.7 with spacing
    // -0.2 sum to 0.8, and taking off -0.2 gives 1.0 glyph boxes. The test keeps an empty line at
    // 0.
    if (sum > 0.0f) sum -= m_spacing;
    return sum * m_charWidth;
  }
  // A glyph that moves the pen back, or a negative glyph size, can narrow a line.
  bool NeverNarrows(char c) const override {
    const float width = GlyphWidth(c);
    // In grid mode a glyph adds 1.0 - 0.2 = 0.8, so the line can only grow. An infinite glyph box
    // is refused because an empty line's 0 times infinity is NaN, which compares with nothing.
    return !(width > 0.0f) || (width + m_spacing >= 0.0f && m_charWidth >= 0.0f && std::isfinite(m_charWidth));
  }

 private:
  float GlyphWidth(char c) const {
    // The cast matters where char is signed: a byte above 127 would otherwise index before the
    // table.
    return m_glyphs != nullptr ? m_glyphs->glyphs[static_cast<unsigned char>(c)].width : 0.0f;
  }

  const CSizableFont::C256Char* m_glyphs;
  float m_spacing;
  float m_charWidth;
  float m_sum = 0.0f;
};

// The text up to its first NUL.
std::string_view ToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

float CSizableFont::MeasureLine(std::string_view text) const {
  FontLineMeasure measure(m_glyphs.get(), m_spacing, m_charWidth);
  for (const char c : text) measure.Add(c);
  return measure.Width();
}

int CSizableFont::WrapLine(std::string& text, float maxWidth) const {
  FontLineMeasure measure(m_glyphs.get(), m_spacing, m_charWidth);
  // The text is rewritten in place with line feeds at the breaks; LayOutBox splits it at these and
  // adds up the returned counts.
  return frontend::detail::WrapParagraph(text, maxWidth, measure);
}

void CSizableFont::DrawLine(CRenderVirtual& device, float x, float y, std::string_view text, bool upperCase) const {
  if (!m_glyphs) return;
  const std::string line = upperCase ? frontend::UpperCopy(ToNul(text)) : std::string(ToNul(text));
  if (!device.SetShadeMode(CRenderVirtual::kShadeTextured) || !device.BindTexture(m_texture.Get())) return;
  const auto screenWidth = static_cast<float>(device.GetWidth());
  const auto screenHeight = static_cast<float>(device.GetHeight());
  // The metrics are fractions of the screen, so the glyph box follows the device size: a width of
  // 0.02 is 32 pixels on a device 1600 wide.
  const float boxWidth = screenWidth * m_charWidth;
  const float boxHeight = screenHeight * m_charHeight;
  float pen = screenWidth * x * kPerVirtualX;
  const float top = screenHeight * y / kVirtualHeight;
  for (const char c : line) {
    const Glyph& glyph = m_glyphs->glyphs[static_cast<unsigned char>(c)];
    if (!(glyph.width > 0.0f)) continue;
    CVertex2D quad[2];
    // The quad shows the whole cell window, so it starts left of the pen by the blank columns
    // before the ink. With a 32-pixel box, offset 0.25 and the pen at 100, it spans 92 to 124 and
    // the ink begins at about 100.
    quad[0] = CVertex2D{pen - boxWidth * glyph.offset, top, glyph.u, glyph.v};
    quad[1] = CVertex2D{quad[0].x + boxWidth, top + boxHeight, glyph.u + m_cellU, glyph.v + m_cellV};
    using frontend::detail::ColourByte;
    device.DrawQuad2D(quad, ColourByte(m_colour[0]), ColourByte(m_colour[1]), ColourByte(m_colour[2]),
                      ColourByte(m_colour[3]));
    // The pen moves by the ink's width, not the box: width 0.5 and spacing 0.1 advance a 32-pixel
    // box by 19.2, so neighbouring quads may overlap.
    pen += boxWidth * (m_spacing + glyph.width);
  }
}

void CSizableFont::DrawTextBox(CRenderVirtual& device, float x, float y, float w, float h, std::string_view text,
                               int hAlign, float marginX, int vAlign, float marginY) const {
  // The layout works in view units, so the box and margins are converted going in and each line's
  // corner is converted back for DrawLine.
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
    // x is this call's own copy and serves as the pen, advancing as in DrawLine but in view units.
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
  // The margin narrows the wrap on both sides under every alignment, although a centred line's
  // position ignores it.
  const float maxWidth = w - 2.0f * marginX;
  std::vector<std::string> lines;
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // A copy, since WrapLine edits its argument.
    std::string paragraph(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    count += WrapLine(paragraph, maxWidth);
    for (std::size_t from = 0;;) {
      const std::size_t cut = paragraph.find('\n', from);
      // An empty paragraph still yields one empty line, so "A", two line feeds and "B" take three
      // lines, and a final line feed adds an empty last one.
      lines.push_back(paragraph.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const float textHeight = static_cast<float>(count) * m_charHeight;
  // Two lines of height 0.05 centred in a box of height 0.4 start 0.15 below its top. Text taller
  // than the box is not cut: centred, it spills over both edges.
  float top = vAlign == kAlignStart    ? y + marginY
              : vAlign == kAlignCentre ? y + (h - textHeight) / 2.0f
                                       : y + h - textHeight - marginY;
  for (std::string& line : lines) {
    // Measured before the string is moved into the result below.
    const float width = MeasureLine(line);
    const float left = hAlign == kAlignStart    ? x + marginX
                       : hAlign == kAlignCentre ? x + (w - width) / 2.0f
                                                : x + w - width - marginX;
    placed.push_back(PlacedLine{std::move(line), left, top});
    top += pitch * m_charHeight;
  }
  return placed;
}
