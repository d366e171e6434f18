// EngineTestDoubles: test doubles of the game engine's tests: recording stand-ins for the subsystems above the
// engine (network, rules, collisions, session, device, overlays), a recording sound
// engine, and a game engine whose makers hand them out. Frames, cameras and the render manager
// are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
#include "sound/CSoundEngine.h"
#include "tests/support/TextureFolder.h"

namespace engine_test {

// Every call the doubles see, in order.
using Log = std::vector<std::string>;

// How many entries of the log are exactly that.
inline long CountOf(const Log& log, const std::string& entry) { return std::count(log.begin(), log.end(), entry); }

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

// The race session with its per-frame step and network commands logged; boats asked for are noted
// by kind (none is made unless the test makes them).
class FakeSession : public CPartie {
 public:
  explicit FakeSession(Log& log) : m_log(log) {}
  ~FakeSession() override { m_log.push_back("session.deleted"); }
  CBateau* AddBoat(std::uint32_t flags, int index) override {
    boats.push_back(std::to_string(flags) + " " + std::to_string(index));
    return makeBoat ? makeBoat(flags, index) : nullptr;
  }
  int LoadComposite(const char* path) override { return compositesLoad ? 1 : CPartie::LoadComposite(path); }
  void Tick() override {
    m_log.push_back("session.Tick");
    if (onTick) onTick();
  }
  int SendNetMessage(std::uint32_t to, int command, std::intptr_t) override {
    m_log.push_back("session.Send " + std::to_string(to) + " " + std::to_string(command));
    return 0;
  }

  // What the session's tick also does.
  std::function<void()> onTick;
  // The boat AddBoat hands out for (flags, index); none when unset.
  std::function<CBateau*(std::uint32_t, int)> makeBoat;
  // Every composite counts as loaded, none is read.
  bool compositesLoad = false;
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
  void Submit() override { Draw("Submit"); }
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
  void DrawQuad2D(const CVertex2D* corners, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha) override {
    Draw("Quad");
    if (corners != nullptr) quads.push_back({corners[0].x, corners[0].y, red, green, blue, alpha});
  }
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

  // The drawing calls, apart from the engine's log, and the quads drawn at once: their top-left
  // corner (device pixels) and colour.
  Log draws;
  struct DrawnQuad {
    float x;
    float y;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
  };
  std::vector<DrawnQuad> quads;

 private:
  void Draw(const std::string& call) { draws.push_back(call); }
  Log& m_log;
};

// The real overlay of one kind on the engine's clock, its frame calls logged under the name.
template <class Kind>
class FakeOverlay : public Kind {
 public:
  FakeOverlay(Log& log, std::string name, framework::GameClock& clock)
      : Kind(clock), m_log(log), m_name(std::move(name)) {}
  bool Build() override {
    Note("Build");
    return Kind::Build();
  }
  bool Update() override {
    Note("Update");
    return Kind::Update();
  }
  void Render(CRenderVirtual& device) override {
    Note("Render");
    Kind::Render(device);
  }

 private:
  void Note(const std::string& call) { m_log.push_back(m_name + "." + call); }

  Log& m_log;
  std::string m_name;
};

class FakeRadar : public FakeOverlay<CRadar> {
 public:
  FakeRadar(Log& log, framework::GameClock& clock) : FakeOverlay(log, "radar", clock) {}
};

class FakeConsole : public FakeOverlay<CConsole> {
 public:
  FakeConsole(Log& log, framework::GameClock& clock) : FakeOverlay(log, "console", clock) {}
};

class FakeContextInfo : public FakeOverlay<CContextInfo> {
 public:
  FakeContextInfo(Log& log, framework::GameClock& clock) : FakeOverlay(log, "context", clock) {}
  // The frame texts each drawing found.
  void Render(CRenderVirtual& device) override {
    frameTexts = GetFrameTexts();
    FakeOverlay::Render(device);
  }
  std::vector<CMsgDesc> frameTexts;
  // The texts of the message shown and those waiting: "text | second text".
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    if (GetCurrent().priority <= kLeastPriority) texts.push_back(GetCurrent().text1 + " | " + GetCurrent().text2);
    for (const CMsgDesc& waiting : GetQueue()) texts.push_back(waiting.text1 + " | " + waiting.text2);
    return texts;
  }
};

// The menu manager without a tree: its frame calls logged; pages the test adds.
class FakeMenu : public CMenuManager {
 public:
  explicit FakeMenu(Log& log) : m_log(log) {}
  bool Build() override {
    appliedAtBuild = GetApplyFlag();
    return m_log.push_back("menu.Build"), true;
  }
  bool Update() override { return m_log.push_back("menu.Update"), true; }
  void Render(CRenderVirtual&) override { m_log.push_back("menu.Render"); }
  // A page of that name without layout, added to the manager.
  CMenuMain* AddPage(const std::string& name) {
    auto* page = new CMenuMain(name);
    AddMenu(page);
    return page;
  }
  // The apply flag as the build found it.
  bool appliedAtBuild = true;

 private:
  Log& m_log;
};

// The race's 3-D indicators, each call logged ("indicators.<call>").
class RecordingIndicators : public race::RaceIndicators {
 public:
  explicit RecordingIndicators(Log& log) : m_log(log) {}
  bool LoadIndicators() override { return Note("Load"), true; }
  void Update() override { Note("Update"); }
  void DrawRaceTimers(CRenderVirtual&, CTexRAM*, std::uint32_t run, std::uint32_t reference) override {
    Note("Timers " + std::to_string(run) + " " + std::to_string(reference));
  }
  void AnimateGhostColours(CBateau*) override { Note("Ghost"); }
  void SetVisible(bool visible) override { Note(visible ? "Shown" : "Hidden"); }
  std::array<float, 4> GetWindArrowColour() const override { return {}; }
  std::vector<CObjQRN*> GetIndicatorObjects() const override { return objects; }

  std::vector<CObjQRN*> objects;

 private:
  void Note(const std::string& call) { m_log.push_back("indicators." + call); }
  Log& m_log;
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
    GetFrontendLink().SetMessageBox(
        [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + ": " + text); });
  }

  std::unique_ptr<race::RaceIndicators> MakeIndicators(CPartie&) override {
    return std::make_unique<RecordingIndicators>(m_log);
  }
  // The front end's textures come from the test's folder (else from the archive).
  CTexRAM* AcquireTexture(std::string_view name) override {
    CTexRAM* painted = textures.FindTexture(name);
    return painted != nullptr ? painted : CQRNEngine::AcquireTexture(name);
  }
  std::string GetBaseFolder() const override {
    return paintedTextures ? textures.Base().string() + "/" : CQRNEngine::GetBaseFolder();
  }
  std::string GetDefaultBaseFolder() const override {
    return paintedTextures ? textures.Base().string() + "/" : CQRNEngine::GetDefaultBaseFolder();
  }
  // The menus' language: a language file of these entries ("KEY(\"text\")" lines) in the textures'
  // folder, loaded.
  void LoadLanguage(const std::string& entries) {
    paintedTextures = true;
    std::filesystem::create_directories(textures.Base() / "Menu");
    ASSERT_TRUE(platform::fs::WriteFileAtomic(textures.Base() / "Menu/ANGLAIS.txt", entries));
    ASSERT_TRUE(Menu().LoadLanguageFile("ANGLAIS"));
  }
  // A flags' atlas of "Afrique" and "France" in the textures' folder, and the race messages' flag
  // sprites over it.
  void GiveFlags() {
    textures.AddFilledTexture("FLAGS", 64, 64);
    textures.WriteSideFile("FLAGS", ".cuv", "Afrique 0 0 15 9\nFrance 16 0 31 9\n");
    paintedTextures = true;
    ASSERT_TRUE(GetContextInfo()->AddFlagSprites());
  }
  FakeContextInfo& Context() const { return *static_cast<FakeContextInfo*>(GetContextInfo()); }
  FakeMenu& Menu() const { return *static_cast<FakeMenu*>(GetMenuManager()); }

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
  // The menu manager the engine makes; a FakeMenu (the one Menu() gives) when unset.
  std::function<CMenuManager*()> makeMenuManager;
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
  // The boxes the front end showed ("caption: text"), and its textures; with paintedTextures the
  // textures' folder is the base folder the front end reads their side files from.
  std::vector<std::string> boxes;
  test_support::TextureFolder textures;
  bool paintedTextures = false;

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
  CRadar* MakeRadar() override { return new FakeRadar(m_log, m_clock); }
  CConsole* MakeConsole() override { return new FakeConsole(m_log, m_clock); }
  CContextInfo* MakeContextInfo() override { return new FakeContextInfo(m_log, m_clock); }
  CMenuManager* MakeMenuManager() override { return makeMenuManager ? makeMenuManager() : new FakeMenu(m_log); }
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
