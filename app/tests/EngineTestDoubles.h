// EngineTestDoubles: test doubles of the game engine's tests: recording stand-ins for the subsystems above the
// engine (network, rules, collisions, session, device, overlays), a recording sound
// engine, and a game engine whose makers hand them out. Frames, cameras and the render manager
// are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
#include "race/CPartie.h"
#include "race/RacePublic.h"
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
  // The local player: the record of that id (added when missing) with that lobby id.
  void SetLocalPlayer(std::uint32_t id, std::int32_t lobbyId) {
    CNodDPPlayer* record = FindPlayer(id);
    if (record == nullptr) record = AddPlayer(id, "player");
    record->lobbyId = lobbyId;
    m_localPlayerId = id;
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

// The racing-rules manager with its frame step noted before it runs.
class FakeRules : public CISAFRuleManager {
 public:
  explicit FakeRules(Log& log) : m_log(log) {}
  bool UpdateRules() override {
    m_log.push_back("rules.Update");
    return CISAFRuleManager::UpdateRules();
  }

 private:
  Log& m_log;
};

// The collision manager with a pass that only notes itself, so that the contacts a test records
// stay for the frame's collision sounds.
class FakeCollisions : public CCollisionManager {
 public:
  explicit FakeCollisions(Log& log) : m_log(log) {}
  bool Update() override { return m_log.push_back("collision.Update"), IsStarted(); }

 private:
  Log& m_log;
};

// The race session with its play side: the per-frame step, network commands and fly-by ends
// logged or counted, the player boat, chat and received lines the tests give or read; boats asked
// for are noted by kind (none is made). While it exists it is the installed play side.
class FakeSession : public CPartie, public race::RacePlayLink {
 public:
  explicit FakeSession(Log& log) : m_log(log) { race::InstallPlayLink(this); }
  ~FakeSession() override {
    if (race::GetPlayLink() == this) race::InstallPlayLink(nullptr);
    m_log.push_back("session.deleted");
  }
  CObjQRN* AddBoat(CPartie&, std::uint32_t flags, int index) override {
    boats.push_back(std::to_string(flags) + " " + std::to_string(index));
    return makeBoat ? makeBoat(flags, index) : nullptr;
  }
  CBateau* GetPlayerBoat(CPartie&) override { return playerBoat; }
  int LoadComposite(const char* path) override { return compositesLoad ? 1 : CPartie::LoadComposite(path); }
  void Tick(CPartie&) override {
    m_log.push_back("session.Tick");
    if (onTick) onTick();
  }
  int SendNetMessage(CPartie&, std::uint32_t to, int command, std::intptr_t) override {
    m_log.push_back("session.Send " + std::to_string(to) + " " + std::to_string(command));
    return 0;
  }
  void EndFlyBy(CPartie&) override { ++flyByEnds; }
  ChatLink* GetChat(CPartie&) override { return chat; }
  void ReceiveChatLine(CPartie&, const std::string& sender, const std::string& text, std::uint32_t) override {
    chatLines.push_back(sender + "> " + text);
  }
  void SetIndicatorsVisible(CPartie&, bool visible) override { indicatorsVisible = visible; }
  void AnimateGhostColours(CPartie&, CBateau&) override { ++ghostColourSteps; }

  // What the session's tick also does.
  std::function<void()> onTick;
  int flyByEnds = 0;
  int ghostColourSteps = 0;
  // The boat AddBoat hands out for (flags, index); none when unset.
  std::function<CObjQRN*(std::uint32_t, int)> makeBoat;
  std::vector<std::string> chatLines;
  CBateau* playerBoat = nullptr;
  ChatLink* chat = nullptr;
  // Every composite counts as loaded, none is read.
  bool compositesLoad = false;
  bool indicatorsVisible = false;
  // The boats asked for: "flags index".
  std::vector<std::string> boats;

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
  void BeginFrame() override { Draw("BeginFrame"); }
  void Flush() override { Draw("Flush"); }
  void Finish() override {}
  void Begin2D() override { Draw("Begin2D"); }
  void End2D() override { Draw("End2D"); }
  void ClearDepth() override { Draw("ClearDepth"); }
  void Present() override { Draw("Present"); }
  bool SetShadeMode(std::uint8_t mode) override { return Draw("Shade " + std::to_string(mode)), true; }
  bool SetBlendMode(std::uint8_t mode) override { return Draw("Blend " + std::to_string(mode)), true; }
  bool Set2DState(std::uint8_t a, std::uint8_t b) override {
    return Draw("2DState " + std::to_string(a) + " " + std::to_string(b)), true;
  }
  void SetDepthMode(std::uint8_t less, std::uint8_t enable) override {
    Draw("Depth " + std::to_string(less) + " " + std::to_string(enable));
  }
  CTexture* CreateTexture() override { return new CTexture(); }
  bool BindTexture(CTexRAM*) override { return true; }
  bool UploadTexture(CTexRAM*) override { return true; }
  bool UploadAllTextures() override { return m_log.push_back("device.Upload"), true; }
  bool PrepareTextureUpload() override { return m_log.push_back("device.Prepare"), true; }
  bool ReleaseAllTextures() override { return m_log.push_back("device.ReleaseAll"), true; }
  int GetMaxTextureWidth() const override { return 256; }
  int GetMaxTextureHeight() const override { return 256; }
  void DrawQuad2D(const CVertex2D*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override { Draw("Quad"); }
  void DrawSprite(const CVertex2D*, float, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void RenderQuads2D(const CQuads2D&) override {}
  void RenderBoneMesh(const CBoneMesh&) override {}
  void DrawSortArray(std::uint8_t alpha) override { Draw("SortArray " + std::to_string(alpha)); }
  std::uint32_t SaveScreenshot(int format, std::vector<std::uint8_t>& out, const ScreenRect*) override {
    m_log.push_back("device.Screenshot " + std::to_string(format));
    out.insert(out.end(), {'T', 'G', 'A'});
    return 0;
  }
  void DrawLineStrip(const RenderPrimitive&) override {}
  void DrawLines(const RenderPrimitive&) override {}
  void DrawTriangles(const RenderPrimitive&) override {}

  // The drawing calls, apart from the engine's log.
  Log draws;

 private:
  void Draw(const std::string& call) { draws.push_back(call); }
  Log& m_log;
};

// An overlay of one kind; the name tells them apart in the log.
template <class Kind>
class FakeOverlay : public Kind {
 public:
  FakeOverlay(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Build() override { Note("Build"); }
  void Update() override { Note("Update"); }
  void Render(CRenderVirtual&) override { Note("Render"); }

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
  void LoadSite(const std::string& site) override { Note("LoadSite " + site); }
  void PlaceCourse() override { Note("PlaceCourse"); }
  std::vector<int> modes;
};

class FakeConsole : public FakeOverlay<ConsoleLink> {
 public:
  explicit FakeConsole(Log& log) : FakeOverlay(log, "console") {}
  void Toggle() override { ++toggles; }
  void SetShown(bool shown) override { Note(shown ? "Shown" : "Hidden"); }
  int toggles = 0;
};

class FakeContextInfo : public FakeOverlay<ContextInfoLink> {
 public:
  explicit FakeContextInfo(Log& log) : FakeOverlay(log, "context") {}
  std::uint32_t GetMessageFlags() override { return messageFlags; }
  void SetMessageFlags(std::uint32_t flags) override { messageFlags = flags; }
  void SetMessageSetting(std::uint32_t setting) override { messageSetting = setting; }
  void ShowFlags() override { Note("ShowFlags"); }
  void HideFlags() override { Note("HideFlags"); }
  void ClearFlags() override { Note("ClearFlags"); }
  void PostMessage(const ContextMessage& message) override {
    Note("Post " + message.text + " | " + message.secondText);
    messages.push_back(message);
  }
  std::optional<float> GetBoatFlagWidth(const CNod& boat) override {
    const auto found = flagWidths.find(&boat);
    return found != flagWidths.end() ? std::optional<float>(found->second) : std::nullopt;
  }
  void ShowBoatFlag(const CNod& boat, float u, float v) override { shownFlags.push_back({&boat, u, v}); }
  std::uint32_t messageFlags = 0x55;
  std::uint32_t messageSetting = 0;
  std::vector<ContextMessage> messages;
  // The boats with a flag sprite, and its width (a fraction of the screen width).
  std::map<const CNod*, float> flagWidths;
  struct ShownFlag {
    const CNod* boat;
    float u;
    float v;
  };
  std::vector<ShownFlag> shownFlags;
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
  void RefreshItem(std::string_view page, std::string_view item, int occurrence) override {
    Note("Refresh " + std::string(page) + " " + std::string(item) + " " + std::to_string(occurrence));
  }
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
  TestEngine(Log& log, framework::GameClock& clock) : CQRNEngine(clock), m_log(log) {}

  // Makes the engine draw the scene (nothing loading) or stay at the given progress.
  void SetLoadingProgress(float progress) { m_progress = progress; }
  // The progress values asked for are kept in `progress` as "0.75".
  void SetProgress(float value, float limit) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    progress.push_back(text);
    CQRNEngine::SetProgress(value, limit);
  }

  // The network engine made by the factory, null before Init.
  FakeNetwork* network = nullptr;
  FakeSession* session = nullptr;
  FakeCollisions* collisions = nullptr;
  Log progress;
  int deviceKind = 3;
  std::set<std::string> missingTextures;
  // The session the engine makes (it is also the race's play side).
  std::function<FakeSession*(Log&)> makeSession = [](Log& log) { return new FakeSession(log); };
  // Render and RenderLoading draw for real instead of only being logged.
  bool drawForReal = false;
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
  CISAFRuleManager* MakeRulesManager() override {
    m_log.push_back("rules.Make");
    return new FakeRules(m_log);
  }
  CCollisionManager* MakeCollisionManager() override { return collisions = new FakeCollisions(m_log); }
  CPartie* MakeRaceSession() override { return session = makeSession(m_log); }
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
  void Render() override {
    m_log.push_back("Render");
    if (drawForReal) CQRNEngine::Render();
  }
  void RenderLoading() override {
    m_log.push_back("RenderLoading");
    if (drawForReal) CQRNEngine::RenderLoading();
  }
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
