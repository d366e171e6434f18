// CClassementSite: the result table of one race: at most eight lines, the race's laps, the points
// table and the race time text; the session builds it (CPartie_results.cpp), championship records
// keep a copy per round and the save files store it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "race/results/CClassementBateau.h"

class CBateau;

// A value: lines 0..count-1 in the order they were added (the places first, then the boats out of
// the race). The race session keeps its laps setting in its own table.
class CClassementSite {
 public:
  static constexpr int kMaxLines = 8;

  // The points of a place among n boats: 10, 6, 5, 4, 3, 2, 1, 0 for 8 boats, down to 0 for a
  // single boat; 0 for a place beyond n or 8, and with more than 8 boats.
  static std::int32_t Points(int boats, int place);
  // A race time as the table shows it: minutes, an apostrophe, two digits of seconds, a
  // double-quote and two digits of hundredths (65432 ms is 1'05"43).
  static std::string TimeText(std::uint32_t ms);

  int GetCount() const { return static_cast<int>(m_lines.size()); }
  std::int32_t GetLaps() const { return m_laps; }
  void SetLaps(std::int32_t laps) { m_laps = laps; }
  // Line i (0-based, below the count).
  const CClassementBateau& GetLine(int i) const { return m_lines[static_cast<std::size_t>(i)]; }
  // A new empty line at the end; null when the table holds kMaxLines already.
  CClassementBateau* AddLine();
  // No lines; the laps stay.
  void Clear() { m_lines.clear(); }

  // The line of the boat, or null (also for a null boat).
  const CClassementBateau* FindBoat(const CBateau* boat) const;
  // Count, laps and the lines (without their boats).
  void CopyFrom(const CClassementSite& other);
  // The lines in order, appended to the list (borrowed from this table).
  void AppendLines(std::vector<const CClassementBateau*>& list) const;

  // The table in the save files: count K (i32), laps (i32), K lines.
  void Write(platform::ByteWriter& out) const;
  // A table as Write stores it, replacing this one; a count outside 0..8, a bad line or data too
  // short throws platform::ByteReadError (the table is then left half read).
  void Read(platform::ByteReader& in);

 private:
  std::int32_t m_laps = 0;
  std::vector<CClassementBateau> m_lines;
};
