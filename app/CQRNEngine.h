// CQRNEngine: the game engine: initialisation, start and stop of the whole game, the game frame,
// the object factory of every engine class, and engine messages from the network.
// Global state: none of its own: the game engine is the main engine (TheGameEngine() is
// CEngineMain::GetMainEngine() when that is a game engine); while it exists it is also the
// framework's installed object factory, the front end's installed engine link (FrontendEngineLink),
// the race session's installed front end and the engine its network commands load, draw and
// refresh the race through (race::RaceEngineLink); while its race-message overlay exists that
// overlay is the sailing world's installed front end.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/CCdAudio.h"
#include "app/CCommandManager.h"
#include "app/CDemoFactory.h"
#include "app/CQRNMainEngine.h"
#include "app/FrontendEngineLink.h"
#include "app/LinkedCameraRig.h"
#include "app/RuleSituationTint.h"
#include "app/detail/LoadingScreenPacer.h"
#include "engine3d/render/ScreenConfig.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CRepere.h"
#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjectRegistry.h"
#include "framework/services/ApplicationLinks.h"
#include "frontend/FrontendLinks.h"
#include "input/CInputManager.h"
#include "network/NetworkPublic.h"
#include "race/RaceArchiveLink.h"
#include "race/ai/PilotMaker.h"
#include "race/RaceFrontEndLink.h"
#include "race/network/RaceEngineLink.h"
#include "simulation/SimulationLinks.h"

class CBateau;
class CGMCamera;
class CQRNArchiveMgr;

namespace app::detail {
struct ScreenPoint;
}  // namespace app::detail

namespace platform {
class InputSource;
class Window;
}  // namespace platform

// What the factory does beyond constructing a row's class.
enum class FactoryKind : std::uint8_t {
  kOrdinary,       // one reference for a caller that asks for it
  kSoundEngine,    // 3-D output mode, then Init
  kNetworkEngine,  // Init, then the application GUID
  kDeviceTexture,  // the render device's CreateTexture, no extra reference
  kNoExtraRef,     // returned with the count its constructor left
};

// One class of the factory table. `create` is null while the class's code does not exist yet;
// `networked` marks the classes a peer's engine message may create.
struct FactoryRow {
  std::uint32_t classId;
  std::uint32_t alias;  // 0 for none
  std::string_view name;
  CNod* (*create)();
  FactoryKind kind;
  bool networked;
};

// The game's one engine object. It wires the subsystems together (Init), builds the device,
// HUD textures, overlays and race session (Start), loads and unloads races (the race hooks, in
// CQRNEngine_race.cpp), runs one frame per Run, draws the scene in its passes with the HUD
// (CQRNEngine_render.cpp, CQRNEngine_hud.cpp) or the loading screen (CQRNEngine_loading.cpp),
// and creates every engine object by class id. Subsystems are reached through their makers; a step
// whose maker gives nothing is skipped. It owns the input manager and the command manager, is the engine the commands act
// through, answers what the network engine asks about the race, gives the race session its archive
// services, its 3-D indicators and the race load, frame and view refresh of its network commands,
// and is the engine the menus and overlays use. Main thread only.
//
// Global state: the patch registry (PatchRegistry()), the decors whose names hold "___Patch"
// drawn after the wakes, filled at the end of a race load and emptied with the scene.
class CQRNEngine : public CQRNMainEngine,
                   public NetworkGameLink,
                   public race::RaceArchiveLink,
                   public race::FrontEndLink,
                   public race::RaceEngineLink {
 public:
  // The DirectPlay application GUID given to the network engine.
  static constexpr std::string_view kApplicationGuid = "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}";
  static constexpr std::string_view kDefaultComposite = "BaseAuckland2\\Composite\\Auckland2.qrn";
  static constexpr std::string_view kUnknownClassMessage = "ERROR: A new feature not yet supported. Contact developers";
  static constexpr std::string_view kNoDeviceMessage = "No OpenGL display could be opened: the game cannot be shown.";
  // The race session's factory id (CPartie has no class record of its own).
  static constexpr std::uint32_t kRaceSessionClassId = framework::FactoryIdOf("CPartie");
  // Factory result for an id outside the table or a class whose code does not exist yet.
  static constexpr int kUnknownClass = 8192;
  // The race hooks' result when the race composite cannot be loaded.
  static constexpr int kRaceNotLoaded = 8192;
  // LoadRace leaves the progress here; the next loading-screen frame completes it.
  static constexpr float kLoadedProgress = 0.99f;
  // The menu scene's composite and its camera.
  static constexpr std::string_view kMenuComposite = "Base\\Composite\\camera.qrn";
  static constexpr std::string_view kMenuCameraName = "CameraMenu";
  // The best times: the file in the start folder, its section, and the time when none is kept
  // (ms).
  static constexpr std::string_view kBestTimeFile = "QRNBestTime.RCD";
  static constexpr std::string_view kBestTimeSection = "BestTime";
  static constexpr std::int32_t kNoBestTime = 900000;
  // The folder of the championship saves and the hall of fame, in the default base.
  static constexpr std::string_view kSaveFolder = "Save";

  explicit CQRNEngine(framework::GameClock& clock = framework::TheGameClock());
  // Stops the music, releases the scene, the archive manager and the command manager.
  ~CQRNEngine() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The main engine's Init, then the message groups, the archive manager with its default base,
  // the music disc of the start folder's "Music" on the sound engine's device, the input manager
  // over the main window's input (SetMainWindow first; without an SDL window it has no devices),
  // the command manager with the default bindings, and the lobby check: the intro movie plays
  // unless a lobby launcher started the game. Always 0.
  int Init() override;
  // 0 when already running or ready; -1 when no OpenGL device can be made (said in the log and the
  // message box), a HUD texture is missing, or the race session exists but gives no session (the
  // scene is then released; nothing is shown). The steps of a subsystem whose maker is not
  // installed are skipped.
  int Start() override;
  // One game frame; always 0.
  int Run() override;
  // Releases the scene and stops the main engine; 0.
  int Stop() override;
  // The object factory (see CQRNEngine_factory.cpp). 0 with *out the new object (one reference
  // for the caller when retain is non-zero, except for device textures and bone graphics; null
  // when memory ran out); kUnknownClass with *out null for an id outside the table or a class not
  // built yet, after the log line and, when a message box is installed, the box; kErrNullOrNoMemory (256) for a null
  // out, or a device texture asked for without a render device. Never throws.
  int CreateObject(std::uint32_t classId, CNod** out, int retain) override;
  // Engine messages: by the id word's engine key to that key's current engine, or (key 0, type 4)
  // the creation of a networked object under the peer's network id, held while it is in the
  // network table; an object the table refuses (its id's slot is taken, its maker's connection
  // made too many) is released again. Malformed messages, classes that are not
  // networked and keys without an engine are ignored (0).
  int OnNetMessage(std::uint32_t fromPlayer, CNetPacket* packet) override;

  // The race as the network engine asks about it: loaded once the loading progress is whole,
  // started with the race session's started flag; the boats and the result come from subsystems
  // not built yet (none, no result).
  bool IsRaceLoaded() override { return m_progress >= 1.0f; }
  bool IsRaceStarted() override;
  std::vector<std::uint32_t> GetBoatOwners() override;
  std::optional<LobbyRaceResult> GetPlayerResult() override;

  // Config kind 2 -> 2, 3 -> 1, 4 -> 3 (OpenGL), else 0: the scene is released and false.
  bool SetRendererKind(std::uint8_t configKind);
  std::uint8_t GetRendererKind() const { return m_rendererKind; }
  // First frame, flags and the per-race lookups back to their start values.
  void ResetState();
  void ReleaseScene();
  // The five HUD textures through the archive manager; false when one of the four fonts and the
  // lens flare is missing (those acquired so far stay held).
  bool LoadHudTextures();
  void ReleaseHudTextures();
  bool CreateOverlays(bool showMenu);

  bool ReloadTextures() override;
  // Every registered camera gets the viewport origin (0, 0) and the device's size less 0.01;
  // the camera count, 0 (nothing changed) without a device.
  int ResetCameraViewports() override;
  // The same with the origin (x, y).
  void SetCameraViewports(float x, float y);
  void SetAspectRatio(int a, int b) override;
  CNod* GetWakeTexture() override;
  // Ignored unless 0 < value < 0.99 and above the progress; then the loading screen is drawn at
  // once (unless a step drew it less than a screen refresh ago) and the target becomes limit
  // (value when limit is below it).
  void SetProgress(float value, float limit) override;

  // The race hooks (CQRNEngine_race.cpp). LoadRace: 0 loaded, kRaceNotLoaded when the race
  // composite does not load (the loading screen then ends as after a load), -1 without a session.
  // The console, hidden while no race is loaded, shows from the load on (a fly-by hides it again).
  int LoadRace() override;
  // Takes the scene down: the session reset (deleted with deleteSession, else cleared), the scene
  // root and every sound released, the registries and message groups emptied, the console hidden,
  // the progress back to 0 (the menu's loading screen). 0.
  int UnloadRace(bool deleteSession) override;
  // UnloadRace, then a fresh engine state, message groups, session (keeping the fly-by's
  // language), scene root and the menu camera.
  void RestartRace(bool deleteSession) override;
  // The session's SetCompositePath; false without a session.
  bool SetComposite(const std::string& path) override;
  // The championship (made on first use) and the session (made when missing): the session set up
  // for the championship's current round; 0, or -1 when that fails (the championship is over).
  int StartChampionship() override;
  // The championship, made on first use with its saves in the default base's "Save" folder, by
  // full path wherever the working folder is.
  CChampionnat* GetChampionship() override;
  // Loads "Base\Composite\camera.qrn" and holds its "CameraMenu" (the scene holds the camera);
  // what was found, or null.
  CObjQRN* LoadMenuCamera();
  // The session's ResetRace, the menu camera, the textures uploaded again, and every behaviour's
  // snapshot saved. 0.
  int PrepareMenu();
  // Fills the patch registry from the game objects (CQRNEngine_render.cpp).
  void RegisterPatches();
  static CObjectRegistry<CObjQRN>& PatchRegistry();

  // Drawing (CQRNEngine_render.cpp, CQRNEngine_hud.cpp, CQRNEngine_loading.cpp).
  void Render() override;
  // Nothing while the window is inactive; else the five passes with their translucent flushes,
  // the HUD, End2D, Flush and Present.
  void RenderScene();
  void RenderLoading() override;
  // The 2-D layer of a drawn frame.
  void DrawHud();
  void DrawBoatNames();
  void DrawBoatName(const CBateau& boat, const app::detail::ScreenPoint& at);
  void PlaceBoatFlag(CContextInfo& context, const CBateau& boat, const app::detail::ScreenPoint& at);
  // The time trial's timers: the run time kept while the player's run is not complete.
  void DrawRaceTimers();
  // The fly-by's texts, or the lap counter of the player's race, for this frame.
  void AddFrameTexts();
  // The chat line being typed and the history of chat lines, cut once its oldest have faded.
  void DrawChat();
  // The start countdown of the current course ("TIME|<seconds>") and, once, "GO" when it starts.
  void DrawCountdown();
  void RenderOverlays();
  void DrawLensFlare();
  // The menu cup "Coupe" (looked up once per scene): the texture of its mesh grids shifted round
  // by the cup's phase, which then advances by 0.1, its colours shimmering, then every world
  // object drawn as the last model pass draws them. The glints: nothing while no cup is loaded.
  void AnimateCup();
  void DrawCupGlints();
  float GetBestTime() const { return m_bestTime; }
  // The time trial's run time as the HUD last kept it (ms; -1 before any).
  float GetCurrentTime() const { return m_currentTime; }

  // The time-trial ghost (CQRNEngine_ghost.cpp), once per rendered frame of a time trial with a
  // ghost boat: until the player's run starts the ghost is parked out of sight; then the
  // player's run is recorded into "Current.RCD" and the best run replayed onto the ghost, both in
  // the default base folder. When the run is complete and faster than the best time, the
  // recording replaces the best-run file (renamed over it) and only then the best time is stored
  // in "QRNBestTime.RCD" of the start folder and announced; a run that is not faster (or whose
  // recording cannot take the best-run file's place) is told once.
  void UpdateGhost();
  CDemoFactory& GetDemoFactory() { return m_demo; }
  // The time trial's ghost, null outside a time trial (the scene holds it).
  CBateau* GetGhostBoat() const { return m_ghostBoat; }
  // The folder of the ghost's recordings: the start folder's default base.
  std::filesystem::path GetRecordingFolder() const;

  // The race session's archive services, through the archive manager (none: "", errors); the
  // base folder is also the front end's.
  std::string GetBaseFolder() const override;
  std::uint32_t OpenBaseFolder(const std::string& folder) override;
  std::uint32_t LoadComposite(const std::string& path) override;
  void SetVariantIndex(std::int32_t index) override;

  // The session's player boat (borrowed), null without a session or player boat.
  CBateau* GetPlayerBoat();

  // The race session's 3-D indicators: the front end's, on the engine's clock.
  std::unique_ptr<race::RaceIndicators> MakeIndicators(CPartie& session) override;
  // The race session's network pages: the menu manager's (nothing without one).
  void OpenNetworkPage(bool second) override;

  // What the front end's engine link asks of the engine: textures through the archive manager
  // (null without one), the default base folder ("" without one), and the lobby's race result
  // (kind 3, once per race: the flag ReportSessionFinished also keeps).
  virtual CTexRAM* AcquireTexture(std::string_view name);
  virtual std::string GetDefaultBaseFolder() const;
  void ReportRaceFinished();
  // A game sound of that name played once.
  void PlaySound(std::string_view name) { PlaySoundByName(name, false, false); }

  // The program's command line: the race composite a race load takes when the session names none.
  void SetCommandLine(std::string commandLine) { m_commandLine = std::move(commandLine); }
  // Runs without a user: whether the next frames are drawn (they are unless told otherwise), and
  // the input source Init takes instead of the main window's.
  void SetDrawing(bool drawing) { m_drawing = drawing; }
  void UseInputSource(std::unique_ptr<platform::InputSource> source);
  // Tests only: the player's boat of every race loaded from now on is sailed by a computer pilot
  // with the computer-steered boats' tuning (the keys still reach it).
  void SetPlayerPiloted(bool piloted) { m_playerPiloted = piloted; }

  // The display values the render device is made with at Start (the application's).
  void SetScreenConfig(const ScreenConfig& config) { m_screenConfig = config; }

  // The window the device draws in and the input is read from; given by the application before
  // Init (not owned).
  void SetMainWindow(platform::Window* window) { m_mainWindow = window; }
  platform::Window* GetMainWindow() const { return m_mainWindow; }
  // The message box of the interactive program (the application installs it before Init, which
  // hands it to the archive manager); without one the factory's unknown-class report and a
  // missing base are log lines only.
  void SetMessageBox(std::function<void(const std::string&)> show) { m_messageBox = std::move(show); }

  // The engine as the front end reaches it, installed for the engine's lifetime.
  FrontendEngineLink& GetFrontendLink() { return m_frontendLink; }

  // The network engine's set-up after its construction: Init, the application GUID and the side
  // channel's port.
  static void SetUpNetworkEngine(CDPlayQRNEngine& network);

  // The table of every class the factory makes, aliases included.
  static std::span<const FactoryRow> FactoryTable();
  // The row of a class id or alias, or null.
  static const FactoryRow* FindFactoryRow(std::uint32_t classId);

  bool IsFirstFrame() const { return m_firstFrame != 0; }
  bool WasLobbyResultSent() const { return m_lobbyResultSent != 0; }
  float GetAspect() const { return m_aspect; }
  const framework::CVect3& GetLightDirection() const { return m_lightDirection; }
  CInputManager* GetInputManager() const { return m_inputManager.get(); }
  // The music disc, open from Init on when the start folder has a music folder with tracks.
  CCdAudio& GetCdAudio() { return m_cdAudio; }
  CCommandManager* GetCommandManager() const { return m_commandManager.get(); }
  // The render manager Start made, null before Start and after the scene is released.
  CRender* GetRenderManager() const { return m_renderManager.Get(); }

  // The engine as the commands see it: the scaled milliseconds since the previous frame, the
  // camera registry with its current camera index, and the country flags of the race messages.
  double GetFrameMilliseconds() const { return m_clock.FrameTime; }
  int GetCameraCount() const;
  int GetCurrentCamera() const;
  void SetCurrentCamera(int index);
  bool HasCurrentCamera() const;
  void ToggleCountryFlags() { ShowBoatNames(!GetShowBoatNames()); }
  // The player ends the running fly-by (nothing while none runs): camera 0, the site's music, the
  // console shown, the race messages' display mask and the country flags back, radar mode 1; then
  // the session ends its fly-by, which starts the race.
  void EndFlyby();
  // The linked-camera behaviour of the current camera on the race session's player boat's frame,
  // as the camera keys change it; null without a session, player boat, current camera or such a
  // behaviour (borrowed: valid until the next call).
  virtual CommandCameraRigLink* GetCameraRig();
  // The archive manager's start folder ("" without one).
  std::string GetStartFolder() const override;
  // The frame being drawn as a 24-bit TGA file at path (written whole, then renamed); false
  // without a device or when the picture or the file cannot be made.
  virtual bool SaveScreenshot(const std::string& path);

 protected:
  // Makers and calls of the subsystems built above this one: each gives nothing or does
  // nothing while its subsystem is absent.
  virtual CQRNArchiveMgr* MakeArchiveManager();
  // The race session (count 0), made by the factory; null when it cannot be made.
  virtual CPartie* MakeRaceSession();
  // The OpenGL device for the main window with the screen configuration; it reports kind 0 when
  // it cannot draw.
  virtual std::unique_ptr<CRenderVirtual> MakeRenderDevice(platform::Window* window);
  // The keyboard and mouse of the main window: SDL's when it is an SDL window, else none (the
  // off-screen window has no input).
  virtual std::unique_ptr<platform::InputSource> MakeInputSource();
  // A new overlay (count 0) on the engine's clock, or null when none can be made.
  virtual CRadar* MakeRadar();
  virtual CConsole* MakeConsole();
  virtual CContextInfo* MakeContextInfo();
  virtual CMenuManager* MakeMenuManager();
  // A texture through the archive manager, held for the engine; empty when missing.
  virtual NodRef<CNod> AcquireHudTexture(std::string_view name);
  // Stops the music, then plays the race track of the name (see detail/MusicTracks.h) when it has
  // one, up to the next track of the disc.
  virtual void PlayMusic(std::string_view name);
  // The same with the fly-by track of a composite path.
  virtual void PlayFlybyMusic(std::string_view compositePath);
  virtual void StopMusic();
  // "Presentation.avi" of the start folder in the main window, before the first frame; returns
  // when it ends, is skipped with the space key or the window is asked to close (the request then
  // waits for the main loop). No window, or no playable file: nothing happens.
  virtual void PlayIntroMovie();
  // The first-frame race message: text ids "LIGNEVERTE1" and "LIGNEVERTE2", priority 96, yellow,
  // normal size, category mask 1, 5000 ms, hold 1000 ms, resolved.
  virtual void PostStartBanner();
  // Plays the game sound of that name through the sound library (nothing when no sound has it);
  // force restarts one already playing.
  virtual void PlaySoundByName(std::string_view name, bool loop, bool force);
  // Makes the camera current when it is a registered camera.
  virtual void SetCurrentCamera(CNod* camera);
  // Every boat of the boat registry eases its sheets.
  virtual void EaseAllSheets();
  // Empties the registries of the scene: persistent objects, game objects and those of the
  // subsystems above (boats, cameras, lights, sounds, textures, patches).
  virtual void ClearSceneRegistries();
  // A new instance of the row's class (count 0), or null when memory ran out or its code does
  // not exist yet.
  virtual CNod* MakeInstance(const FactoryRow& row);

 private:
  // The object factory as file loaders reach it: never a box.
  class LoaderFactory : public framework::ObjectFactoryLink {
   public:
    explicit LoaderFactory(CQRNEngine& engine) : m_engine(engine) {}
    int CreateObject(std::uint32_t classId, CNod** out) override;

   private:
    CQRNEngine& m_engine;
  };

  // The factory; the box only when mayShowBox and one is installed.
  int Create(std::uint32_t classId, CNod** out, int retain, bool mayShowBox);
  // The log line (and the box) of an id the factory cannot make.
  int ReportUnknownClass(std::uint32_t classId, std::string_view detail, bool mayShowBox);
  // One glint of the menu cup: its pause and flash, its offset from the cup and its timing (ms).
  struct GlintTimer {
    int pauseMinimum = 2000;
    int pauseRange = 2000;
    int flashMinimum = 400;
    int flashRange = 100;
    framework::CVect3 offset{1.1f, 4.0f, 0.0f};
    float start = 0.0f;
    int active = 1;
    float duration = 500.0f;
  };

  // The race load's steps (CQRNEngine_race.cpp).
  void ReleaseMenuScene();
  int LoadRaceComposites(CPartie& session);
  void LoadFlyby(CPartie& session);
  void AddRaceBoats(CPartie& session);
  void IdentifyPlayerBoat(const CPartie& session, CBateau& boat, SessionRole role);
  void GivePilot(CBateau& player) const;
  void SetUpTimeTrial(CPartie& session);
  void AttachListener();
  // The session's best-run file: "<flags><site>Record.RCD" in the recording folder.
  std::filesystem::path GetBestRunFile(const CPartie& session) const;
  // The session when it runs a time trial with a ghost boat, else null.
  CPartie* GetTimeTrialSession() const;
  // The rules cache of the session's player boat (its run: started, complete); null without the
  // rules, a player boat or its cache.
  CISAFDataCache* PlayerRulesCache(CPartie& session) const;
  // UpdateGhost's step once the run is complete: the best time kept or beaten, said once.
  void JudgeCompletedRun(CPartie& session);
  // The best time beaten: the recording becomes the best-run file, then the file and the
  // player hear of it. False (nothing changed) when the recording cannot be renamed.
  bool SaveBestRun(CPartie& session);
  // "BESTTIME | mm:ss:hh" or "NOBESTTIME" as race message id.
  void PostBestTimeMessage(const char* id, std::string secondText);
  void FinishRaceLoad(CPartie& session);
  // Before the scene goes, the objects of its frames leave it: each told of its frame leaving the
  // scene group (EMSG_GROUP_LEAVE), and the graphics it keeps for the 3-D engine released (the
  // engine holds them while it shows them). The sky list's frames, kept for the next race, stay.
  void LeaveScene();
  void LeaveSceneFrame(CRepere& frame);
  // The render passes' steps (CQRNEngine_render.cpp).
  void PrepareMeshPasses();
  // The session's 3-D indicator objects (none without a session or indicators).
  std::vector<CObjQRN*> IndicatorObjects();
  // Every world object but the seas, wakes, patches and the indicators.
  void DrawWorldObjects(const std::vector<CObjQRN*>& indicators);
  void DrawObject(CObjQRN& object, bool ownColours);
  // Draws the sort list's translucent faces (ordered first when asked), then empties it.
  void FlushTranslucent(bool order, std::uint8_t alphaAsStored);
  // The HUD's steps (CQRNEngine_hud.cpp).
  void FindSun();
  // One glint of the cup (CQRNEngine_loading.cpp).
  void DrawGlint(const CGMCamera& camera, const framework::CVect3& point, float elapsed, float duration);
  // The frame's steps (CQRNEngine_frame.cpp).
  void RunFirstFrame();
  void StartFlyby();
  void UpdateOverlays();
  void PlayCollisionSounds();
  void AutoStartFleetRace();
  void ReportSessionFinished();
  // Builds an overlay and adds it to the list, which then holds it; null stays null.
  template <class Overlay>
  Overlay* AddOverlay(Overlay* made);
  // Start's failure: the scene released, -1.
  int FailStart();
  // Start's race session on the engine's clock; false when none is made.
  bool MakeSession();
  // Start's render manager (made by the factory) and its scene.
  void StartRenderManager();
  // Start's render device and HUD textures; false when the render subsystem fails.
  bool StartRenderDevice();
  // The device's drawing size less 0.01 on every registered camera, at (x, y); false without a
  // device.
  bool SetViewportsFromDevice(float x, float y);
  // Init's input manager and command manager.
  void SetUpInput();
  // Stops the music and plays `track` (0: none) up to the next one.
  void PlayMusicTrack(int track);
  // The sound engine's audio device, or null.
  platform::audio::AudioDevice* GetAudioDevice() const;

  LoaderFactory m_loaderFactory{*this};
  // Gives every computer-steered boat's AI behaviour its pilot, reading this engine's session.
  race::PilotMaker m_pilotMaker{[this] { return GetSession(); }};
  FrontendEngineLink m_frontendLink{*this};
  std::function<void(const std::string&)> m_messageBox;
  NodRef<CQRNArchiveMgr> m_archive;
  std::unique_ptr<platform::InputSource> m_inputSource;
  std::unique_ptr<CInputManager> m_inputManager;
  std::unique_ptr<CCommandManager> m_commandManager;
  LinkedCameraRig m_cameraRig;
  // The other boats' tint from the racing rules, given by each rendered frame outside a time trial.
  RuleSituationTint m_ruleTint;
  NodRef<CRender> m_renderManager;
  framework::CVect3 m_lightDirection{0.0f, 0.0f, 0.0f};
  platform::Window* m_mainWindow = nullptr;
  ScreenConfig m_screenConfig;
  // small font, second small font, large font, lens flare, wake texture
  std::array<NodRef<CNod>, 5> m_hudTextures;
  // The objects made for other players' create messages, while they are in the network table.
  std::vector<NodRef<CNod>> m_peerObjects;
  std::uint8_t m_firstFrame = 1;
  std::int32_t m_goShown = 0;
  std::int32_t m_lobbyResultSent = 0;
  float m_aspect = 1.0f;
  std::uint8_t m_rendererKind = 0;
  // The camera object "flyby" while a flyby plays (not retained: the scene holds it).
  CNod* m_flybyCamera = nullptr;
  // The sun's frame and the menu cup, looked up by name once per engine reset (the scene holds
  // them).
  NodRef<CRepere> m_sunFrame;
  NodRef<CObjQRN> m_cup;
  std::array<GlintTimer, 3> m_glints{};
  // Paces the loading screen's redraws by SetProgress.
  app::detail::LoadingScreenPacer m_loadingPacer;
  // The cup's texture phase: 0 at first, 0.1 more after every animation step with a cup.
  float m_cupPhase = 0.0f;
  // The time trial's best time (ms), read from the best-time file when the race loads, and the
  // run's time as the HUD keeps it (ms, -1 before any).
  float m_bestTime = 0.0f;
  float m_currentTime = -1.0f;
  // The ghost recorder and the ghost it plays onto (not retained: the scene holds it).
  CDemoFactory m_demo{m_clock};
  CBateau* m_ghostBoat = nullptr;
  // The completed run was judged (a new best or the message that it was not): set once per
  // completion, cleared while the run is not complete.
  bool m_runJudged = false;
  std::string m_commandLine;
  bool m_drawing = true;
  bool m_playerPiloted = false;
  std::unique_ptr<platform::InputSource> m_givenInput;
  // Destroyed before the main-engine part releases the sound engine, whose device it plays on.
  CCdAudio m_cdAudio;
};

// The game engine, or null before it exists and after it is gone.
CQRNEngine* TheGameEngine();
