// CGrandPrix: set-up from a race record, the session's settings for a round, the next round.
#include "race/championship/CGrandPrix.h"

#include "race/CPartie.h"
#include "race/championship/CClassementGP.h"

void CGrandPrix::Init(const CClassementGP& record) {
  m_laps = record.GetLaps();
  m_rounds = record.GetRounds();
  m_currentRound = record.GetNextRound();
  m_boatCount = record.GetBoatCount();
  m_flags = record.GetBoatFlags();
  m_finished = false;
}

void CGrandPrix::Apply(CPartie& session) {
  session.SetCompositePath(m_path);
  session.SetLaps(m_laps);
  session.SetComputerBoatCount(m_boatCount);
  session.SetRaceFlags(static_cast<std::uint32_t>(m_flags));
  m_finished = false;
}

void CGrandPrix::NextRound() {
  ++m_currentRound;
  if (m_currentRound > m_rounds) m_finished = true;
}
