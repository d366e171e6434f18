// CClassementGP: recording a round, the record's standings and its part of the save files.
#include "race/championship/CClassementGP.h"

#include <algorithm>

#include "race/championship/CGrandPrix.h"

void CClassementGP::AddRace(const CClassementSite& results, const CGrandPrix& grandPrix) {
  // Held within the tables because CollectStandings and Write use it as their loop bound over
  // them.
  m_nextRound = std::clamp(grandPrix.GetCurrentRound(), 1, kTables);
  m_laps = grandPrix.GetLaps();
  m_rounds = grandPrix.GetRounds();
  m_boatCount = grandPrix.GetBoatCount();
  m_flags = grandPrix.GetBoatFlags();
  // The grand prix has already moved on: at current round 3 the results belong to table 2. The
  // range check also keeps table 0 empty.
  const int sailed = grandPrix.GetCurrentRound() - 1;
  if (sailed >= 1 && sailed <= kMaxRounds) m_tables[static_cast<std::size_t>(sailed)].CopyFrom(results);
}

void CClassementGP::CollectStandings(std::vector<CClassementGeneralBateau>& list) const {
  std::vector<const CClassementBateau*> lines;
  // With next round 3 this reads tables 0, 1 and 2. The collected pointers refer to lines inside
  // this record and are used only within this call.
  for (int t = 0; t < m_nextRound; ++t) m_tables[static_cast<std::size_t>(t)].AppendLines(lines);
  for (const CClassementBateau* line : lines) {
    CClassementGeneralBateau::Merge(list, {.name = line->GetName(), .points = line->GetPoints(), .races = 1});
  }
}

void CClassementGP::Write(platform::ByteWriter& out) const {
  out.S32(m_nextRound);
  out.S32(m_laps);
  out.S32(m_rounds);
  out.S32(m_boatCount);
  out.S32(m_flags);
  // No table count is written, as Read derives it from the next round at the head of the record.
  for (int t = 0; t < m_nextRound; ++t) m_tables[static_cast<std::size_t>(t)].Write(out);
}

void CClassementGP::Read(platform::ByteReader& in) {
  const std::int32_t next = in.S32();
  // kTables itself is allowed: it is the next round once the last possible round, kMaxRounds, has
  // been sailed.
  if (next < 1 || next > kTables) throw platform::ByteReadError("next round beyond the tables");
  m_nextRound = next;
  m_laps = in.S32();
  m_rounds = in.S32();
  m_boatCount = in.S32();
  m_flags = in.S32();
  for (int t = 0; t < kTables; ++t) {
    CClassementSite& table = m_tables[static_cast<std::size_t>(t)];
    if (t < next) {
      table.Read(in);
    } else {
      // Clears tables the data does not cover, so reading into a used record leaves no earlier
      // results behind.
      table = CClassementSite();
    }
  }
}
