// CContextInfo: the race messages of each frame, read from the player's racing-rules record and
// every other boat's: penalties, the distance to the start line, exclusions, marks, positions,
// finishes and the pause. Each is posted again in every frame in which its condition holds.
#include <cmath>
#include <string>

#include "frontend/CContextInfo.h"
#include "frontend/FrontendLinks.h"
#include "network/CDPlayEngine.h"
#include "race/CPartie.h"
#include "race/rules/CISAFPenalty.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

namespace {

// All bits set, so a message with it passes any display mask that isn't zero.
constexpr std::int32_t kEveryCategory = -1;
// Bit 0 alone: display mask 3 lets these messages through (3 & 1 = 1), mask 2 drops them (2 & 1 =
// 0).
constexpr std::int32_t kGuidance = 1;
constexpr std::uint32_t kHold = 1000;
constexpr bool kResolve = true;
constexpr std::uint32_t kShort = 2000;
constexpr std::uint32_t kNormal = 3000;
constexpr std::uint32_t kLong = 5000;
constexpr MsgSize kPauseSize{55.0f, 65.0f, 0.1f};
// The penalty reminders: the time left (ms) in which they show, and the start-line reminder's
// rhythm.
constexpr std::uint32_t kLastMinute = 60000;
// With kLastMinute this bounds a window of one second: the reminder is posted while more than
// 59000 and less than 60000 ms are left.
constexpr std::uint32_t kSixtySeconds = 59000;
constexpr std::uint32_t kThirtySecondsFrom = 29000;
constexpr std::uint32_t kThirtySecondsTo = 30000;
constexpr std::uint32_t kLineReminderPeriod = 20000;
constexpr std::uint32_t kLineReminderShown = 19000;
// The sprites of each penalty kind start here; each kind has three.
constexpr std::uint32_t kTurnIcons = CContextInfo::kFirstPenaltyIcon;
// The three kinds fill sprites 8-10, 11-13 and 14-16, right up to kFirstLengthIcon at 17; a change
// to the slots per kind must move all of these together.
constexpr std::uint32_t kTwoTurnsIcons = CContextInfo::kFirstPenaltyIcon + 3;
constexpr std::uint32_t kLineIcons = CContextInfo::kFirstPenaltyIcon + 6;
constexpr std::uint32_t kIconsPerKind = 3;
constexpr std::uint32_t kPenaltyIcons = 9;
// A broach under spinnaker this far off course (radians) is told.
constexpr float kBroachYaw = 0.006f;
constexpr std::uint16_t kLevelBits = 0xF0;
constexpr int kFleetPlayersToStart = 3;

// Both texts are looked up in the language table, and optional is false, so the message setting
// never drops a message posted from here.
void Post(std::uint32_t priority, const std::string& text1, const std::string& text2, const MsgColour& colour,
          const MsgSize& size, std::int32_t categories, std::uint32_t duration = kNormal) {
  PostContextMessage(priority, text1, text2, colour, size, categories, duration, kHold, kResolve, false);
}

// The place's text key: first, second, third or any other; for another boat at a mark with "_CONC".
std::string PlaceKey(int place, bool opponent) {
  // Place 2 gives "_ND_", or "_CONC_ND_" for an opponent. Any place outside 1 to 3, zero included,
  // falls to "EME2_".
  const char* suffix = place == 1 ? "ER_" : place == 2 ? "ND_" : place == 3 ? "EME_" : "EME2_";
  return std::string(opponent ? "_CONC_" : "_") + suffix;
}

SessionRole NetworkRole() {
  const CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr ? network->GetSessionRole() : SessionRole::kNone;
}

// Any kind other than two turns reads as 360, so callers keep start-line penalties away from it.
const char* TurnsText(int kind) { return kind == CISAFPenalty::kTwoTurns ? "720" : "360"; }

}  // namespace

// The order of the steps matters because of m_showResults. PostPlayerExclusion may set it, the
// off-line test then reads it together with what the previous frame's boat events left, and
// PostBoatEvents resets it before collecting this frame's events for the last test.
bool CContextInfo::Update() {
  CPartie* session = frontend::Session();
  CBateau* player = session != nullptr ? session->GetPlayerBoat() : nullptr;
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  CISAFDataCache* record = rules != nullptr && player != nullptr ? rules->FindBoatCache(player) : nullptr;
  // Every penalty icon is hidden first and PostPlayerPenalties shows those still due, so a penalty
  // that has gone loses its icon without being tracked.
  for (std::uint32_t i = 0; i < kPenaltyIcons; ++i) SetIcon(kFirstPenaltyIcon + i, false);
  if (record == nullptr) {
    // No race (the menus after one): its start distance leaves with it.
    for (std::uint32_t i = 0; i < kLengthIcons; ++i) SetIcon(kFirstLengthIcon + i, false);
    return false;
  }
  PostPlayerPenalties(*session, *record);
  ShowStartDistance(*record);
  PostPlayerExclusion(*record);
  PostCourseMessages(*session, *record);
  PostHostStart(*session);
  // Off line the ranking waits for the player: another boat's finish or exclusion opens nothing
  // while the player still sails.
  const bool playerDone = record->GetFinishState() == CISAFDataCache::kFinished || record->IsOut();
  if (m_showResults && NetworkRole() == SessionRole::kNone && session->GetGameType() != CPartie::kTimeTrial &&
      playerDone) {
    ShowRanking();
  }
  PostBoatEvents(*session, *player, *record);
  if (record->IsFinishComplete() && m_showResults) ShowRanking();
  // Ten milliseconds are enough because the message is posted again in each paused frame. Priority
  // 4 puts it ahead of every other message posted here.
  if (session->IsPaused()) Post(4, "PAUSE", "", MsgColourRed, kPauseSize, kEveryCategory, 10);
  return true;
}

// Two penalties of the list matter most: the first drives the countdown reminders, and the last
// supplies the announcement. The loop prepares that announcement in every frame, but it is posted
// only when the count has risen.
void CContextInfo::PostPlayerPenalties(CPartie& session, CISAFDataCache& record) {
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  const bool matchRace = rules->IsMatchRace();
  const std::string recross = matchRace ? "REPASSEZ_LA_LIGNE" : "PAR_L_EXTERIEUR";
  const auto now = static_cast<std::uint32_t>(m_clock.GameTime);
  const int count = record.CountPenalties();
  std::array<std::array<std::string, 2>, 2> announce;
  for (int i = 0; i < count; ++i) {
    const CISAFPenalty* penalty = record.GetPenalty(i);
    if (i == 0) {
      const std::uint32_t since = now - penalty->given;
      // The values are unsigned, so past the limit the subtraction would wrap to a huge number;
      // zero is used instead. With a limit of 180000, say, 120500 ms gone leaves 59500 (the
      // 60-second text) and 150500 leaves 29500 (the 30-second text).
      const std::uint32_t left = since < penalty->timeLimit ? penalty->timeLimit - since : 0;
      // An expired penalty has left == 0, which alone would pass as the last minute; the first
      // test keeps it out.
      if (since < penalty->timeLimit && left < kLastMinute) {
        if (left > kSixtySeconds) {
          Post(16, "60_SECONDES_TO_RESOLVE_PENALTY!", "", MsgColourRed, MsgSizeNormal, kEveryCategory, kShort);
        } else if (left > kThirtySecondsFrom && left < kThirtySecondsTo) {
          Post(16, "30_SECONDES_TO_RESOLVE_PENALTY", "", MsgColourRed, MsgSizeNormal, kEveryCategory, kShort);
        }
        if (penalty->IsTurnPenalty()) {
          Post(17, "EXECUTE_PENALTY", TurnsText(penalty->kind), MsgColourRed, MsgSizeNormal, kEveryCategory, kShort);
        }
      }
      // Independent of the time limit: the reminder comes in the last second of every 20. At 39500
      // ms the remainder is 19500 and it is posted; at 40000 the remainder is 0 and it stops.
      if (penalty->kind == CISAFPenalty::kStartLine && since % kLineReminderPeriod >= kLineReminderShown) {
        Post(16, recross, "", MsgColourRed, MsgSizeNormal, kEveryCategory, kShort);
      }
    }
    const std::uint32_t first = penalty->kind == CISAFPenalty::kOneTurn    ? kTurnIcons
                                : penalty->kind == CISAFPenalty::kTwoTurns ? kTwoTurnsIcons
                                                                           : kLineIcons;
    // The slot is the penalty's place in the whole list, not among its own kind: a one-turn
    // penalty followed by a start-line one lights icons 8 and 15. A fourth penalty or later has no
    // icon, as its index would run into the next kind's sprites.
    if (static_cast<std::uint32_t>(i) < kIconsPerKind) {
      const std::uint32_t icon = first + static_cast<std::uint32_t>(i);
      SetIcon(icon, true);
      // Used for both green and blue: zero tints the icon red while the penalty is being turned,
      // 255 leaves it white.
      const float blue = penalty->turning ? 0.0f : 255.0f;
      SetSpriteColour(255.0f, blue, blue, 255.0f, icon);
    }
    // Only the last penalty in the list goes on to build the announcement.
    if (i != count - 1) continue;
    if (penalty->kind == CISAFPenalty::kStartLine) {
      announce = {{{"PENALITE_!", "MAUVAIS_DEPART_!"}, {recross, ""}}};
      continue;
    }
    const std::string turns = penalty->kind == CISAFPenalty::kTwoTurns ? "PENALITE_720_!" : "PENALITE_360_!";
    // Only with none of these bits set does the second line explain how to take the penalty;
    // otherwise it stays empty and is skipped when posting.
    const bool intermediate = (session.GetRaceFlags() & kLevelBits) == 0;
    const std::string how = intermediate ? "MSG_TAKE_PENALTY" : "";
    announce = {{{turns, ""}, {how, ""}}};
    // A collision replaces the plain announcement: the cause comes first, with the turns as its
    // second text. Before the start of a match race the second line says to resolve it after the
    // start instead of how to do so.
    if (record.HadCollisionPenalty() && record.GetPenalisedCollisions() != 0) {
      const CParcours* course = CParcours::GetCurrent();
      const bool beforeMatchStart = matchRace && course != nullptr && !course->IsStarted();
      announce = {{{"FIRST_COLLISION", turns},
                   beforeMatchStart
                       ? std::array<std::string, 2>{"RESOLVE_PENALTY_AFTER_START", "RESOLVE_PENALTY_AFTER_START2"}
                       : std::array<std::string, 2>{how, ""}}};
    }
  }
  // The starting value -1 keeps penalties already present in the first frame from being announced
  // as new.
  if (m_lastPenaltyCount >= 0 && count > m_lastPenaltyCount) {
    std::uint32_t priority = 16;
    for (const std::array<std::string, 2>& line : announce) {
      // A line without text (the way to take a penalty at the other levels) is not shown.
      if (!line[0].empty() || !line[1].empty()) {
        Post(priority, line[0], line[1], MsgColourRed, MsgSizeNormal, kEveryCategory);
      }
      // The two lines get priorities 16 and 17, so the penalty itself ranks ahead of the advice on
      // it.
      ++priority;
    }
  }
  // Stored when the count falls too: going from 2 to 1 and back to 2 announces the new penalty.
  m_lastPenaltyCount = count;
}

void CContextInfo::ShowStartDistance(CISAFDataCache& record) {
  // Returning before the icons are hidden leaves them as they were while the boat isn't racing.
  if (!record.IsRacing()) return;
  for (std::uint32_t i = 0; i < kLengthIcons; ++i) SetIcon(kFirstLengthIcon + i, false);
  if (record.IsStartedCorrectly()) return;
  const float distance = record.GetStartLineDistance();
  const float length = CISAFRuleManager::Instance()->GetReferenceLength();
  // A distance of exactly -1 means there is none to show. The negated comparison rejects a zero
  // length before the division, and a NaN as well.
  if (distance == -1.0f || !(length > 0.0f)) return;
  // Rounded up to whole lengths: 25 over a length of 10 gives 3, icon 20. Anything above 5 lengths
  // rounds to 6 or more and shows no icon.
  const float lengths = std::ceil(distance / length);
  if (lengths >= 0.0f && lengths < static_cast<float>(kLengthIcons)) {
    SetIcon(kFirstLengthIcon + static_cast<std::uint32_t>(lengths), true);
  }
}

void CContextInfo::PostPlayerExclusion(CISAFDataCache& record) {
  if (!record.HasOutChanged()) return;
  // Clearing the flag makes this a single event: one message, and one request for the results,
  // which Update tests later in the same frame.
  record.ClearOutChanged();
  m_showResults = true;
  std::string text1 = "EXCLUSION_!";
  std::string text2;
  const int reason = record.GetOutReason();
  if (reason == CISAFDataCache::kWrecked || reason == CISAFDataCache::kCollisions) {
    text1 = "FATAL_COLLISON";
  } else if (const CISAFPenalty* first = record.GetPenalty(0); reason == CISAFDataCache::kPenaltyTimeOut && first) {
    // Names the first penalty, the one whose time PostPlayerPenalties counts down. Without one,
    // the plain exclusion text stands alone.
    text2 = first->kind == CISAFPenalty::kOneTurn    ? "PENALTY_360_NOT_RESOLVED"
            : first->kind == CISAFPenalty::kTwoTurns ? "PENALTY_720_NOT_RESOLVED"
                                                     : "PENALTY_NOT_RESOLVED";
  }
  Post(32, text1, text2, MsgColourRed, MsgSizeLarge, kEveryCategory, kShort);
}

void CContextInfo::PostCourseMessages(CPartie& session, CISAFDataCache& record) {
  // A counter of -1 is still tolerated; the warning starts at -2. Its priority, kLeastPriority,
  // lets any new message replace it.
  if (record.IsStartedCorrectly() && !record.IsFinishComplete() && record.GetRoundingCounter() < -1) {
    Post(kLeastPriority, "BAD_PASS_MARK_!", "BOUEE_BAD_NEXT_MSG", MsgColourRed, MsgSizeNormal, kGuidance);
  }
  if (record.IsStartRecorded()) Post(144, "BOUEE_ATTEINDRE", "ARROW", MsgColourBlue, MsgSizeNormal, kGuidance);
  if (record.HasNearMarkChanged()) Post(144, "LENGTH4", "ARROW2", MsgColourBlue, MsgSizeNormal, kGuidance);
  if (!record.HasMarkChanged() || session.GetGameType() == CPartie::kTimeTrial) return;
  const int place = record.GetRacePosition();
  // The parts are joined with "|" into one key for the language lookup: second place gives
  // "_ND_|POSITION|2".
  Post(144, PlaceKey(place, false) + "|POSITION|" + std::to_string(place), "", MsgColourYellow, MsgSizeWide,
       kEveryCategory);
  if (record.IsFinishing()) Post(145, "CROSSLINE", "ARROW", MsgColourYellow, MsgSizeWide, kGuidance);
}

void CContextInfo::PostHostStart(CPartie& session) {
  const int boats = CBateau::GetBoatCount();
  // The invitation is considered only when the number of boats changes, not in every frame; the
  // count is remembered whatever the session or role.
  if (boats == m_lastBoatCount) return;
  m_lastBoatCount = boats;
  const CDPlayEngine* network = TheNetworkEngine();
  if (session.GetRaceMode() == kFleetRace && network != nullptr && network->GetSessionRole() == SessionRole::kHost &&
      network->GetPlayerCount() >= kFleetPlayersToStart) {
    Post(145, "HOST_START_1", "HOST_START_BIS", MsgColourYellow, MsgSizeWide, kEveryCategory);
  }
}

void CContextInfo::PostBoatEvents(CPartie& session, CBateau& player, CISAFDataCache& record) {
  // Reset before the loop so that afterwards it tells whether any boat finished, or an opponent
  // went out, in this frame. It keeps that value for the off-line test in the next Update.
  m_showResults = false;
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    CISAFDataCache* cache = boat != nullptr ? rules->FindBoatCache(boat) : nullptr;
    if (cache != nullptr) PostBoatEvent(session, *boat, boat == &player, *cache);
  }
  // A later event of another boat opens the ranking again for a player who has already finished,
  // so the table takes in the new result.
  if (record.GetFinishState() == CISAFDataCache::kFinished && m_showResults) {
    ShowRanking();
    if (frontend::EngineLink* link = frontend::GetEngineLink()) link->ReportRaceFinished();
  }
}

void CContextInfo::PostBoatEvent(CPartie& session, CBateau& boat, bool isPlayer, CISAFDataCache& record) {
  const std::string& name = boat.GetDisplayName();
  const bool timeTrial = session.GetGameType() == CPartie::kTimeTrial;
  // The count test guards the index below: with no penalty left, count - 1 would be -1.
  if (record.WasPenaltyAdded() && !isPlayer && record.CountPenalties() > 0) {
    const CISAFPenalty* newest = record.GetPenalty(record.CountPenalties() - 1);
    const std::string text = newest->kind == CISAFPenalty::kStartLine
                                 ? "OPPONENT_LINE_PENALITE_!|" + name
                                 : "OPPONENT_PENALITE_!|" + name + "|" + TurnsText(newest->kind);
    Post(17, text, "", MsgColourYellow, MsgSizeNormal, kEveryCategory, kShort);
  }
  if (record.IsFinishRecorded()) m_showResults = true;
  // The player's own exclusion is left to PostPlayerExclusion, which has its own texts and has
  // already cleared the flag this frame.
  if (!isPlayer && record.HasOutChanged()) {
    m_showResults = true;
    record.ClearOutChanged();
    // Tested before the reason, so a boat whose player has quit is reported as such even when it
    // is also wrecked.
    if (boat.HasPlayerQuit()) {
      Post(5, "OPPONENT|" + name, "QUITTE_JEU", MsgColourYellow, MsgSizeNormal, kEveryCategory, kLong);
    } else if (record.GetOutReason() == CISAFDataCache::kWrecked) {
      Post(32, "CONCURENT_WRECK|" + name, "", MsgColourRed, MsgSizeLarge, kEveryCategory, kShort);
    } else {
      Post(32, "EXCLUSION_DE", "OPPONENT|" + name, MsgColourYellow, MsgSizeNormal, kEveryCategory, kLong);
    }
  }
  if (!isPlayer && record.HasMarkChanged() && !timeTrial) {
    const int place = record.GetRacePosition();
    Post(144, PlaceKey(place, true) + "|" + name + "|" + std::to_string(place), "", MsgColourYellow, MsgSizeWide,
         kEveryCategory);
  }
  // The absolute value catches a broach to either side.
  if (isPlayer && boat.GetSailConfig() == CBateau::kConfigSpinnaker && !boat.IsCapsized() &&
      std::fabs(boat.GetBroachYaw()) > kBroachYaw) {
    Post(128, "DEPART_LOF", "", MsgColourOrange, MsgSizeNormal, kGuidance);
  }
  const int rank = record.GetFinishingRank();
  // Rank 0 means not finished; everything below concerns boats that have a finishing rank.
  if (rank == 0) return;
  // The main engine reports a finished race to the lobby from this flag.
  session.SetRaceOver(true);
  if (isPlayer && rank == 1 && !timeTrial) {
    Post(5, "CONGRATULATIONS", "WINNER", MsgColourOrange, MsgSizeNormal, kEveryCategory, kShort);
    // The congratulation may be posted in each frame in which the rank is 1, so the sound needs
    // the narrower condition to keep it from starting again every time.
    if (record.IsFinishRecorded()) frontend::PlaySound("Victory");
  }
  if (!isPlayer && record.IsFinishRecorded()) {
    Post(5, PlaceKey(rank, false) + "|" + name + "|" + std::to_string(rank), "", MsgColourOrange, MsgSizeNormal,
         kEveryCategory);
  }
}
