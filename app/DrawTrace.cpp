// DrawTrace: the frame's 2-D records, their inks and the written frames.
#include "app/DrawTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/detail/TestSwitches.h"
#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/textures/CTexRAM.h"
#include "frontend/detail/MenuDrawNotes.h"
#include "platform/log/Log.h"

namespace {

// Writes the 2-D drawing of a frame as text whenever the menus in it have changed. While installed
// as the draw recorder, the object collects quads and notes in drawing order; EndFrame takes them,
// compares the stretch from the first page note to the end-of-menus note with the one last
// written, and writes the whole frame if they differ. QuadLine formats each quad and adds the box
// of its visible texels, which WindowInk measures once per texture window and keeps in m_inks.
constexpr std::string_view kPageNote = "page ";
// What the menus draw after their pages (the pointer) and what the HUD draws after the menus change
// from frame to frame without changing the menus.
constexpr std::string_view kMenusEnd = frontend::detail::kMenusDrawnNote;

// The texture's file name without folder and extension, "-" for none.
std::string TextureTitle(const CTexRAM* texture) {
  if (texture == nullptr) return "-";
  std::string_view path = texture->GetFilePath();
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so nothing is cut.
  // "a/b.c.tga" becomes "b.c".
  path.remove_prefix(std::min(path.size(), path.find_last_of("/\\") + 1));
  path = path.substr(0, path.find_last_of('.'));
  return path.empty() ? "-" : std::string(path);
}

// The texels from..to (inclusive) that a window edge pair a..b covers on a side of `size`.
std::pair<int, int> TexelSpan(float a, float b, std::uint32_t size) {
  const float low = std::min(a, b) * static_cast<float>(size);
  const float high = std::max(a, b) * static_cast<float>(size);
  const int last = static_cast<int>(size) - 1;
  // The upper edge is exclusive, hence the - 1: 0.25..0.5 of 64 texels covers 16..31. Windows
  // reaching outside 0..1 are clamped to the border texels. The size must not be 0, which
  // WindowInk rules out beforehand.
  return {std::clamp(static_cast<int>(std::floor(low)), 0, last),
          std::clamp(static_cast<int>(std::ceil(high)) - 1, 0, last)};
}

}  // namespace

std::optional<std::filesystem::path> DrawTrace::FromEnvironment() {
  return app::detail::PathFromEnvironment("QUARNEL_DRAW_TRACE");
}

DrawTrace::DrawTrace(const std::filesystem::path& file) : m_out(file, std::ios::trunc) {
  if (!m_out) platform::Log("app", "the draw trace %s cannot be written", file.c_str());
  engine3d::InstallDrawRecorder(this);
}

DrawTrace::~DrawTrace() {
  // Another recorder installed in the meantime stays in place.
  if (engine3d::GetDrawRecorder() == this) engine3d::InstallDrawRecorder(nullptr);
}

// Textures compare by address and coordinates exactly, so the smallest movement makes a menu count
// as changed.
bool DrawTrace::Record::operator==(const Record& other) const {
  const engine3d::RecordedQuad& a = quad;
  const engine3d::RecordedQuad& b = other.quad;
  return note == other.note && a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
         a.texture == b.texture && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 &&
         a.colour == b.colour;
}

// The empty note is what marks a record as a quad in EndFrame. The texture is read only when the
// line is written, so it must live until the frame ends.
void DrawTrace::Quad(const engine3d::RecordedQuad& quad) { m_records.push_back({{}, quad}); }

void DrawTrace::Note(std::string_view note) { m_records.push_back({std::string(note), {}}); }

void DrawTrace::EndFrame(int frame) {
  // Emptying the buffer first keeps the early returns below from carrying records into the next
  // frame.
  const std::vector<Record> records = std::exchange(m_records, {});
  const auto page = std::find_if(records.begin(), records.end(),
                                 [](const Record& record) { return record.note.starts_with(kPageNote); });
  if (page == records.end()) return;
  const auto end = std::find_if(page, records.end(), [](const Record& record) { return record.note == kMenusEnd; });
  // Without an end note the comparison runs to the last record. A frame without a page returns
  // earlier and leaves m_lastMenus alone, so a menu reopened unchanged is not written again.
  if (std::equal(page, end, m_lastMenus.begin(), m_lastMenus.end())) return;
  m_lastMenus.assign(page, end);
  const CRenderVirtual* device = TheRenderDevice();
  m_out << "frame " << frame << " " << (device != nullptr ? device->GetWidth() : 0) << " "
        << (device != nullptr ? device->GetHeight() : 0) << "\n";
  for (const Record& record : records) m_out << (record.note.empty() ? QuadLine(record.quad) : "note " + record.note) << "\n";
  // endl flushes, so the finished frame is in the file even if the program stops abruptly.
  m_out << "end" << std::endl;
}

std::string DrawTrace::QuadLine(const engine3d::RecordedQuad& quad) {
  char line[320];
  int used = std::snprintf(line, sizeof line, "quad %s %.2f %.2f %.2f %.2f %.5f %.5f %.5f %.5f %d %d %d %d",
                           TextureTitle(quad.texture).c_str(), static_cast<double>(quad.left),
                           static_cast<double>(quad.top), static_cast<double>(quad.right),
                           static_cast<double>(quad.bottom), static_cast<double>(quad.u0),
                           static_cast<double>(quad.v0), static_cast<double>(quad.u1), static_cast<double>(quad.v1),
                           quad.colour[0], quad.colour[1], quad.colour[2], quad.colour[3]);
  const Ink ink = WindowInk(quad);
  // snprintf returns the length it needed, so a value of at least the buffer size means a cut
  // line. The closing 0 says that no ink box follows; 1 announces four screen coordinates.
  if (!ink || used < 0 || static_cast<std::size_t>(used) >= sizeof line) return std::string(line) + " 0";
  const float width = quad.right - quad.left;
  const float height = quad.bottom - quad.top;
  // A window read backwards is placed mirrored.
  const auto across = [&](float part) { return quad.left + width * (quad.u0 <= quad.u1 ? part : 1.0f - part); };
  const auto down = [&](float part) { return quad.top + height * (quad.v0 <= quad.v1 ? part : 1.0f - part); };
  const auto& [inkLeft, inkTop, inkRight, inkBottom] = *ink;
  // Mirroring swaps the edges, so min and max put them back in order: ink 0.25..0.5 of a quad from
  // 100 to 200 read backwards lands at 175 and 150, written as 150 then 175.
  std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " 1 %.2f %.2f %.2f %.2f",
                static_cast<double>(std::min(across(inkLeft), across(inkRight))),
                static_cast<double>(std::min(down(inkTop), down(inkBottom))),
                static_cast<double>(std::max(across(inkLeft), across(inkRight))),
                static_cast<double>(std::max(down(inkTop), down(inkBottom))));
  return line;
}

DrawTrace::Ink DrawTrace::WindowInk(const engine3d::RecordedQuad& quad) {
  if (quad.colour[3] == 0) return std::nullopt;
  const CTexRAM* texture = quad.texture;
  if (texture == nullptr || !texture->HasAlpha() || texture->GetWidth() == 0 || texture->GetHeight() == 0 ||
      quad.u0 == quad.u1 || quad.v0 == quad.v1) {
    // Without transparency to measure, or with an empty window, the whole quad counts as ink.
    return std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f};
  }
  char key[96];
  std::snprintf(key, sizeof key, " %.5f %.5f %.5f %.5f", static_cast<double>(quad.u0), static_cast<double>(quad.v0),
                static_cast<double>(quad.u1), static_cast<double>(quad.v1));
  // The new entry starts as nullopt, so a window found fully transparent is remembered too and not
  // scanned again. The quad's own alpha is tested before the lookup because it is not part of the
  // key.
  const auto [found, made] = m_inks.try_emplace(texture->GetFilePath() + key);
  if (!made) return found->second;
  const auto [fromX, toX] = TexelSpan(quad.u0, quad.u1, texture->GetWidth());
  const auto [fromY, toY] = TexelSpan(quad.v0, quad.v1, texture->GetHeight());
  // The box starts inside out, so the first visible texel sets all four sides, and right < left
  // afterwards means there was none.
  int left = toX + 1, top = toY + 1, right = fromX - 1, bottom = fromY - 1;
  for (int y = fromY; y <= toY; ++y) {
    for (int x = fromX; x <= toX; ++x) {
      std::uint8_t alpha = 0, red = 0, green = 0, blue = 0;
      if (!texture->GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), &alpha, &red, &green,
                             &blue) ||
          alpha == 0) {
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left) return found->second;
  // The texels' edges as parts of the window.
  const float windowLeft = std::min(quad.u0, quad.u1) * static_cast<float>(texture->GetWidth());
  const float windowTop = std::min(quad.v0, quad.v1) * static_cast<float>(texture->GetHeight());
  const float windowWidth = std::abs(quad.u1 - quad.u0) * static_cast<float>(texture->GetWidth());
  const float windowHeight = std::abs(quad.v1 - quad.v0) * static_cast<float>(texture->GetHeight());
  const auto part = [](float edge, float start, float span) { return std::clamp((edge - start) / span, 0.0f, 1.0f); };
  // The + 1 turns the last inclusive texel into its far edge. For a window of 32 texels starting
  // at 16, ink in texels 20..27 gives 4/32 = 0.125 and 12/32 = 0.375. The clamp in part covers
  // windows that begin or end inside a texel, since TexelSpan rounds outwards.
  found->second = std::array<float, 4>{part(static_cast<float>(left), windowLeft, windowWidth),
                                       part(static_cast<float>(top), windowTop, windowHeight),
                                       part(static_cast<float>(right + 1), windowLeft, windowWidth),
                                       part(static_cast<float>(bottom + 1), windowTop, windowHeight)};
  return found->second;
}
