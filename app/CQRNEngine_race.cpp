// CQRNEngine: the race hooks: loading a race (its composites, boats, listener, clock and patches,
// with the loading screen's progress), unloading and restarting it, the menu scene and its camera.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "app/detail/RaceSite.h"
#include "engine3d/scene/CBhvListenerCam.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/objects/CMsg.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/MessageIds.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "sound/CSoundEngine.h"

namespace {

constexpr int kFailed = -1;
constexpr std::uint16_t kDefaultRaceFlags = 0x13;
// Game types whose race mode the race load leaves as it is.
constexpr std::int32_t kKeepsModeTypes[] = {5, 6};
constexpr std::string_view kFleetComposite = "fleet.qrn";
constexpr std::string_view kMatchRaceComposite = "matchrace.qrn";
constexpr std::string_view kSoundComposite = "Base\\Composite\\Sound.qrn";
constexpr std::string_view kFlybyComposite = "Flyby";
constexpr std::string_view kFlybyFrench = "_fr.qrn";
constexpr std::string_view kFlybyEnglish = "_uk.qrn";
constexpr char kFlybyCamera[] = "flyby";
constexpr const char* kMenuLights[] = {"Ambient 1", "Omni 1"};
// The sea's waves are lowered by this for a race.
constexpr float kWaveLowering = 0.4f;
// The player's boat is index 1, a client's 2; computer-steered boats j take network id 9 + j;
// their kinds follow the player's class by these offsets.
constexpr int kPlayerIndex = 1;
constexpr int kClientPlayerIndex = 2;
constexpr std::uint32_t kPlayerNetId = 1;
constexpr std::uint32_t kComputerNetIdBase = 9;
constexpr std::uint32_t kComputerKind = 6;
constexpr std::uint32_t kGhostKind = 9;
// The computer-steered boats share this much of the progress.
constexpr float kComputerBoatsProgress = 0.14999998f;
constexpr std::int16_t kSound3D = 2;

// The start delay of a race without a championship, and the longest delay without a countdown.
constexpr std::int32_t kDefaultStartDelay = 180000;
constexpr std::int32_t kLongestDelayWithoutCountdown = 1500;

// The course takes the race's start delay (the championship's) and countdown; the session and the
// course agree on the laps: a time trial starts at once and sails at least one lap; otherwise the
// course's own laps win when it has any, else it takes the session's.
void SetUpCourse(CParcours& course, CPartie& session, std::int32_t delay) {
  if (session.GetGameType() == CPartie::kTimeTrial) {
    course.SetStartDelay(0);
    course.SetNoCountdown(true);
    if (course.GetLaps() == 0) course.SetLaps(1);
    session.SetLaps(course.GetLaps());
    return;
  }
  course.SetStartDelay(delay);
  course.SetNoCountdown(delay <= kLongestDelayWithoutCountdown);
  if (course.GetLaps() != 0) {
    session.SetLaps(course.GetLaps());
  } else {
    course.SetLaps(session.GetLaps());
  }
}

// Takes the object's frame out of the scene, with what hangs below it.
void DropFrameOf(CObjQRN* object) {
  CRepere* frame = object != nullptr ? CRepere::FromLink(object->GetFrame()) : nullptr;
  if (frame != nullptr && frame->GetParentFrame() != nullptr) {
    frame->GetParentFrame()->ReleaseChildFrame(frame);
  }
}

}  // namespace

int CQRNEngine::LoadRace() {
  CPartie* session = GetSession();
  if (session == nullptr) return kFailed;
  StopMusic();
  HideSky();
  ReleaseMenuScene();
  SetCurrentCameraIndex(0);
  if (CRadar* radar = m_radar) {
    const std::string site = app::detail::CompositeNameOf(session->GetCompositePath());
    radar->LoadRadarSprites(site);
    radar->LoadRadarAxes(site);
  }
  if (CConsole* console = m_console) console->SetShown(true);
  ResetProgress();
  SetProgress(0.01f, 0.0f);
  session->ResetRace();
  SetProgress(0.03f, 0.0f);
  if (race::RaceIndicators* indicators = session->GetIndicators()) indicators->LoadIndicators();
  SetProgress(0.05f, 0.5f);
  const int loaded = LoadRaceComposites(*session);
  if (loaded != 0) return loaded;
  AddRaceBoats(*session);
  SetProgress(0.9f, 0.0f);
  if (session->GetGameType() == CPartie::kTimeTrial) SetUpTimeTrial(*session);
  AttachListener();
  ResetCameraViewports();
  FinishRaceLoad(*session);
  return 0;
}

// Steps 5-13: the race composite (default for all but a client), the rules composite, the music or
// the fly-by, the sounds, the sea's waves and the referee's level.
int CQRNEngine::LoadRaceComposites(CPartie& session) {
  CDPlayQRNEngine* network = GetNetworkEngine();
  const SessionRole role = network != nullptr ? network->GetSessionRole() : SessionRole::kNone;
  if (role != SessionRole::kClient) {
    session.SetCompositePath(std::string(kDefaultComposite));
    session.SetRaceFlags(kDefaultRaceFlags);
  }
  if (session.GetCompositePath().empty() && !m_commandLine.empty()) session.SetCompositePath(m_commandLine);
  if (session.Load() == 0) {
    m_progress = kLoadedProgress;
    return kRaceNotLoaded;
  }
  SetProgress(0.5f, 0.55f);
  if (network != nullptr) network->KeepAlive();
  const std::string folder = app::detail::CompositeFolderOf(session.GetCompositePath());
  const bool timeTrial = session.GetGameType() == CPartie::kTimeTrial;
  if (!timeTrial) {
    const std::int32_t type = session.GetGameType();
    const bool keepsMode = type == kKeepsModeTypes[0] || type == kKeepsModeTypes[1];
    if (!keepsMode && (network == nullptr || !network->IsLobbied()))
      session.SetRaceMode(type != 0 ? kFleetRace : kMatchRace);
    session.LoadComposite(
        (folder + std::string(session.GetRaceMode() != 0 ? kFleetComposite : kMatchRaceComposite)).c_str());
  }
  SetProgress(0.55f, 0.65f);
  if (role != SessionRole::kNone || timeTrial) {
    PlayMusic(session.GetCompositePath());
    if (CRadar* radar = m_radar) radar->SetMode(1);
  } else {
    LoadFlyby(session);
  }
  SetProgress(0.65f, 0.0f);
  session.LoadComposite(std::string(kSoundComposite).c_str());
  SetProgress(0.7f, 0.75f);
  float waves = 0.0f;
  if (SendMsg(nullptr, EMSG_SEA_GET_VALUE, reinterpret_cast<std::intptr_t>(&waves), 0) == 1) {
    waves -= kWaveLowering;
    SendMsg(nullptr, EMSG_SEA_SET_VALUE, reinterpret_cast<std::intptr_t>(&waves), 0);
  }
  const std::uint16_t level = session.GetRaceFlags() & CPartie::kLevelMask;
  if (CISAFRuleManager* rules = GetRulesManager(); rules != nullptr && level != CPartie::kLevelMask) {
    rules->SetRelaxed(level == CPartie::kArcade);
  }
  return 0;
}

// The fly-by composite of the session's language; its frames become the fly-by object when it
// holds the camera "flyby", which then plays: its behaviours are activated.
void CQRNEngine::LoadFlyby(CPartie& session) {
  const std::string path = app::detail::CompositeFolderOf(session.GetCompositePath()) + std::string(kFlybyComposite) +
                           std::string(session.GetLanguage() == CPartie::kFrench ? kFlybyFrench : kFlybyEnglish);
  if (session.LoadComposite(path.c_str()) == 0) return;
  CScene* scene = m_renderManager ? m_renderManager->GetScene() : nullptr;
  session.SetFlybyObject(scene != nullptr ? scene->GetContainer() : nullptr);
  const CObjQRN* camera = scene != nullptr ? FindObjectByName(kFlybyCamera) : nullptr;
  if (CRadar* radar = m_radar) radar->SetMode(0);
  if (session.GetFlybyObject() == nullptr) return;
  if (camera == nullptr) {
    session.SetFlybyObject(nullptr);
    return;
  }
  // Its behaviours start with the race's at the end of the load (CPartie::FinishLoad).
  session.SetFlyby(true);
  if (CConsole* console = m_console) console->SetShown(false);
}

// Steps 14-15: the player's boat, then the computer-steered ones, each with its share of the
// progress.
void CQRNEngine::AddRaceBoats(CPartie& session) {
  CDPlayQRNEngine* network = GetNetworkEngine();
  const SessionRole role = network != nullptr ? network->GetSessionRole() : SessionRole::kNone;
  CBateau* player =
      session.AddBoat(session.GetRaceFlags(), role == SessionRole::kClient ? kClientPlayerIndex : kPlayerIndex);
  if (player != nullptr) {
    session.SetPlayerBoat(player);
    player->SetQuality(0);
    player->Draw();
    if (CContextInfo* context = m_contextInfo) context->HideFlags();
    IdentifyPlayerBoat(session, *player, role);
    if (role == SessionRole::kHost) network->RegisterNetObject(player, 0, kPlayerNetId);
  }
  SetProgress(0.75f, 0.0f);
  const int count = session.GetComputerBoatCount();
  const float step = count > 0 ? kComputerBoatsProgress / static_cast<float>(count) : 0.0f;
  float progress = 0.75f;
  for (int j = 1; j <= count; ++j) {
    SetProgress(progress, progress + step);
    progress += step;
    CBateau* boat = session.AddBoat(session.GetRaceFlags() + kComputerKind, j);
    if (boat != nullptr && role != SessionRole::kNone) {
      const std::uint32_t netId = kComputerNetIdBase + static_cast<std::uint32_t>(j);
      network->RegisterNetObject(boat, 0, netId);
      // Boat states and penalty messages name the host's computer-steered boats by this number.
      if (role == SessionRole::kHost && boat->IsKindOf(CBateau::ClassRecord()->classId) != 0) {
        static_cast<CBateau*>(boat)->SetNetPlayerId(static_cast<int>(netId));
      }
    }
  }
  if (m_playerPiloted && player != nullptr) GivePilot(*player);
}

// The player's boat gets an AI behaviour tuned as the first computer-steered boat's (untuned
// without one); the race's reset attaches and starts its pilot.
void CQRNEngine::GivePilot(CBateau& player) const {
  const CBhvIA* tuned = nullptr;
  for (int j = 0; j < CBateau::GetBoatCount() && tuned == nullptr; ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    if (boat != &player) tuned = static_cast<const CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
  }
  auto* pilot = new CBhvIA();
  pilot->AddRef();
  if (tuned != nullptr) {
    pilot->SetParam1(tuned->GetParam1());
    pilot->SetParam2(tuned->GetParam2());
    pilot->SetParam3(tuned->GetParam3());
    pilot->SetParam4(tuned->GetParam4());
  }
  // The boat keeps the reference it was given.
  if (player.AddBehaviour(pilot)) return;
  platform::Log("race", "the player's boat refused its computer pilot");
  pilot->Release();
}

// The player's name on the boat, its country flag in a networked race other than a time trial,
// and on the network the local player's name, the host's boat also the local player's ids.
void CQRNEngine::IdentifyPlayerBoat(const CPartie& session, CBateau& boat, SessionRole role) {
  boat.SetDisplayName(session.GetPlayerName().c_str());
  CDPlayQRNEngine* network = GetNetworkEngine();
  if (network == nullptr || role == SessionRole::kNone) return;
  if (session.GetGameType() != CPartie::kTimeTrial) boat.SetCountry(session.GetFlagId(), session.GetCountry());
  if (role == SessionRole::kHost) {
    const std::uint32_t local = network->GetLocalPlayerId();
    boat.SetNetPlayerId(static_cast<int>(local));
    boat.SetLobbyPlayerId(network->GetPlayerLobbyId(local));
  }
  boat.SetDisplayName(network->GetPlayerName().c_str());
}

// Step 17: the ghost and the best time of a time trial, and the console shown.
void CQRNEngine::SetUpTimeTrial(CPartie& session) {
  m_demo.Close();
  m_ghostBoat = session.AddBoat(session.GetRaceFlags() + kGhostKind, 0);
  if (m_ghostBoat != nullptr) m_ghostBoat->SetGhost(true);
  const std::string key = app::detail::BestTimeKey(session.GetRaceFlags(), session.GetCompositePath());
  const std::filesystem::path file = std::filesystem::path(GetStartFolder()) / kBestTimeFile;
  m_bestTime = static_cast<float>(platform::ini::ReadProfileInt(file, kBestTimeSection, key, kNoBestTime));
  if (CConsole* console = m_console) console->SetShown(true);
}

// Step 18: the sound listener follows the camera once the scene carries its behaviour.
void CQRNEngine::AttachListener() {
  CSoundEngine* sound = GetSoundEngine();
  CScene* scene = m_renderManager ? m_renderManager->GetScene() : nullptr;
  if (sound == nullptr || sound->GetOutputMode() != kSound3D || scene == nullptr) return;
  auto* listener = new CBhvListenerCam();
  listener->AddRef();
  if (!scene->AddBehaviour(listener)) listener->Release();
}

// Steps 20-22: the course, the textures, the boats on the start, the scene's behaviours activated
// and the race clock (a time trial's race started), the radar's course, the patches; the progress
// left for the loading screen to complete.
void CQRNEngine::FinishRaceLoad(CPartie& session) {
  const std::int32_t delay = m_championship ? m_championship->GetStartDelay() : kDefaultStartDelay;
  if (CParcours* course = CParcours::GetCurrent()) SetUpCourse(*course, session, delay);
  ReloadTextures();
  SetProgress(0.95f, 0.0f);
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) session.PlaceBoatOnStart(CBateau::GetBoat(j));
  CScene* scene = m_renderManager ? m_renderManager->GetScene() : nullptr;
  session.FinishLoad(scene != nullptr ? scene->GetRoot() : nullptr);
  if (CRadar* radar = m_radar) radar->PlaceCourse();
  SetProgress(0.97f, 0.0f);
  RegisterPatches();
  m_progress = kLoadedProgress;
  if (session.IsFlyby()) PlayFlybyMusic(session.GetCompositePath());
}

void CQRNEngine::ReleaseMenuScene() {
  if (m_menuCamera == nullptr) return;
  DropFrameOf(m_menuCamera);
  m_menuCamera = nullptr;
  if (!m_renderManager || m_renderManager->GetScene() == nullptr) return;
  for (const char* light : kMenuLights) DropFrameOf(FindObjectByName(light));
}

int CQRNEngine::UnloadRace(bool deleteSession) {
  if (!m_renderManager) return 0;
  CPartie* session = GetSession();
  if (session != nullptr) session->ResetRace();
  CDPlayQRNEngine* network = GetNetworkEngine();
  if (network != nullptr && network->GetSessionRole() != SessionRole::kNone) {
    network->ResetNetObjects();
    network->CreateDirectPlay();
  }
  CScene* scene = m_renderManager->GetScene();
  if (CRepere* root = scene != nullptr ? scene->GetRoot() : nullptr) {
    m_skyList.ForEach([root](CNod* frame) {
      root->RemoveChildFrame(CRepere::FromNode(frame));
      return 0;
    });
  }
  if (CContextInfo* context = m_contextInfo) context->ClearFlags();
  if (CRadar* radar = m_radar) radar->UnloadRadarSprites();
  // The menus come back, some of their pages translucent: the console leaves with the race.
  if (CConsole* console = m_console) console->SetShown(false);
  // The recorded and replayed boats leave with the scene.
  m_demo.Close();
  m_ghostBoat = nullptr;
  LeaveScene();
  m_renderManager.Reset();
  m_flybyCamera = nullptr;
  m_menuCamera = nullptr;
  // The sun and the cup left with the scene: the next scene's are looked up again.
  m_sunFrame.Reset();
  m_cup.Reset();
  if (CSoundEngine* sound = GetSoundEngine()) sound->ReleaseAllSounds();
  if (deleteSession) {
    ReleaseSession();
  } else if (session != nullptr) {
    session->Clear();
  }
  PatchRegistry().Clear();
  ClearMessageGroups();
  m_progress = 0.0f;
  StopMusic();
  return 0;
}

void CQRNEngine::LeaveScene() {
  CScene* scene = m_renderManager ? m_renderManager->GetScene() : nullptr;
  if (CRepere* root = scene != nullptr ? scene->GetRoot() : nullptr) LeaveSceneFrame(*root);
}

void CQRNEngine::LeaveSceneFrame(CRepere& frame) {
  if (m_skyList.Find(&frame) != kNoPosition) return;
  if (CObjQRN* object = frame.GetAttachedObject()) {
    // Told about its own frame, every behaviour lets go of what it holds of the scene (a zone's
    // trigger holds its zone, which holds the trigger).
    SendMsg(object, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(&frame), 0);
    object->ReleaseGraphics();
  }
  // The frame walks its children with one cursor: listed first, then visited.
  std::vector<CRepere*> children;
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    children.push_back(child);
  }
  for (CRepere* child : children) LeaveSceneFrame(*child);
}

void CQRNEngine::RestartRace(bool deleteSession) {
  const std::int32_t language = GetSession() != nullptr ? GetSession()->GetLanguage() : CPartie::kEnglish;
  UnloadRace(deleteSession);
  ResetState();
  CreateMessageGroups();
  if (!m_session && MakeSession()) m_session->SetLanguage(language);
  if (!m_renderManager) StartRenderManager();
  CScene* scene = m_renderManager ? m_renderManager->GetScene() : nullptr;
  if (CRepere* root = scene != nullptr ? scene->GetRoot() : nullptr) {
    m_skyList.ForEach([root](CNod* frame) {
      root->AddChildFrame(CRepere::FromNode(frame));
      return 0;
    });
    LoadMenuCamera();
  }
}

bool CQRNEngine::SetComposite(const std::string& path) {
  if (CPartie* session = GetSession()) {
    session->SetCompositePath(path);
    return true;
  }
  return false;
}

CChampionnat* CQRNEngine::GetChampionship() {
  if (!m_championship) {
    const std::filesystem::path base = m_archive ? std::filesystem::path(m_archive->GetDefaultBaseFolder()) : "";
    m_championship = NodRef<CChampionnat>::Adopt(new CChampionnat(base / kSaveFolder));
  }
  return m_championship.Get();
}

int CQRNEngine::StartChampionship() {
  CChampionnat* championship = GetChampionship();
  if (!m_session) MakeSession();
  return m_session && championship->SetupRace(*m_session) ? 0 : kFailed;
}

CObjQRN* CQRNEngine::LoadMenuCamera() {
  CPartie* session = GetSession();
  if (session == nullptr || session->LoadComposite(std::string(kMenuComposite).c_str()) == 0) return nullptr;
  if (!m_renderManager || m_renderManager->GetScene() == nullptr) return nullptr;
  m_menuCamera = FindObjectByName(std::string(kMenuCameraName).c_str());
  return m_menuCamera;
}

int CQRNEngine::PrepareMenu() {
  if (CPartie* session = GetSession()) session->ResetRace();
  LoadMenuCamera();
  ReloadTextures();
  CObjBhv::AllBehaviours().ForEach([](CNod* behaviour) {
    static_cast<CBhv*>(behaviour)->SaveState();
    return 0;
  });
  return 0;
}
