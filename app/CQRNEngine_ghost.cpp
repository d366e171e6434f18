// CQRNEngine: the time trial's ghost: recording the player's run, replaying the best run onto the
// ghost boat, and keeping the best time when a run beats it.
#include <cstdio>
#include <system_error>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "app/detail/RaceSite.h"
#include "engine3d/scene/CRepere.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "simulation/boat/CBateau.h"

namespace {

// Lies in the same folder as the best runs, so SaveBestRun can turn it into one by renaming it.
constexpr char kCurrentRecording[] = "Current.RCD";
constexpr char kBestRunSuffix[] = "Record.RCD";
// Where the ghost waits, out of sight, until the player's run starts.
const framework::CVect3 kGhostParking{-100.0f, -1000.0f, -100.0f};
// The best-time messages and their sound.
constexpr char kNewBestTime[] = "NEWBESTTIME";
constexpr char kNoNewBestTime[] = "NONEWBESTTIME";
constexpr char kNoBestTimeText[] = "NOBESTTIME";
constexpr char kVictorySound[] = "Victory";
constexpr std::uint32_t kBestTimePriority = 5;
constexpr std::uint32_t kBestTimeDuration = 30000;
constexpr std::uint32_t kHold = 1000;
constexpr std::int32_t kEveryCategory = -1;
// The time trial's menu item that shows the best time.
constexpr std::string_view kTrainingPage = "Entrainement";
constexpr std::string_view kBestTimeItem = "BATEAU1";
constexpr int kBestTimeItemOccurrence = 3;

// "BESTTIME | mm:ss:hh" of a time in ms.
std::string BestTimeText(float ms) {
  // Each part is cut, not rounded: 83456 ms gives 1 minute, a rest of 23456 ms, then 23 seconds
  // and 45 hundredths, shown as 01:23:45.
  const int minutes = static_cast<int>(ms * 0.000016666667f);
  const float rest = ms - static_cast<float>(minutes) * 60000.0f;
  const int seconds = static_cast<int>(rest * 0.001f);
  const int hundredths = static_cast<int>((rest - static_cast<float>(seconds) * 1000.0f) * 0.1f);
  char text[40];
  std::snprintf(text, sizeof text, "BESTTIME | %02d:%02d:%02d", minutes, seconds, hundredths);
  return text;
}

}  // namespace

// Without an archive the path is empty, and file names appended to it are relative to the working
// directory.
std::filesystem::path CQRNEngine::GetRecordingFolder() const {
  return m_archive ? std::filesystem::path(m_archive->GetDefaultBaseFolder()) : std::filesystem::path();
}

// A non-null result also promises that m_ghostBoat is set, which UpdateGhost relies on when it
// uses the boat unchecked.
CPartie* CQRNEngine::GetTimeTrialSession() const {
  CPartie* session = GetSession();
  return session != nullptr && session->GetGameType() == CPartie::kTimeTrial && m_ghostBoat != nullptr ? session
                                                                                                       : nullptr;
}

// Built from the same key as the best time's entry in SaveBestRun, so a ghost and its time belong
// to the same flags and course path.
std::filesystem::path CQRNEngine::GetBestRunFile(const CPartie& session) const {
  return GetRecordingFolder() /
         (app::detail::BestTimeKey(session.GetRaceFlags(), session.GetCompositePath()) + kBestRunSuffix);
}

void CQRNEngine::UpdateGhost() {
  CPartie* session = GetTimeTrialSession();
  if (session == nullptr) return;
  if (race::RaceIndicators* indicators = session->GetIndicators()) indicators->AnimateGhostColours(m_ghostBoat);
  const CISAFDataCache* run = PlayerRulesCache(*session);
  // Until the player has started correctly the ghost is put back at its parking place in each
  // frame, and neither recording nor playback is touched.
  if (run == nullptr || !run->IsStartedCorrectly()) {
    if (CRepere* frame = m_ghostBoat->GetBoatFrame()) frame->SetPosition(kGhostParking, framework::kParentFrame, true);
    return;
  }
  // The frame that opens the recording takes no sample; the first one comes in the next frame.
  if (m_demo.IsRecording()) {
    m_demo.RecordSample();
  } else {
    m_demo.StartRecording(GetRecordingFolder() / kCurrentRecording, session->GetPlayerBoat(), session->GetSiteName());
  }
  // Stepping comes before starting, so a playback opened in this frame takes its first step in the
  // next, in time with the recording's first sample.
  if (m_demo.IsPlaying()) m_demo.PlaybackStep();
  if (!m_demo.IsPlaying()) m_demo.StartPlayback(GetBestRunFile(*session), m_ghostBoat);
  if (run->IsFinishComplete()) {
    JudgeCompletedRun(*session);
  } else {
    // An unfinished run clears the mark, so that its finish will be judged.
    m_runJudged = false;
  }
}

void CQRNEngine::JudgeCompletedRun(CPartie& session) {
  // The recording has to be closed before SaveBestRun renames its file. m_runJudged then limits
  // the verdict to one per run, although UpdateGhost calls this in each frame after the finish.
  m_demo.Close();
  if (m_runJudged) return;
  m_runJudged = true;
  // An equal time does not count as better. m_currentTime comes from DrawRaceTimers, which no
  // longer updates it once the finish is complete. If the save fails, the player gets the message
  // for no new best time.
  if (m_bestTime > m_currentTime && SaveBestRun(session)) return;
  PostBestTimeMessage(kNoNewBestTime, kNoBestTimeText);
}

bool CQRNEngine::SaveBestRun(CPartie& session) {
  std::error_code error;
  // Renamed over the old best run in one step: either ghost survives a failure whole.
  std::filesystem::rename(GetRecordingFolder() / kCurrentRecording, GetBestRunFile(session), error);
  if (error) {
    platform::Log("ghost", "the run cannot become the best run: %s", error.message().c_str());
    return false;
  }
  // Set only after the rename has worked, so the time in memory does not run ahead of the ghost on
  // disk.
  m_bestTime = m_currentTime;
  const std::string key = app::detail::BestTimeKey(session.GetRaceFlags(), session.GetCompositePath());
  const std::filesystem::path file = std::filesystem::path(GetStartFolder()) / kBestTimeFile;
  // The time is stored in whole milliseconds, so 83456.7 is written as 83456. A failed write is
  // only logged: the new time still counts in memory and the function returns true.
  if (!platform::ini::WriteProfileString(file, kBestTimeSection, key,
                                         std::to_string(static_cast<std::int32_t>(m_bestTime)))) {
    platform::Log("ghost", "the best time cannot be written to %s", file.string().c_str());
  }
  PostBestTimeMessage(kNewBestTime, BestTimeText(m_bestTime));
  PlaySoundByName(kVictorySound, false, false);
  // The menu item is refreshed last, when both m_bestTime and the file have been dealt with.
  if (const CMenuManager* menu = m_menuManager)
    menu->RefreshItem(kTrainingPage, kBestTimeItem, kBestTimeItemOccurrence);
  return true;
}

void CQRNEngine::PostBestTimeMessage(const char* id, std::string secondText) {
  PostContextMessage(kBestTimePriority, id, secondText, MsgColourWhite, MsgSizeWide, kEveryCategory, kBestTimeDuration,
                     kHold, true, false);
}
