// CMenuManager: the menu commands items issue: quitting, starting, restarting and leaving races,
// network sessions, the championship's standings and the next-race page.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuItemStatic.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "frontend/detail/SessionWords.h"
#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/championship/CChampionnat.h"
#include "race/championship/CClassementGeneralBateau.h"

namespace {

// Menu command codes end in RunMenuCommand, which acts through the engine link, the championship,
// the network engine and the menu stack. Commands that start a race set up the championship first,
// then pass through LeaveMenusForRace, which starts the championship, saves the open pages in
// m_savedStack and closes them; after that the race is loaded. Going back to the menus restores
// that saved stack. Hosting and joining add a network session around the same path, and EndRace
// records the result and fills the standings table before its page opens. The link, championship,
// session and network engine may each be absent, so they are looked up and tested on use.
enum Command {
  kQuit = 0,
  kStartRace = 1,
  kQuickRace = 2,
  kRestartRace = 3,
  kResume = 4,
  kBackToMenus = 5,
  kRestoreDefaults = 6,
  kRefreshSessions = 7,
  kRefreshPlayers = 8,
  kHost = 9,
  kJoin = 10,
  kEndOfRace = 11,
  kLoadChampionship = 12,
  kContinueChampionship = 13,
  kSaveChampionship = 14,
  kHallOfFame = 15,
  kNextRound = 16,
  kSaveOver = 17,
};

constexpr std::string_view kQuickRacePath = "BaseAuckland2\\Composite\\Auckland2.qrn";
constexpr std::int32_t kQuickRaceFlags = 0x13;
// A championship race of the boat class alone, the class kept in the low bits.
constexpr std::int32_t kClassMask = 0x0F;
constexpr std::int32_t kSingleClassFlag = 0x20;
// Position codes with a meaning for the commands: single race, quick race, championship, network.
constexpr int kSingleRaceCode = 0;
constexpr int kQuickRaceCode = 1;
constexpr int kChampionshipCode = 3;
constexpr int kNetworkCode = 5;
constexpr int kFleetRacePlayers = 2;

constexpr std::string_view kFinishedPage = "CHAMPIONNAT_TERMINE";
constexpr std::string_view kNetworkEndPage = "FIN_MULTIPLAYER";
constexpr std::string_view kStandingsPage = "CLASSEMENT_GENERAL";
constexpr std::string_view kHallOfFamePage = "CLASSEMENT_PALMARES";
constexpr std::string_view kNextRacePage = "MancheSuivante";
constexpr std::string_view kLoadErrorPage = "ERREUR_LOAD";
constexpr std::string_view kFinalTable = "CLASSEMENT_FINAL";
constexpr std::string_view kSaveNameItem = "EDIT_SAVE";

frontend::EngineLink* Engine() { return frontend::GetEngineLink(); }

// Null without an engine, so callers have a single pointer to test for both cases.
CChampionnat* Championship() { return Engine() != nullptr ? Engine()->GetChampionship() : nullptr; }

// The cast of a null pointer yields null, so the result is null both without a network engine and
// with one of another type.
CDPlayQRNEngine* Network() { return dynamic_cast<CDPlayQRNEngine*>(TheNetworkEngine()); }

SessionRole Role() { return TheNetworkEngine() != nullptr ? TheNetworkEngine()->GetSessionRole() : SessionRole::kNone; }

bool LoadRace() { return Engine() != nullptr && Engine()->LoadRace(); }

void RestartRace(bool deleteSession) {
  if (Engine() != nullptr) Engine()->RestartRace(deleteSession);
}

// A championship that starts afresh with `boats` computer boats.
void Rearm(CChampionnat& championship, std::int32_t boats) {
  championship.SetBoatCount(boats);
  // EndRace picks its table and page by this flag, so a value left from an earlier championship
  // could show the final page too soon.
  championship.SetFinished(false);
}

// Takes what follows the last separator of either kind, then drops the last extension:
// "BaseAuckland2\Composite\Auckland2.qrn" gives "Auckland2". A name without a dot is kept whole,
// because rfind then returns npos.
std::string FileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.rfind('.'));
}

// The table gets the standings: a heading row, then place, skipper, points and races a row.
void FillStandings(CMenuItemArray& table, const std::vector<CClassementGeneralBateau>& list) {
  table.SetColumns(4);
  const std::array<std::string, 4> heading{"PLACE", "SKIPPER", "POINTS", "NB_COURSE"};
  table.AddRow(true, heading);
  // The place is the position in the list, so index 0 shows as "1". Nothing is sorted here: the
  // list must arrive in ranking order. An empty list leaves the heading alone.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::array<std::string, 4> row{std::to_string(i + 1), list[i].name, std::to_string(list[i].points),
                                         std::to_string(list[i].races)};
    table.AddRow(false, row);
  }
}

// The kind is tested before the static_cast, so a missing item and an item of another kind both
// come back as null.
CMenuItemArray* AsTable(CMenuItem* item) {
  return item != nullptr && item->GetKind() == CMenuItem::kKindArray ? static_cast<CMenuItemArray*>(item) : nullptr;
}

}  // namespace

bool CMenuManager::RunMenuCommand(int code, CMenuMain& page) {
  // The same start command serves the network pages: with the network position code it becomes
  // hosting, and the championship steps of kStartRace are skipped.
  if (code == kStartRace && m_positionCode == kNetworkCode) code = kHost;
  CChampionnat* championship = Championship();
  switch (code) {
    case kQuit:
      if (Engine() != nullptr) Engine()->RequestClose();
      return false;
    case kStartRace:
      if (championship != nullptr && m_positionCode == kChampionshipCode) {
        // Keeps the low four bits and replaces the rest by the single-class flag: 0x13 becomes
        // 0x03, then 0x23.
        championship->SetBoatFlags((championship->GetBoatFlags() & kClassMask) | kSingleClassFlag);
        Rearm(*championship, 0);
      }
      if (championship != nullptr && m_positionCode == kSingleRaceCode) championship->SetBoatCount(1);
      // The race is loaded only if the menus were left; otherwise there is no engine or the
      // finished page has just been requested.
      if (LeaveMenusForRace()) LoadRace();
      return false;
    case kQuickRace:
      page.SetPositionCode(kQuickRaceCode);
      if (championship != nullptr) {
        championship->SetRaceList({std::string(kQuickRacePath)});
        // The quick race code set above stays only without a championship; with one, the page ends
        // on the single race code.
        page.SetPositionCode(kSingleRaceCode);
        championship->SetBoatFlags(kQuickRaceFlags);
        Rearm(*championship, 0);
      }
      if (LeaveMenusForRace()) LoadRace();
      return false;
    case kRestartRace:
      // Restarting does not go through LeaveMenusForRace, so m_savedStack still holds the pages
      // from which the race was started, ready for kBackToMenus.
      CloseMenus();
      RestartRace(false);
      LoadRace();
      return false;
    case kResume:
      CloseMenus();
      return false;
    case kBackToMenus:
      RestartRace(false);
      RestoreMenuStack(m_savedStack);
      return false;
    case kRestoreDefaults:
      page.ResetItems();
      return true;
    case kRefreshSessions:
    case kRefreshPlayers:
      // One body serves both lists, the code choosing the item. A page without that item is left
      // alone and the command still returns true.
      if (CMenuItem* list = page.FindItem(code == kRefreshSessions ? "NET_SESSION" : "NET_PLAYER")) list->RefreshList();
      return true;
    case kHost:
      HostNetworkRace();
      return true;
    case kJoin:
      return JoinNetworkRace();
    case kEndOfRace:
      return EndRace();
    case kLoadChampionship:
      // The save name comes from a text entry, which the tree has not: nothing is loaded.
      return championship != nullptr;
    case kContinueChampionship:
      if (championship == nullptr) return false;
      if (championship->LoadLast()) {
        OpenNextRacePage();
      } else {
        OpenNamedPage(kLoadErrorPage);
      }
      return true;
    case kSaveChampionship:
    case kSaveOver:
      // As for loading: without the name's text entry nothing is saved.
      return LookupItem(kSaveNameItem) != nullptr;
    case kHallOfFame:
      return ShowHallOfFame();
    case kNextRound:
      if (championship == nullptr) return false;
      OpenNextRacePage();
      championship->SetFinished(false);
      return true;
    default:
      return true;
  }
}

// Returns true once the menus are closed and a race may be loaded. On false the pages have not
// been closed here, and m_savedStack keeps its earlier content.
bool CMenuManager::LeaveMenusForRace() {
  frontend::EngineLink* engine = Engine();
  if (engine == nullptr) return false;
  if (!engine->StartChampionship()) {
    OpenNamedPage(kFinishedPage);
    return false;
  }
  // The stack is copied while the pages are still open; kBackToMenus restores this copy after the
  // race.
  SaveMenuStack(m_savedStack);
  CloseMenus();
  return true;
}

bool CMenuManager::OpenNamedPage(std::string_view name) {
  CMenuMain* page = FindMenu(name);
  if (page != nullptr) OpenMenu(page, kKeepPositionCode, true);
  return page != nullptr;
}

// The page is filled after opening, from the championship's current values. UpdateNextRacePage
// finds it by name, so it can also be called alone for a page that is not on top, as EndRace does.
void CMenuManager::OpenNextRacePage() {
  OpenNamedPage(kNextRacePage);
  UpdateNextRacePage();
}

void CMenuManager::UpdateNextRacePage() {
  const CChampionnat* championship = Championship();
  const CMenuMain* page = FindMenu(kNextRacePage);
  if (championship == nullptr || page == nullptr) return;
  if (CMenuItem* site = page->FindItem("SITE")) site->SetLabel(FileTitle(championship->GetRaceName()));
  if (CMenuItem* round = page->FindItem("MANCHE_SUIVANTE")) round->SetLabel(std::to_string(championship->GetRound()));
  const std::array<std::pair<std::string_view, std::string>, 4> statics{{
      {"TOUR", std::to_string(championship->GetLaps())},
      {"Opponents", std::to_string(championship->GetBoatCount())},
      {"MANCHE", std::to_string(championship->GetRounds())},
      {"NOM", championship->GetPlayerName()},
  }};
  for (const auto& [identifier, text] : statics) {
    CMenuItem* item = page->FindItem(identifier);
    // Only static items have a value text, so the kind is tested before the cast; a missing item
    // or one of another kind is skipped.
    if (item != nullptr && item->GetKind() == CMenuItem::kKindStatic) static_cast<CMenuItemStatic*>(item)->SetValueText(text);
  }
}

void CMenuManager::HostNetworkRace() {
  if (CChampionnat* championship = Championship()) Rearm(*championship, 0);
  // This runs before the site and flags are read below, so the session is announced with what the
  // session object holds after StartChampionship. The result is kept because loading must wait
  // until the network session is open.
  const bool left = LeaveMenusForRace();
  CPartie* session = frontend::Session();
  const frontend::detail::SessionWords words =
      session != nullptr ? frontend::detail::PackSessionWords(session->GetSiteName(),
                                                              static_cast<std::uint8_t>(session->GetRaceFlags()))
                         : frontend::detail::SessionWords{};
  // Any answer but the host role ends the command here, with no session object registered and no
  // race loaded.
  if (NetOpenSession(1, words[0], words[1], words[2], words[3]) != static_cast<int>(SessionRole::kHost)) return;
  JoinSessionEngine();
  if (left) LoadRace();
}

bool CMenuManager::JoinNetworkRace() {
  CDPlayQRNEngine* network = Network();
  std::string sessions;
  if (network != nullptr) network->ListSessions(&sessions);
  // Without a network engine the list stays empty too, so past this line the network pointer is
  // not null.
  if (sessions.empty()) return false;
  if (NetOpenSession(2, 0, 0, 0, 0) != static_cast<int>(SessionRole::kClient)) return true;
  JoinSessionEngine();
  if (CChampionnat* championship = Championship()) Rearm(*championship, 0);
  // A copy of its own is needed: LeaveMenusForRace changes the open pages whether it succeeds or
  // not, and fills m_savedStack only on success. This one holds the pages as they were in both
  // cases.
  std::vector<NodRef<CMenuMain>> before;
  SaveMenuStack(before);
  const bool left = LeaveMenusForRace();
  std::uint32_t maxPlayers = 0;
  frontend::detail::SessionWords words{};
  network->GetSelectedSessionInfo(&maxPlayers, &words);
  // A zero first word is taken as no site information: the loading progress is reset and no race
  // is loaded.
  if (words[0] == 0) {
    if (Engine() != nullptr) Engine()->ResetProgress();
    return true;
  }
  const std::string site = frontend::detail::UnpackSiteName(words);
  // The site name comes from the other machine, so it is used only after being matched to a
  // composite of this game under the start folder. Without an engine there is no match.
  const std::optional<std::string> composite =
      Engine() != nullptr ? frontend::detail::JoinedSiteComposite(site, Engine()->GetStartFolder()) : std::nullopt;
  CPartie* session = frontend::Session();
  if (!composite || session == nullptr) {
    // A peer's bytes name no site of this game: leave its session, back to the pages as they were.
    platform::Log("frontend", "the session's site \"%s\" is not one of this game's: the join is refused", site.c_str());
    network->Close();
    RestoreMenuStack(before);
    return false;
  }
  session->SetCompositePath(*composite);
  // The comparison is strict: two players give a match race, three a fleet race. Path, mode and
  // flags must all be set before LoadRace below.
  session->SetRaceMode(maxPlayers > kFleetRacePlayers ? kFleetRace : kMatchRace);
  session->SetRaceFlags(frontend::detail::UnpackFlags(words));
  if (left) LoadRace();
  return true;
}

// The chat hook the game installed at its start already hands lines to the session's chat.
void CMenuManager::JoinSessionEngine() {
  CDPlayQRNEngine* network = Network();
  CPartie* session = frontend::Session();
  // Host and client both come here once their network session is open. With either object missing
  // nothing is registered.
  if (network != nullptr && session != nullptr) network->RegisterNetObject(session, CDPlayEngine::kFlagTellPlayers, 0);
}

bool CMenuManager::EndRace() {
  CChampionnat* championship = Championship();
  if (Engine() == nullptr || championship == nullptr) return false;
  // Read before RestartRace(true), which is asked to delete the session; the choice of the end
  // page below still needs the earlier answer.
  const bool networked = Role() != SessionRole::kNone;
  if (!networked) {
    CPartie* session = frontend::Session();
    if (session == nullptr) return false;
    // A result that is already ready skips both calls, so this command does not record that race
    // again. The final results are fetched first because RecordRace reads them from the session.
    if (!session->IsResultReady()) {
      session->GetFinalResults();
      championship->RecordRace(*session);
    }
  }
  RestartRace(true);
  if (networked) {
    if (TheNetworkEngine() != nullptr && TheNetworkEngine()->IsLobbied()) Engine()->RequestClose();
    CloseMenus();
    return OpenNamedPage(kNetworkEndPage);
  }
  // The running standings use one name for the table and its page, while the final table has a
  // name different from its page. A missing table returns before the menus are closed.
  CMenuItemArray* table = AsTable(LookupItem(championship->IsFinished() ? kFinalTable : kStandingsPage));
  if (table == nullptr) return false;
  std::vector<CClassementGeneralBateau> standings;
  championship->BuildStandings(standings);
  FillStandings(*table, standings);
  CloseMenus();
  OpenNamedPage(championship->IsFinished() ? kFinishedPage : kStandingsPage);
  // The next-race page is filled here without being opened, so it already matches the recorded
  // race when the player reaches it.
  UpdateNextRacePage();
  return true;
}

bool CMenuManager::ShowHallOfFame() {
  const CChampionnat* championship = Championship();
  CMenuItemArray* table = AsTable(LookupItem(kHallOfFamePage));
  std::vector<CClassementGeneralBateau> list;
  // The order of the tests matters: the list is loaded only when there is a championship and a
  // table to receive it. On failure the table keeps its rows and no page opens.
  if (championship == nullptr || table == nullptr || !championship->LoadPalmares(list)) return false;
  FillStandings(*table, list);
  OpenNamedPage(kHallOfFamePage);
  return true;
}
