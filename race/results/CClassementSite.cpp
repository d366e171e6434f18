// CClassementSite: the points table, the time text, lookups and copies, and the table's part of the
// save files.
#include "race/results/CClassementSite.h"

#include <cstdio>

#include "race/detail/SaveCodec.h"

namespace {

// Points by number of boats (row n - 1) and place (column).
constexpr std::int32_t kPoints[CClassementSite::kMaxLines][CClassementSite::kMaxLines] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0, 0, 0}, {4, 2, 1, 0, 0, 0, 0, 0},
    {5, 3, 2, 1, 0, 0, 0, 0}, {6, 4, 3, 2, 1, 0, 0, 0}, {8, 5, 4, 3, 2, 1, 0, 0}, {10, 6, 5, 4, 3, 2, 1, 0},
};

// The smallest line a table's count can stand for: two empty texts and two numbers.
constexpr std::size_t kSmallestLine = 16;

}  // namespace

std::int32_t CClassementSite::Points(int boats, int place) {
  if (boats < 1 || boats > kMaxLines || place < 1 || place > boats) return 0;
  return kPoints[boats - 1][place - 1];
}

std::string CClassementSite::TimeText(std::uint32_t ms) {
  // Whole milliseconds: the digits a player reads are never a hundredth low.
  const unsigned minutes = ms / 60000u;
  const unsigned seconds = ms / 1000u % 60u;
  const unsigned hundredths = ms % 1000u / 10u;
  char text[32];
  std::snprintf(text, sizeof text, "%u'%02u\"%02u", minutes, seconds, hundredths);
  return text;
}

CClassementBateau* CClassementSite::AddLine() {
  if (GetCount() >= kMaxLines) return nullptr;
  return &m_lines.emplace_back();
}

const CClassementBateau* CClassementSite::FindBoat(const CBateau* boat) const {
  if (boat == nullptr) return nullptr;
  for (const CClassementBateau& line : m_lines) {
    if (line.GetBoat() == boat) return &line;
  }
  return nullptr;
}

void CClassementSite::CopyFrom(const CClassementSite& other) {
  m_laps = other.m_laps;
  m_lines.resize(other.m_lines.size());
  for (std::size_t i = 0; i < m_lines.size(); ++i) m_lines[i].CopyFrom(other.m_lines[i]);
}

void CClassementSite::AppendLines(std::vector<const CClassementBateau*>& list) const {
  for (const CClassementBateau& line : m_lines) list.push_back(&line);
}

void CClassementSite::Write(platform::ByteWriter& out) const {
  out.S32(GetCount());
  out.S32(m_laps);
  for (const CClassementBateau& line : m_lines) line.Write(out);
}

void CClassementSite::Read(platform::ByteReader& in) {
  const std::size_t count = race::detail::ReadCount(in, kSmallestLine, kMaxLines);
  m_laps = in.S32();
  m_lines.assign(count, CClassementBateau());
  for (CClassementBateau& line : m_lines) line.Read(in);
}
