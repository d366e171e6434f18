// CGrandPrix: the grand prix being played: the race composite sailed in every round, its rounds,
// laps, boats and level, and the round that comes next.
#pragma once

#include <cstdint>
#include <string>

class CClassementGP;
class CPartie;

// Owned by the championship; set up from a race record before every round and advanced once the
// round is recorded.
class CGrandPrix {
 public:
  // The record's laps, rounds, boat count, flags and next round as the current round; not
  // finished.
  void Init(const CClassementGP& record);
  void SetPath(const std::string& path) { m_path = path; }
  // The session takes the composite path, laps, computer-steered boat count and flags; not
  // finished.
  void Apply(CPartie& session);
  // The next round; finished once it passes the rounds.
  void NextRound();

  std::int32_t GetRounds() const { return m_rounds; }
  std::int32_t GetLaps() const { return m_laps; }
  std::int32_t GetBoatFlags() const { return m_flags; }
  std::int32_t GetCurrentRound() const { return m_currentRound; }
  std::int32_t GetBoatCount() const { return m_boatCount; }
  const std::string& GetPath() const { return m_path; }
  bool IsFinished() const { return m_finished; }

 private:
  std::int32_t m_rounds = 0;
  std::int32_t m_laps = 0;
  std::int32_t m_flags = 0;
  std::int32_t m_currentRound = 1;
  std::string m_path;
  bool m_finished = true;
  std::int32_t m_boatCount = 0;
};
