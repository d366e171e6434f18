// CQRNEngine: construction, Init, Start, Stop, the scene's release, the small services and the
// engine messages from the network. The frame is in CQRNEngine_frame.cpp, the factory in
// CQRNEngine_factory.cpp.
#include "app/CQRNEngine.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "app/CQRNArchiveMgr.h"
#include "app/detail/MusicTracks.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/render/CRenderOpenGL.h"
#include "engine3d/scene/CLight.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/objects/CObjGDB.h"
#include "framework/objects/CObjQRN.h"
#include "frontend/CInterface3D.h"
#include "input/CInputMouse.h"
#include "platform/fs/Fs.h"
#include "platform/input/SdlInputSource.h"
#include "platform/log/Log.h"
#include "platform/media/MoviePlayer.h"
#include "platform/window/SdlWindow.h"
#include "simulation/boat/CBateau.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"

// Ties the game's subsystems together over the life of one engine object. The constructor puts the
// engine and its helper members into the link slots through which lower layers reach it, and the
// destructor takes them out again. Init opens the archive before the music and the input, because
// the start folder comes from the archive manager. Start then makes the render manager, device,
// HUD textures, session and overlays in that order, and a failure on the way ends in ReleaseScene,
// which Stop and the destructor also use. The remaining methods mostly forward to the archive,
// session, network or device, with a fallback result when that part is absent.
DEFINE_CLASS_RECORD(CQRNEngine, CQRNMainEngine)

namespace {

constexpr int kStartFailed = -1;
constexpr int kRendererOpenGL = 3;
// Selects bits 12 to 27 of a message's class id without shifting them: 0x00003004 gives the key
// 0x00003000, while 0x00000004 gives 0, which means the message is for this engine.
constexpr std::uint32_t kEngineKeyMask = 0x0FFFF000;
constexpr std::uint32_t kCreateObjectMessage = 4;
constexpr std::uint32_t kRenderManagerClassId = framework::ClassIdOf("CRender");
// The music disc's folder and the intro movie, in the start folder.
constexpr std::string_view kMusicFolder = "Music";
constexpr std::string_view kIntroMovie = "Presentation.avi";
// A music request plays its track up to the next one.
constexpr int kOneTrack = 1;
// Not a unit vector: its length is about 17.3, so code that needs a direction of length 1 has to
// normalise it.
const framework::CVect3 kResetLightDirection{10.0f, 10.0f, 10.0f};

// The HUD textures in acquisition order, with their slot; the wake texture may be missing.
struct HudTexture {
  std::string_view name;
  std::size_t slot;
};
// LoadHudTextures tolerates a failed load for this slot alone, so GetWakeTexture can return null
// even after a successful Start.
constexpr std::size_t kWakeSlot = 4;
// The slot, not the position in this table, is the index into m_hudTextures. The two differ: the
// wake texture is acquired first but lands in slot 4. Slots must stay below the size of that
// array, which is 5.
constexpr std::array<HudTexture, 5> kHudTextures{{
    {"traine.tga", kWakeSlot},
    {"fnt8.bmp", 0},
    {"fnt8.bmp", 1},
    {"TYPO_QL_Blanc.tga", 2},
    {"LensFlare.bmp", 3},
}};

}  // namespace

// The class check must come before the static_cast, since the main engine may be of another class;
// the caller then gets null, as it does when there is no main engine.
CQRNEngine* TheGameEngine() {
  CEngineMain* main = CEngineMain::GetMainEngine();
  const bool isGame = main != nullptr && main->IsKindOf(CQRNEngine::ClassRecord()->classId) != 0;
  return isGame ? static_cast<CQRNEngine*>(main) : nullptr;
}

// The links take the addresses of member objects, which are already built when this body runs.
// ResetState is called before Init has made a command manager, which is why it tests that pointer.
CQRNEngine::CQRNEngine(framework::GameClock& clock) : CQRNMainEngine(clock) {
  framework::InstallObjectFactory(&m_loaderFactory);
  race::InstallArchiveLink(this);
  simulation::Install<simulation::PilotMakerLink>(&m_pilotMaker);
  engine3d::InstallLoadingProgress(this);
  simulation::Install<simulation::MainEngineLink>(this);
  frontend::InstallEngineLink(&m_frontendLink);
  race::InstallFrontEndLink(this);
  race::InstallEngineLink(this);
  ResetState();
}

// Teardown runs against the order of construction: the scene goes while the archive manager still
// exists, then the command manager, the input manager it points to, and last the input source the
// input manager points to.
CQRNEngine::~CQRNEngine() {
  if (CDPlayQRNEngine* network = GetNetworkEngine()) network->SetGameLink(nullptr);
  m_flybyCamera = nullptr;
  StopMusic();
  ReleaseScene();
  m_archive.Reset();
  m_commandManager.reset();
  m_inputManager.reset();
  m_inputSource.reset();
  // Each link is cleared only while it still points to this engine or its member. If another
  // object has been installed in the meantime, its link must survive this destructor.
  if (framework::GetObjectFactory() == &m_loaderFactory) framework::InstallObjectFactory(nullptr);
  if (race::GetArchiveLink() == this) race::InstallArchiveLink(nullptr);
  if (engine3d::GetLoadingProgress() == this) engine3d::InstallLoadingProgress(nullptr);
  if (simulation::Find<simulation::MainEngineLink>() == this) simulation::Install<simulation::MainEngineLink>(nullptr);
  if (simulation::Find<simulation::PilotMakerLink>() == &m_pilotMaker) {
    simulation::Install<simulation::PilotMakerLink>(nullptr);
  }
  if (frontend::GetEngineLink() == &m_frontendLink) frontend::InstallEngineLink(nullptr);
  if (race::GetFrontEndLink() == this) race::InstallFrontEndLink(nullptr);
  if (race::GetEngineLink() == this) race::InstallEngineLink(nullptr);
}

CQRNArchiveMgr* CQRNEngine::MakeArchiveManager() { return new (std::nothrow) CQRNArchiveMgr(); }

std::unique_ptr<CRenderVirtual> CQRNEngine::MakeRenderDevice(platform::Window* window) {
  return std::make_unique<CRenderOpenGL>(window, m_screenConfig);
}

void CQRNEngine::UseInputSource(std::unique_ptr<platform::InputSource> source) { m_givenInput = std::move(source); }

// A source given through UseInputSource wins over the window's and is moved out, so it serves one
// call only. Without a given source or a window the result is null, and SetUpInput passes that
// null on to the input manager.
std::unique_ptr<platform::InputSource> CQRNEngine::MakeInputSource() {
  if (m_givenInput) return std::move(m_givenInput);
  return m_mainWindow != nullptr ? platform::MakeInputSource(*m_mainWindow) : nullptr;
}

// These makers return an overlay that nobody holds yet, or null when memory runs out. AddOverlay
// accepts the null and otherwise hands the overlay to the list that keeps it.
CRadar* CQRNEngine::MakeRadar() { return new (std::nothrow) CRadar(m_clock); }
CConsole* CQRNEngine::MakeConsole() { return new (std::nothrow) CConsole(m_clock); }
CContextInfo* CQRNEngine::MakeContextInfo() { return new (std::nothrow) CContextInfo(m_clock); }
CMenuManager* CQRNEngine::MakeMenuManager() { return new (std::nothrow) CMenuManager(); }

std::unique_ptr<race::RaceIndicators> CQRNEngine::MakeIndicators(CPartie& session) {
  return std::make_unique<CInterface3D>(session, m_clock);
}

void CQRNEngine::OpenNetworkPage(bool second) {
  if (CMenuManager* menus = GetMenuManager()) menus->OpenNetworkPage(second);
}

void CQRNEngine::PlayMusic(std::string_view name) { PlayMusicTrack(detail::RaceMusicTrack(name)); }

void CQRNEngine::PlayFlybyMusic(std::string_view compositePath) {
  PlayMusicTrack(detail::FlybyMusicTrack(compositePath));
}

void CQRNEngine::PlayMusicTrack(int track) {
  StopMusic();
  // No track for the name: the music stays stopped.
  if (track != 0) m_cdAudio.Play(track, kOneTrack);
}

void CQRNEngine::StopMusic() { m_cdAudio.Stop(); }

// The file is searched for without regard to case, so a differently spelled name is still found on
// a case-sensitive file system. When nothing is found the path goes to the player as spelled here.
void CQRNEngine::PlayIntroMovie() {
  if (m_mainWindow == nullptr) return;
  const std::filesystem::path movie = std::filesystem::path(GetStartFolder()) / kIntroMovie;
  const auto found = platform::fs::ResolveCaseInsensitive(movie);
  platform::media::PlayMovie(found ? *found : movie, *m_mainWindow, GetAudioDevice());
}

platform::audio::AudioDevice* CQRNEngine::GetAudioDevice() const {
  CSoundEngine* sound = GetSoundEngine();
  return sound != nullptr ? sound->GetDevice() : nullptr;
}
void CQRNEngine::PostStartBanner() {
  constexpr std::uint32_t kBannerPriority = 96;
  constexpr std::int32_t kGuidance = 1;
  constexpr std::uint32_t kBannerDuration = 5000;
  constexpr std::uint32_t kHold = 1000;
  PostContextMessage(kBannerPriority, "LIGNEVERTE1", "LIGNEVERTE2", MsgColourYellow, MsgSizeNormal, kGuidance,
                     kBannerDuration, kHold, true, false);
}

// The leading :: reaches the free function of the sound library. Without it the name would resolve
// to this member, which would call itself without end.
void CQRNEngine::PlaySoundByName(std::string_view name, bool loop, bool force) {
  ::PlaySoundByName(std::string(name), loop, force);
}

void CQRNEngine::EaseAllSheets() {
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) CBateau::GetBoat(i)->SetSheetsEased(true);
}

NodRef<CNod> CQRNEngine::AcquireHudTexture(std::string_view name) {
  // Exactly one reference for the engine: AcquireTexture would add one more for a texture it
  // creates, which ReleaseHudTextures never gives back.
  return NodRef<CNod>::Retain(m_archive ? m_archive->LoadTexture(name, true) : nullptr);
}

// ReleaseScene calls this after the render manager and the session have been let go. A new
// registry that holds objects of the scene belongs in this list, or its entries would outlast the
// scene.
void CQRNEngine::ClearSceneRegistries() {
  CObjGDB::ClearRegistry();
  CBateau::ClearBoats();
  CObjQRN::ClearRegistry();
  ClearCameraRegistry();
  CLight::ClearRegistry();
  CTexRAM::ClearRegistry();
  CSound::ClearRegistry();
  PatchRegistry().Clear();
}

// Without an archive manager the method ends early but still returns 0, so the result does not
// tell whether music, input and commands were set up.
int CQRNEngine::Init() {
  CQRNMainEngine::Init();
  CreateMessageGroups();
  m_archive = NodRef<CQRNArchiveMgr>::Adopt(MakeArchiveManager());
  if (!m_archive) return 0;
  // The box is handed over before the default base is opened, so that a missing base can already
  // be reported through it.
  m_archive->SetMessageBox(m_messageBox);
  m_archive->OpenDefaultBase();
  m_cdAudio.Open(GetAudioDevice(), std::filesystem::path(GetStartFolder()) / kMusicFolder);
  SetUpInput();
  if (CDPlayQRNEngine* network = GetNetworkEngine()) {
    network->SetGameLink(this);
    network->GetLobbyConnection();
    if (!network->IsLobbied()) PlayIntroMovie();
  }
  return 0;
}

// The managers receive raw pointers to what was made before them: the input manager to the source,
// the command manager to the input manager. Replacing one of the earlier objects alone would leave
// the later one with a dangling pointer.
void CQRNEngine::SetUpInput() {
  m_inputSource = MakeInputSource();
  m_inputManager = std::make_unique<CInputManager>(m_inputSource.get());
  m_inputManager->Enumerate();
  m_inputManager->ActivateKeyboard(true, 0);
  m_inputManager->ActivateMouse(true, 0);
  if (m_inputManager->GetJoystickCount() > 0) m_inputManager->ActivateJoystick(true, 0);
  // The helm reads the mouse's movement, not its position.
  if (CInputMouse* mouse = m_inputManager->GetMouse()) mouse->SetAxisMode(1);
  m_commandManager = std::make_unique<CCommandManager>(m_inputManager.get(), this);
  m_commandManager->InstallDefaultBindings();
}

// The device and HUD textures come before the session, and the session before the overlays. From
// the device on, a failed step returns through FailStart, which also undoes the steps already
// done; a missing render manager or overlay does not stop the start.
int CQRNEngine::Start() {
  if (IsRunning() != 0) return 0;
  CQRNMainEngine::Start();
  StartRenderManager();
  CBoneMesh::SetPipelineStarted(true);
  if (!StartRenderDevice()) return FailStart();
  if (!m_session && !MakeSession()) return FailStart();
  // A composite already chosen is kept; the default only fills an empty path.
  if (m_session->GetCompositePath().empty()) m_session->SetCompositePath(std::string(kDefaultComposite));
  const CDPlayQRNEngine* network = GetNetworkEngine();
  // The menus open for a game without a network engine, and for one that is neither a client nor
  // started from a lobby. A lobbied host therefore starts without them, just as a client does.
  const bool showMenu =
      network == nullptr || (network->GetSessionRole() != SessionRole::kClient && !network->IsLobbied());
  CreateOverlays(showMenu);
  return 0;
}

// Asks the factory for no extra reference, so the session arrives with count 0 and the caller must
// take hold of it; MakeSession does so with Adopt.
CPartie* CQRNEngine::MakeRaceSession() {
  CNod* made = nullptr;
  // The factory's row of the session's id makes a CPartie.
  return CreateObject(kRaceSessionClassId, &made, 0) == 0 ? static_cast<CPartie*>(made) : nullptr;
}

bool CQRNEngine::MakeSession() {
  m_session = NodRef<CPartie>::Adopt(MakeRaceSession());
  if (!m_session) return false;
  m_session->SetClock(m_clock);
  return true;
}

// Here the factory is asked for one reference, so TakeOver is used, which adds none. If the object
// is of the wrong class, `held` releases it on return and m_renderManager is left unchanged.
void CQRNEngine::StartRenderManager() {
  CNod* made = nullptr;
  CreateObject(kRenderManagerClassId, &made, 1);
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  if (!held || held->IsKindOf(kRenderManagerClassId) == 0) return;
  m_renderManager = NodRef<CRender>::TakeOver(static_cast<CRender*>(held.GiveUp()));
  m_renderManager->CreateScene(0, 0, 0, 0);
}

bool CQRNEngine::StartRenderDevice() {
  // The old device is destroyed before the new one is made. Assigning directly would build the
  // second device on the same window while the first still existed.
  m_device.reset();
  if (m_rendererKind == kRendererOpenGL) m_device = MakeRenderDevice(m_mainWindow);
  // Covers two cases: a renderer kind other than kRendererOpenGL, for which no device was made at
  // all, and a device that was made but does not report the OpenGL kind.
  if (m_device == nullptr || m_device->GetDeviceKind() != CRenderVirtual::kKindOpenGL) {
    // A game without a device would run without a picture: say so instead.
    platform::Log("engine", "%s", std::string(kNoDeviceMessage).c_str());
    if (m_messageBox) m_messageBox(std::string(kNoDeviceMessage));
    return false;
  }
  return LoadHudTextures();
}

int CQRNEngine::FailStart() {
  ReleaseScene();
  return kStartFailed;
}

int CQRNEngine::Stop() {
  ReleaseScene();
  ReleaseSession();
  CQRNMainEngine::Stop();
  return 0;
}

// The overlays enter the list in the order radar, console, race messages, menus. The members keep
// plain pointers to them, valid as long as the list holds the overlays. An overlay whose maker
// gave null is left out.
bool CQRNEngine::CreateOverlays(bool showMenu) {
  m_radar = AddOverlay(MakeRadar());
  m_console = AddOverlay(MakeConsole());
  // No race is loaded yet: the console waits for one, out of the menus' translucent pages.
  if (m_console != nullptr) m_console->SetShown(false);
  m_contextInfo = AddOverlay(MakeContextInfo());
  if (m_contextInfo != nullptr) simulation::Install<simulation::FrontEndLink>(m_contextInfo);
  CMenuManager* menu = MakeMenuManager();
  // The flag is switched off before AddOverlay because that call runs the menu's Build; the pages
  // are closed only afterwards, once they have been built.
  if (menu != nullptr && !showMenu) menu->SetApplyFlag(false);
  m_menuManager = AddOverlay(menu);
  if (menu != nullptr && !showMenu) menu->CloseMenus();
  return true;
}

template <class Overlay>
Overlay* CQRNEngine::AddOverlay(Overlay* made) {
  if (made == nullptr) return nullptr;
  made->Build();
  m_overlays.AddTail(made);
  return made;
}

// Stops at the first missing texture other than the wake. The slots filled until then stay held,
// and on the way through Start it is FailStart that empties them.
bool CQRNEngine::LoadHudTextures() {
  for (const HudTexture& hud : kHudTextures) {
    m_hudTextures[hud.slot] = AcquireHudTexture(hud.name);
    if (!m_hudTextures[hud.slot] && hud.slot != kWakeSlot) return false;
  }
  return true;
}

void CQRNEngine::ReleaseHudTextures() {
  for (NodRef<CNod>& texture : m_hudTextures) texture.Reset();
}

// Reached from Stop, FailStart, the destructor and SetRendererKind's default case, so it may run
// on an engine that never started, or twice in a row. The order matters: holders let go first,
// then the registries are emptied, and the device goes last.
void CQRNEngine::ReleaseScene() {
  // The recorded and replayed boats go with the scene.
  m_demo.Close();
  m_ghostBoat = nullptr;
  ReleaseHudTextures();
  // Must run while the render manager still holds the scene, since it walks the scene's objects to
  // tell them that their frame is leaving.
  LeaveScene();
  // The render manager lets its scene go with it.
  m_renderManager.Reset();
  ReleaseSession();
  ClearSceneRegistries();
  m_flybyCamera = nullptr;
  m_sunFrame.Reset();
  m_cup.Reset();
  m_menuCamera = nullptr;
  m_lightDirection = kResetLightDirection;
  ClearMessageGroups();
  // The link is withdrawn while m_contextInfo still has its value and the overlay still exists;
  // after the list is emptied the sailing world would be left with a pointer to a dead object.
  if (simulation::Find<simulation::FrontEndLink>() == m_contextInfo)
    simulation::Install<simulation::FrontEndLink>(nullptr);
  // These four pointers own nothing, so they are cleared together with the list that holds the
  // overlays. Code that runs later can then test them for null.
  m_radar = nullptr;
  m_console = nullptr;
  m_contextInfo = nullptr;
  m_menuManager = nullptr;
  m_overlays.RemoveAll();
  // The textures that only the list still holds go while the device's context exists.
  ReleaseUnheldTextures();
  m_device.reset();
}

// Covers only state that belongs to one race. Device, session, overlays and HUD textures are
// untouched, so this does not replace ReleaseScene. Clearing m_lobbyResultSent lets the next race
// report to the lobby again.
void CQRNEngine::ResetState() {
  m_firstFrame = 1;
  m_goShown = 0;
  m_lobbyResultSent = 0;
  m_sunFrame.Reset();
  m_cup.Reset();
  m_lightDirection = kResetLightDirection;
  m_ghostBoat = nullptr;
  if (m_commandManager != nullptr) m_commandManager->ResetCameraCycling();
}

// The stored kind is not the configured number: 4 is stored as 3, and 3 as 1. StartRenderDevice
// makes a device for the stored value 3 alone, so a true result for kinds 2 and 3 does not mean
// that Start will succeed.
bool CQRNEngine::SetRendererKind(std::uint8_t configKind) {
  switch (configKind) {
    case 2: m_rendererKind = 2; return true;
    case 3: m_rendererKind = 1; return true;
    case 4: m_rendererKind = kRendererOpenGL; return true;
    default:
      m_rendererKind = 0;
      ReleaseScene();
      return false;
  }
}

bool CQRNEngine::ReloadTextures() {
  if (m_device != nullptr) {
    m_device->PrepareTextureUpload();
    m_device->UploadAllTextures();
  }
  return false;
}

// The ratio is the second argument over the first: (4, 3) gives 0.75. A zero first argument would
// divide by zero, so it leaves the old ratio in place.
void CQRNEngine::SetAspectRatio(int a, int b) {
  if (a != 0) m_aspect = static_cast<float>(b) / static_cast<float>(a);
}

CNod* CQRNEngine::GetWakeTexture() { return m_hudTextures[kWakeSlot].Get(); }

std::string CQRNEngine::GetStartFolder() const { return m_archive ? m_archive->GetStartFolder() : std::string(); }

std::string CQRNEngine::GetBaseFolder() const { return m_archive ? m_archive->GetBaseFolder() : std::string(); }

std::string CQRNEngine::GetDefaultBaseFolder() const {
  return m_archive ? m_archive->GetDefaultBaseFolder() : std::string();
}

// The pointer is borrowed: LoadTexture gives the caller no reference, and the texture is kept by
// the global texture list. A caller that needs it longer must retain it.
CTexRAM* CQRNEngine::AcquireTexture(std::string_view name) {
  return m_archive ? CTexRAM::FromNode(m_archive->LoadTexture(name, true)) : nullptr;
}

// The flag is set only when a result is really sent, so a call made outside a lobby does not use
// up the one report of the race.
void CQRNEngine::ReportRaceFinished() {
  CDPlayQRNEngine* network = GetNetworkEngine();
  if (m_lobbyResultSent != 0 || network == nullptr || !network->IsLobbied()) return;
  m_lobbyResultSent = 1;
  network->SendLobbyResult(CDPlayQRNEngine::kLobbyRaceFinished);
}

// Without an archive manager the caller gets a read error rather than 0, so it cannot take the
// folder for opened. LoadComposite does the same.
std::uint32_t CQRNEngine::OpenBaseFolder(const std::string& folder) {
  return m_archive ? m_archive->OpenBaseFolder(folder, false) : framework::kErrChunkRead;
}

std::uint32_t CQRNEngine::LoadComposite(const std::string& path) {
  return m_archive ? m_archive->LoadComposite(path, false) : framework::kErrChunkRead;
}

void CQRNEngine::SetVariantIndex(std::int32_t index) {
  if (m_archive) m_archive->SetVariantIndex(index);
}

// The device encodes the picture into memory first, and the file is touched only once that has
// succeeded, so a failed capture leaves an existing file at the path as it was.
bool CQRNEngine::SaveScreenshot(const std::string& path) {
  std::vector<std::uint8_t> file;
  if (m_device == nullptr || m_device->SaveScreenshot(CRenderVirtual::kScreenshotTga, file, nullptr) != 0) {
    return false;
  }
  return platform::fs::WriteFileAtomic(path, std::span<const std::uint8_t>(file));
}

void CQRNEngine::SetProgress(float value, float limit) {
  // Progress only moves forward, and the negated range test also turns away NaN, for which both
  // comparisons are false.
  if (!(value > 0.0f && value < 0.99f) || value <= m_progress) return;
  m_progress = value;
  if (m_loadingPacer.TakeRedraw()) RenderLoading();
  m_progressStart = value;
  // Keeps the target from falling below the progress: SetProgress(0.5, 0.4) sets the target to
  // 0.5, while SetProgress(0.5, 0.7) sets it to 0.7.
  m_progressTarget = limit < value ? value : limit;
}

bool CQRNEngine::IsRaceStarted() {
  CPartie* session = GetSession();
  return session != nullptr && session->IsRaceStarted();
}

CBateau* CQRNEngine::GetPlayerBoat() {
  CPartie* session = GetSession();
  return session != nullptr ? session->GetPlayerBoat() : nullptr;
}

// One entry per boat in registry order; a player id shared by several boats appears once for each
// of them.
std::vector<std::uint32_t> CQRNEngine::GetBoatOwners() {
  std::vector<std::uint32_t> owners;
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    owners.push_back(static_cast<std::uint32_t>(CBateau::GetBoat(i)->GetNetPlayerId()));
  }
  return owners;
}

CISAFDataCache* CQRNEngine::PlayerRulesCache(CPartie& session) const {
  CISAFRuleManager* rules = GetRulesManager();
  return rules != nullptr ? rules->FindBoatCache(session.GetPlayerBoat()) : nullptr;
}

// A player boat can only come from an existing session, which is why GetSession() is used below
// without a null test. A boat with no line in the results keeps the default points, and without a
// rules manager it is not the winner.
std::optional<LobbyRaceResult> CQRNEngine::GetPlayerResult() {
  CBateau* boat = GetPlayerBoat();
  if (boat == nullptr) return std::nullopt;
  LobbyRaceResult result;
  result.lobbyId = boat->GetLobbyPlayerId();
  if (const CClassementBateau* line = GetSession()->GetResults().FindBoat(boat)) result.points = line->GetPoints();
  const CISAFRuleManager* rules = GetRulesManager();
  result.winner = rules != nullptr && rules->GetBoatAtRank(1) == boat;
  return result;
}

int CQRNEngine::OnNetMessage(std::uint32_t fromPlayer, CNetPacket* packet) {
  CDPlayQRNEngine* network = GetNetworkEngine();
  const std::optional<CNetPacket::EngineMessage> message =
      packet != nullptr ? packet->ReadEngineMessage() : std::nullopt;
  if (network == nullptr || !message) return 0;
  // A non-zero key sends the packet on to the engine that is current for that key, whose result is
  // returned. Everything below therefore handles messages with key 0 only.
  if (const std::uint32_t key = message->classId & kEngineKeyMask; key != 0) {
    CNodContainerEngine* engine = GetCurrentEngine(key);
    return engine != nullptr ? engine->OnNetMessage(fromPlayer, packet) : 0;
  }
  if (message->number != kCreateObjectMessage) return 0;
  const FactoryRow* row = FindFactoryRow(message->classId);
  // The class id comes from another player, so only rows marked networked may be made; other ids
  // are logged and dropped before the factory is called.
  if (row == nullptr || !row->networked) {
    platform::Log("engine", "player %u asked for an object of class 0x%08x: refused", fromPlayer, message->classId);
    return 0;
  }
  CNod* object = nullptr;
  // The last argument keeps the factory from opening a message box on a peer's request. The 1 asks
  // for a reference, which `made` takes over; if creation failed, `made` is empty and nothing is
  // registered.
  const int result = Create(message->classId, &object, 1, false);
  NodRef<CNod> made = NodRef<CNod>::TakeOver(object);
  // Registered, the object lives on with the factory's reference, held until it leaves the
  // table; when the id's slot is taken or its maker's connection has made too many objects, it
  // goes with `made`.
  framework::DropObjectsOffTable(*network, m_peerObjects);
  if (made && network->RegisterPeerObject(object, fromPlayer, message->netId) != CDPlayEngine::kNoNetId) {
    m_peerObjects.push_back(std::move(made));
  }
  return result;
}
