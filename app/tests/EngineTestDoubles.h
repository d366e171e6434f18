// EngineTestDoubles: test doubles of the game engine's tests: recording stand-ins for the subsystems above the
// engine (network, rules, collisions, session, device, overlays), a recording sound
// engine, and a game engine whose makers hand them out. Frames, cameras and the render manager
// are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/textures/CTexture.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjBhv.h"
#include "network/CDPlayQRNEngine.h"
#include "platform/input/InputSource.h"
#include "sound/CSoundEngine.h"

namespace engine_test {

// Every call the doubles see, in order.
using Log = std::vector<std::string>;

// A plain node that logs its destruction.
class FakeNode : public CNod {
 public:
  FakeNode(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  ~FakeNode() override { m_log.push_back(m_name + ".deleted"); }

 private:
  Log& m_log;
  std::string m_name;
};

// The game's network engine with its engine steps logged and its session scripted.
class FakeNetwork : public CDPlayQRNEngine {
 public:
  explicit FakeNetwork(Log& log) : m_log(log) {}
  int Init() override { return Note("network.Init"); }
  int Start() override { return Note("network.Start"); }
  int Run() override { return Note("network.Run"); }
  int Stop() override { return Note("network.Stop"); }
  int GetLobbyConnection() override {
    m_lobbied = lobbied;
    return Note("network.GetLobbyConnection");
  }
  int SendLobbyResult(int kind) override { return Note("network.SendLobbyResult " + std::to_string(kind)); }
  void SetMaxPlayers(int count) override {
    CDPlayQRNEngine::SetMaxPlayers(count);
    Note("network.SetMaxPlayers " + std::to_string(count));
  }
  // A session of `players` player records with this role and maximum.
  void SetSession(SessionRole role, int players, int maxPlayers) {
    m_role = role;
    while (GetPlayerCount() > players) RemovePlayer(GetPlayers().back()->playerId);
    while (GetPlayerCount() < players) AddPlayer(static_cast<std::uint32_t>(GetPlayerCount() + 2), "player");
    CDPlayQRNEngine::SetMaxPlayers(maxPlayers);
  }

  // Whether GetLobbyConnection reports a lobby launch.
  bool lobbied = false;

 protected:
  int Note(const std::string& call) {
    m_log.push_back(call);
    return 0;
  }

 private:
  Log& m_log;
};

class FakeSoundEngine : public CSoundEngine {
 public:
  explicit FakeSoundEngine(Log& log) : m_log(log) {}
  int Start() override {
    m_log.push_back("sound.Start");
    return CSoundEngine::Start();
  }
  int Run() override {
    m_log.push_back("sound.Run");
    return CSoundEngine::Run();
  }
  int Stop() override {
    m_log.push_back("sound.Stop");
    return CSoundEngine::Stop();
  }
  int OnNetMessage(std::uint32_t, CNetPacket*) override {
    m_log.push_back("sound.OnNetMessage");
    return 0;
  }

 private:
  Log& m_log;
};

class FakeRules : public RulesManagerLink {
 public:
  explicit FakeRules(Log& log) : m_log(log) {}
  bool CreateRules() override { return m_log.push_back("rules.CreateRules"), true; }
  void UpdateRules() override { m_log.push_back("rules.Update"); }

 private:
  Log& m_log;
};

class FakeCollisions : public CollisionManagerLink {
 public:
  explicit FakeCollisions(Log& log) : m_log(log) {}
  bool Clear() override { return m_log.push_back("collision.Clear"), true; }
  bool IsEnabled() override { return enabled; }
  void SetEnabled(bool on) override {
    enabled = on;
    m_log.push_back(on ? "collision.Enable" : "collision.Disable");
  }
  void UpdateCollisions() override { m_log.push_back("collision.Update"); }
  std::vector<ContactRecord> GetContactRecords() override { return records; }
  bool enabled = false;
  std::vector<ContactRecord> records;

 private:
  Log& m_log;
};

// The race session: its flags are fields the tests set; it records its steps, messages and
// lobby settings.
class FakeSession : public RaceSessionLink {
 public:
  explicit FakeSession(Log& log) : m_log(log) {}
  ~FakeSession() override { m_log.push_back("session.deleted"); }
  bool IsPaused() override { return paused; }
  void SetPause(bool value) override { paused = value; }
  bool IsFlyby() override { return flyby; }
  void EndFlyBy() override { ++flyByEnds; }
  void SetSavedMessageFlags(std::uint32_t flags) override { savedFlags = flags; }
  RaceMode GetRaceMode() override { return raceMode; }
  void SetRaceMode(RaceMode mode) override { raceMode = mode; }
  bool IsRaceStarted() override { return raceStarted; }
  bool IsRaceOver() override { return raceOver; }
  bool IsResultReady() override { return resultReady; }
  void Tick() override { m_log.push_back("session.Tick"); }
  int SendNetMessage(std::uint32_t to, int command, std::intptr_t) override {
    m_log.push_back("session.Send " + std::to_string(to) + " " + std::to_string(command));
    return 0;
  }
  std::string GetCompositePath() override { return compositePath; }
  void SetCompositePath(const std::string& path) override { compositePath = path; }
  void SetRaceFlags(std::uint32_t flags) override { raceFlags = flags; }
  void SetColour(std::uint32_t value) override { colour = value; }
  void SetCountry(std::int32_t value) override { country = value; }
  void SetComputerBoatCount(int count) override { computerBoats = count; }
  void ReceiveChatLine(const std::string& sender, const std::string& text, std::uint32_t) override {
    chatLines.push_back(sender + "> " + text);
  }
  CBateau* GetPlayerBoat() override { return playerBoat; }
  ChatLink* GetChat() override { return chat; }
  bool IsTyping() override { return typing; }
  void SetTyping(bool value) override { typing = value; }
  std::uint32_t GetDisplayFlags() override { return displayFlags; }
  void SetDisplayFlags(std::uint32_t flags) override { displayFlags = flags; }
  void SetIndicatorsVisible(bool visible) override { indicatorsVisible = visible; }
  bool TakePenaltyTurn() override { return false; }

  bool paused = false;
  bool flyby = false;
  int flyByEnds = 0;
  RaceMode raceMode = kMatchRace;
  bool raceStarted = false;
  bool raceOver = false;
  bool resultReady = false;
  std::string compositePath;
  std::uint32_t savedFlags = 0;
  std::uint32_t raceFlags = 0;
  std::uint32_t colour = 0;
  std::int32_t country = 0;
  int computerBoats = 0;
  std::vector<std::string> chatLines;
  CBateau* playerBoat = nullptr;
  ChatLink* chat = nullptr;
  bool typing = false;
  std::uint32_t displayFlags = 0;
  bool indicatorsVisible = false;

 private:
  Log& m_log;
};

class FakeChampionship : public ChampionshipLink {
 public:
  explicit FakeChampionship(Log& log) : m_log(log) {}
  void RecordRace(RaceSessionLink*) override { m_log.push_back("championship.RecordRace"); }
  void SetLaps(std::int32_t, std::int32_t) override {}
  void SetCountry(std::int32_t, std::int32_t) override {}

 private:
  Log& m_log;
};

// A render device that draws nothing and logs what the engine asks of it; its screenshots are
// the bytes "TGA". It is 1024 x 768, not the default 800 x 600, so that what follows its size
// shows.
class FakeDevice : public CRenderVirtual {
 public:
  FakeDevice(Log& log, int deviceKind) : m_log(log) {
    m_kind = static_cast<std::uint8_t>(deviceKind);
    m_width = 1024;
    m_height = 768;
  }
  ~FakeDevice() override { m_log.push_back("device.deleted"); }
  void SetWindowed(bool windowed) { m_windowed = windowed; }
  void BeginFrame() override {}
  void Flush() override {}
  void Finish() override {}
  void Begin2D() override {}
  void End2D() override {}
  void ClearDepth() override {}
  void Present() override {}
  bool SetShadeMode(std::uint8_t) override { return true; }
  bool SetBlendMode(std::uint8_t) override { return true; }
  bool Set2DState(std::uint8_t, std::uint8_t) override { return true; }
  void SetDepthMode(std::uint8_t, std::uint8_t) override {}
  CTexture* CreateTexture() override { return new CTexture(); }
  bool BindTexture(CTexRAM*) override { return true; }
  bool UploadTexture(CTexRAM*) override { return true; }
  bool UploadAllTextures() override { return m_log.push_back("device.Upload"), true; }
  bool PrepareTextureUpload() override { return m_log.push_back("device.Prepare"), true; }
  bool ReleaseAllTextures() override { return m_log.push_back("device.ReleaseAll"), true; }
  int GetMaxTextureWidth() const override { return 256; }
  int GetMaxTextureHeight() const override { return 256; }
  void DrawQuad2D(const CVertex2D*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void DrawSprite(const CVertex2D*, float, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void RenderQuads2D(const CQuads2D&) override {}
  void RenderBoneMesh(const CBoneMesh&) override {}
  void DrawSortArray(std::uint8_t) override {}
  std::uint32_t SaveScreenshot(int format, std::vector<std::uint8_t>& out, const ScreenRect*) override {
    m_log.push_back("device.Screenshot " + std::to_string(format));
    out.insert(out.end(), {'T', 'G', 'A'});
    return 0;
  }
  void DrawLineStrip(const RenderPrimitive&) override {}
  void DrawLines(const RenderPrimitive&) override {}
  void DrawTriangles(const RenderPrimitive&) override {}

 private:
  Log& m_log;
};

// An overlay of one kind; the name tells them apart in the log.
template <class Kind>
class FakeOverlay : public Kind {
 public:
  FakeOverlay(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Build() override { Note("Build"); }
  void Update() override { Note("Update"); }

 protected:
  void Note(const std::string& call) { m_log.push_back(m_name + "." + call); }

 private:
  Log& m_log;
  std::string m_name;
};

// The radar: the modes it was set to, -1 for a step to the next one.
class FakeRadar : public FakeOverlay<RadarLink> {
 public:
  explicit FakeRadar(Log& log) : FakeOverlay(log, "radar") {}
  void SetMode(int mode) override {
    Note("SetMode " + std::to_string(mode));
    modes.push_back(mode);
  }
  void NextMode() override { modes.push_back(-1); }
  std::vector<int> modes;
};

class FakeConsole : public FakeOverlay<ConsoleLink> {
 public:
  explicit FakeConsole(Log& log) : FakeOverlay(log, "console") {}
  void Toggle() override { ++toggles; }
  int toggles = 0;
};

class FakeContextInfo : public FakeOverlay<ContextInfoLink> {
 public:
  explicit FakeContextInfo(Log& log) : FakeOverlay(log, "context") {}
  std::uint32_t GetMessageFlags() override { return messageFlags; }
  void SetMessageFlags(std::uint32_t flags) override { messageFlags = flags; }
  void ShowFlags() override { Note("ShowFlags"); }
  void HideFlags() override { Note("HideFlags"); }
  std::uint32_t messageFlags = 0x55;
};

// The menu manager: the F1 page opens and closes as the fields say.
class FakeMenu : public FakeOverlay<MenuManagerLink> {
 public:
  explicit FakeMenu(Log& log) : FakeOverlay(log, "menu") {}
  void SetShown(bool shown) override { Note(shown ? "Shown" : "Hidden"); }
  void CloseMenus() override { Note("CloseMenus"); }
  bool IsMenuOpen() override { return menuOpen; }
  bool IsF1MenuShown() override { return f1Shown; }
  void OpenF1Menu() override { menuOpen = f1Shown = true; }
  void CloseF1Menu() override { menuOpen = f1Shown = false; }
  bool menuOpen = false;
  bool f1Shown = false;
};

class FakeArchive : public CQRNArchiveMgr {
 public:
  explicit FakeArchive(Log& log) : m_log(log) {}
  void OpenDefaultBase() override { m_log.push_back("archive.OpenDefaultBase"); }

 private:
  Log& m_log;
};

// A behaviour that logs its steps.
class LoggingBhv : public CBhv {
 public:
  explicit LoggingBhv(Log& log) : m_log(log) { SetAnyHost(true); }
  int Process() override { return m_log.push_back("behaviour.Process"), 0; }

 private:
  Log& m_log;
};

// The game engine with every subsystem present as a double, on a scripted clock.
class TestEngine : public CQRNEngine {
 public:
  TestEngine(Log& log, framework::GameClock& clock) : CQRNEngine(clock), m_log(log) {
    InstallRaceSessionMaker([this] { return session = makeSession(m_log); });
  }

  // Makes the engine draw the scene (nothing loading) or stay at the given progress.
  void SetLoadingProgress(float progress) { m_progress = progress; }
  void AddChampionship() { m_championship = NodRef<ChampionshipLink>::Adopt(new FakeChampionship(m_log)); }

  // The network engine made by the factory, null before Init.
  FakeNetwork* network = nullptr;
  FakeSession* session = nullptr;
  FakeCollisions* collisions = nullptr;
  int deviceKind = 3;
  std::set<std::string> missingTextures;
  // The session the race maker gives (it may also answer the commands).
  std::function<FakeSession*(Log&)> makeSession = [](Log& log) { return new FakeSession(log); };
  // The input the engine reads (none when unset).
  std::function<std::unique_ptr<platform::InputSource>()> makeInputSource;
  // Rows the double makes: the classes not built yet, as plain nodes.
  bool makeEveryRow = false;
  // The real archive manager instead of the logging one.
  bool realArchive = false;
  // Whether sounds also reach the game sounds of the sound library.
  bool playGameSounds = false;
  // Whether the network engine the factory makes reports a lobby launch.
  bool lobbyLaunched = false;
  // ClearSceneRegistries empties the real registries too.
  bool clearRegistries = false;
  std::vector<std::string> boxes;

 protected:
  RulesManagerLink* MakeRulesManager() override { return new FakeRules(m_log); }
  CollisionManagerLink* MakeCollisionManager() override { return collisions = new FakeCollisions(m_log); }
  CQRNArchiveMgr* MakeArchiveManager() override {
    return realArchive ? CQRNEngine::MakeArchiveManager() : new FakeArchive(m_log);
  }
  std::unique_ptr<CRenderVirtual> MakeRenderDevice(platform::Window*) override {
    m_log.push_back("device.Make");
    return std::make_unique<FakeDevice>(m_log, deviceKind);
  }
  std::unique_ptr<platform::InputSource> MakeInputSource() override {
    return makeInputSource ? makeInputSource() : nullptr;
  }
  RadarLink* MakeRadar() override { return new FakeRadar(m_log); }
  ConsoleLink* MakeConsole() override { return new FakeConsole(m_log); }
  ContextInfoLink* MakeContextInfo() override { return new FakeContextInfo(m_log); }
  MenuManagerLink* MakeMenuManager() override { return new FakeMenu(m_log); }
  NodRef<CNod> AcquireHudTexture(std::string_view name) override {
    m_log.push_back("texture " + std::string(name));
    if (missingTextures.count(std::string(name)) != 0) return {};
    return NodRef<CNod>::Adopt(new FakeNode(m_log, "hud"));
  }
  void PlayMusic(std::string_view name) override { m_log.push_back("music " + std::string(name)); }
  void PlayIntroMovie() override { m_log.push_back("movie"); }
  void PostStartBanner() override { m_log.push_back("banner"); }
  void PlaySoundByName(std::string_view name, bool loop, bool force) override {
    m_log.push_back("play " + std::string(name));
    if (playGameSounds) CQRNEngine::PlaySoundByName(name, loop, force);
  }
  void EaseAllSheets() override {
    m_log.push_back("boats.EaseSheets");
    CQRNEngine::EaseAllSheets();
  }
  void ClearSceneRegistries() override {
    m_log.push_back("registries.Clear");
    if (clearRegistries) CQRNEngine::ClearSceneRegistries();
  }
  void Render() override { m_log.push_back("Render"); }
  void RenderLoading() override { m_log.push_back("RenderLoading"); }
  CNod* MakeInstance(const FactoryRow& row) override {
    if (row.kind == FactoryKind::kNetworkEngine) {
      network = new FakeNetwork(m_log);
      network->lobbied = lobbyLaunched;
      return network;
    }
    if (row.kind == FactoryKind::kSoundEngine) return new FakeSoundEngine(m_log);
    if (makeEveryRow) return new FakeNode(m_log, std::string(row.name));
    return CQRNEngine::MakeInstance(row);
  }

 private:
  Log& m_log;
};

// A scripted clock, an engine with every double, and the log.
class EngineFixture : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseEngine(); }

  // Constructs (retained), lets `prepare` set the doubles up, Inits and, with start, sets the
  // OpenGL kind and Starts the engine.
  void MakeEngine(bool start, const std::function<void(TestEngine&)>& prepare = {}) {
    engine = new TestEngine(log, clock);
    engine->AddRef();
    if (prepare) prepare(*engine);
    engine->Init();
    if (start) {
      engine->SetRendererKind(4);
      ASSERT_EQ(engine->Start(), 0);
    }
  }
  void ReleaseEngine() {
    if (engine != nullptr) engine->Release();
    engine = nullptr;
  }
  // The log from the first entry equal to `from` on (everything when absent).
  Log Since(const std::string& from) const {
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i] == from) return Log(log.begin() + static_cast<std::ptrdiff_t>(i), log.end());
    }
    return log;
  }

  std::int64_t now = 1000;
  framework::GameClock clock{[this] { return now; }};
  Log log;
  TestEngine* engine = nullptr;
};

}  // namespace engine_test
