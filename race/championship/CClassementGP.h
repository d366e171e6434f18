// CClassementGP: the record of one race of a championship: its grand prix settings, the round to
// sail next and the result table of every round sailed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "race/championship/CClassementGeneralBateau.h"
#include "race/results/CClassementSite.h"

class CGrandPrix;

// A value held by the championship. Round r's results are table r; table 0 stays empty, so a
// grand prix holds at most kMaxRounds rounds and the next round is at most kMaxRounds + 1.
class CClassementGP {
 public:
  static constexpr int kTables = CClassementSite::kMaxLines;
  static constexpr int kMaxRounds = kTables - 1;

  std::int32_t GetRounds() const { return m_rounds; }
  void SetRounds(std::int32_t rounds) { m_rounds = rounds; }
  std::int32_t GetNextRound() const { return m_nextRound; }
  std::int32_t GetLaps() const { return m_laps; }
  void SetLaps(std::int32_t laps) { m_laps = laps; }
  std::int32_t GetBoatCount() const { return m_boatCount; }
  void SetBoatCount(std::int32_t count) { m_boatCount = count; }
  std::int32_t GetBoatFlags() const { return m_flags; }
  void SetBoatFlags(std::int32_t flags) { m_flags = flags; }
  // Table t (0..kTables - 1).
  const CClassementSite& GetTable(int t) const { return m_tables[static_cast<std::size_t>(t)]; }

  // The grand prix's settings and current round become the record's, and a copy of the round's
  // results goes into the table of the round just sailed (the grand prix's current round - 1);
  // a round outside 1..kMaxRounds stores no table.
  void AddRace(const CClassementSite& results, const CGrandPrix& grandPrix);
  // The standings of the rounds sailed: one entry per name (compared exactly), its points summed
  // and one race counted per line, appended to the list in order of first appearance.
  void CollectStandings(std::vector<CClassementGeneralBateau>& list) const;

  // The record in the save files: next round R, laps, rounds, boat count, flags (i32 each), then
  // tables 0..R-1.
  void Write(platform::ByteWriter& out) const;
  // A record as Write stores it; a next round outside 1..kTables, a bad table or data too short
  // throws platform::ByteReadError (the record is then left half read).
  void Read(platform::ByteReader& in);

 private:
  std::int32_t m_rounds = 0;
  std::int32_t m_nextRound = 1;
  std::int32_t m_laps = 0;
  std::int32_t m_boatCount = 0;
  std::int32_t m_flags = 0;
  std::array<CClassementSite, kTables> m_tables;
};
