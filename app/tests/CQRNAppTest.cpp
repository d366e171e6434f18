// Application object: the language and display-configuration check, the start-up and main loop
// off-screen with the engine's doubles, the failed start, and the single-instance guard across
// processes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CQRNApp.h"
#include "app/CResolutionDialog.h"
#include "app/tests/EngineTestDoubles.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fifo.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace stdfs = std::filesystem;
using platform::registry::Root;
using platform::registry::Value;
using platform::ui::DialogResult;

// A network engine that reports a lobby launch, with scripted failures of its lobby steps.
class LobbyNetwork : public engine_test::FakeNetwork {
 public:
  LobbyNetwork(engine_test::Log& log, int readResult, int openResult)
      : FakeNetwork(log), m_log(log), m_readResult(readResult), m_openResult(openResult) {
    lobbied = true;
  }
  int Start() override { return m_log.push_back("lobby.Start"), 0; }
  int ReadLobbyLauncherInfos() override { return m_log.push_back("lobby.ReadInfos"), m_readResult; }
  int OpenSession(int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return m_log.push_back("lobby.OpenSession"), m_openResult;
  }
  void KeepAlive() override { m_log.push_back("lobby.KeepAlive"); }

 private:
  engine_test::Log& m_log;
  int m_readResult;
  int m_openResult;
};

// The engine's doubles with the lobby-launched network engine.
class LobbyEngine : public engine_test::TestEngine {
 public:
  LobbyEngine(engine_test::Log& log, int readResult, int openResult)
      : TestEngine(log, framework::TheGameClock()), m_log(log), m_readResult(readResult), m_openResult(openResult) {}

 protected:
  CNod* MakeInstance(const FactoryRow& row) override {
    if (row.kind == FactoryKind::kNetworkEngine) return network = new LobbyNetwork(m_log, m_readResult, m_openResult);
    return TestEngine::MakeInstance(row);
  }

 private:
  engine_test::Log& m_log;
  int m_readResult;
  int m_openResult;
};

// The application with the engine's doubles, a scripted dialog answer and recorded boxes.
class TestApp : public CQRNApp {
 public:
  explicit TestApp(engine_test::Log& log) : m_log(log) {}

  // When set, the dialog is not shown and ends with this answer.
  std::optional<DialogResult> dialogAnswer;
  // The Cancel button's text of each dialog that was run: it tells the dialog's language.
  std::vector<std::string> dialogsRun;
  std::vector<std::string> boxes;
  int deviceKind = 3;
  int enginesMade = 0;
  // When set, the network engine reports a lobby launch; its reading of the settings and its
  // opening of the session end with these results.
  std::optional<std::pair<int, int>> lobbyResults;
  // The engine looks for its base with the real archive manager.
  bool realArchive = false;

 protected:
  CQRNEngine* MakeEngine() override {
    ++enginesMade;
    auto* engine = lobbyResults ? new LobbyEngine(m_log, lobbyResults->first, lobbyResults->second)
                                : new engine_test::TestEngine(m_log, framework::TheGameClock());
    engine->deviceKind = deviceKind;
    engine->realArchive = realArchive;
    return engine;
  }
  DialogResult RunResolutionDialog(CResolutionDialog& dialog) override {
    dialogsRun.push_back(dialog.Texts().cancel);
    return dialogAnswer ? *dialogAnswer : CQRNApp::RunResolutionDialog(dialog);
  }
  void ShowMessage(const std::string&, const std::string& text) override { boxes.push_back(text); }

 private:
  engine_test::Log& m_log;
};

constexpr char kFrench[] = "Impossible de jouer sans definir une configuration 3D";
constexpr char kEnglish[] = "sorry, you won't see anything without a valid 3D display configuration";

// Each test runs in a fresh game folder with its own registry store and lock folder, off-screen.
class CQRNAppTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previousFolder = stdfs::current_path();
    stdfs::create_directory(m_root / "game");
    stdfs::current_path(m_root / "game");
  }
  void TearDown() override { stdfs::current_path(m_previousFolder); }

  void SetLanguage(const Value& value) {
    platform::registry::RegistryStore store(m_root / "registry");
    ASSERT_EQ(store.CreateKey(Root::Machine, CQRNApp::kLanguageKey), platform::registry::Status::Ok);
    ASSERT_EQ(store.SetValue(Root::Machine, CQRNApp::kLanguageKey, CQRNApp::kLanguageValue, value),
              platform::registry::Status::Ok);
  }
  stdfs::path Game(const char* relative) const { return m_root / "game" / relative; }

  test_support::TempFolder m_root;
  test_support::ScopedEnv m_registry{"QUARNEL_REGISTRY", (m_root / "registry").c_str()};
  test_support::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_root.Path().c_str()};
  test_support::ScopedEnv m_video{"QUARNEL_VIDEO", "offscreen"};
  test_support::ScopedEnv m_frames{"QUARNEL_FRAMES", nullptr};
  stdfs::path m_previousFolder;
  engine_test::Log m_log;
};

TEST_F(CQRNAppTest, LanguageChoosesTheDialogAndTheRefusalText) {
  struct Case {
    std::optional<Value> lang;
    const char* language;
    const char* cancelButton;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {Value::String("FR"), "FRANCAIS", "Annuler", kFrench}, {Value::String("fr"), "ANGLAIS", "Cancel", kEnglish},
      {Value::String("FRA"), "ANGLAIS", "Cancel", kEnglish}, {Value::String(""), "ANGLAIS", "Cancel", kEnglish},
      {Value::Dword(0x5246), "ANGLAIS", "Cancel", kEnglish}, {std::nullopt, "ANGLAIS", "Cancel", kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language + std::string(" from ") + (c.lang ? c.lang->bytes : "(none)"));
    std::error_code ec;
    stdfs::remove_all(m_root / "registry", ec);
    if (c.lang) SetLanguage(*c.lang);
    TestApp app(m_log);
    app.dialogAnswer = DialogResult::Cancel;
    EXPECT_EQ(app.CheckConfiguration(), 0);
    EXPECT_EQ(app.GetLanguage(), c.language);
    EXPECT_EQ(app.dialogsRun, std::vector<std::string>{c.cancelButton});
    EXPECT_EQ(app.boxes, std::vector<std::string>{c.refusal});
    EXPECT_FALSE(stdfs::exists(Game("OpenCfg.txt")));
  }
}

TEST_F(CQRNAppTest, PresentConfigurationIsTakenWithoutTheDialog) {
  struct Case {
    std::string_view text;
    int width;
    int height;
    int colorDepth;
  };
  // The first line is passed over (the game runs in a window); the others count by position.
  const Case cases[] = {
      {"Width=640\n", 800, 600, 16},
      {"FullScreen=1\r\nWidth=1024\r\nHeight=768\r\nColorDepth=32\r\n", 1024, 768, 32},
      {"FullScreen=0\nWidth=640\nWidth=480\n", 640, 480, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Game("OpenCfg.txt"), c.text));
    TestApp app(m_log);
    EXPECT_EQ(app.CheckConfiguration(), CQRNApp::kConfigReady);
    EXPECT_TRUE(app.dialogsRun.empty());
    EXPECT_TRUE(app.boxes.empty());
    const ScreenConfig& screen = app.GetScreenConfig();
    EXPECT_EQ(screen.fullScreen, 0);
    EXPECT_EQ(screen.width, c.width);
    EXPECT_EQ(screen.height, c.height);
    EXPECT_EQ(screen.colorDepth, c.colorDepth);
  }
}

TEST_F(CQRNAppTest, OffscreenRunWritesTheDefaultConfiguration) {
  TestApp app(m_log);
  EXPECT_EQ(app.CheckConfiguration(), CQRNApp::kConfigReady);
  EXPECT_EQ(app.dialogsRun.size(), 1u);
  EXPECT_TRUE(app.boxes.empty());
  const auto lines = platform::fs::ReadTextLines(Game("OpenCfg.txt"));
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"FullScreen=0", "Width=800", "Height=600", "ColorDepth=16"}));
}

TEST_F(CQRNAppTest, APipeInPlaceOfTheConfigurationIsTakenAsNoneWithoutWaiting) {
  ASSERT_TRUE(test_support::MakeFifo(Game("OpenCfg.txt")));
  TestApp app(m_log);
  app.dialogAnswer = DialogResult::Cancel;
  std::uint8_t checked = CQRNApp::kConfigReady;
  EXPECT_TRUE(
      test_support::ReturnsWithoutTheOtherEnd(Game("OpenCfg.txt"), [&] { checked = app.CheckConfiguration(); }));
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(app.dialogsRun.size(), 1u) << "the dialog asks for a configuration";
}

TEST_F(CQRNAppTest, NoDisplayAndNoConfigurationRefusesWithoutAsking) {
  const test_support::ScopedEnv video("QUARNEL_VIDEO", nullptr);
  const test_support::ScopedEnv display("DISPLAY", nullptr);
  SetLanguage(Value::String("FR"));
  TestApp app(m_log);
  EXPECT_EQ(app.CheckConfiguration(), 0);
  EXPECT_TRUE(app.dialogsRun.empty());
  EXPECT_EQ(app.boxes, std::vector<std::string>{kFrench});
  EXPECT_FALSE(stdfs::exists(Game("OpenCfg.txt")));
}

TEST_F(CQRNAppTest, RefusedConfigurationEndsTheStartBeforeAnyWindow) {
  TestApp app(m_log);
  app.dialogAnswer = DialogResult::Cancel;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_EQ(app.enginesMade, 0);
  app.EndFailedStart();
  EXPECT_EQ(TheGameEngine(), nullptr);
}

// The application's boxes, written where a death test can see them.
class BoxPrintingApp : public TestApp {
 public:
  using TestApp::TestApp;

 protected:
  void ShowMessage(const std::string&, const std::string& text) override {
    platform::Log("test", "box shown: %s", text.c_str());
  }
};

TEST_F(CQRNAppTest, NoBaseFolderShowsItsBoxAndEndsTheProgram) {
  ASSERT_TRUE(platform::fs::WriteFileAtomic(Game("OpenCfg.txt"), std::string_view("Width=640\n")));
  ASSERT_FALSE(stdfs::exists(Game("base")));
  const auto start = [this] {
    BoxPrintingApp app(m_log);
    app.realArchive = true;
    app.InitInstance();
  };
  // The window's renderer runs threads that a forked child cannot end: run the child afresh.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(start(), ::testing::ExitedWithCode(255), "box shown: Je n'ai pas trouvé de base par défaut !!!");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(CQRNAppTest, RunsFramesUntilTheCloseRequestThenWritesTheLog) {
  const test_support::ScopedEnv frames("QUARNEL_FRAMES", "3");
  TestApp app(m_log);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.GetMainWnd(), nullptr);
  EXPECT_TRUE(app.GetMainWnd()->GetWindow() != nullptr);
  EXPECT_EQ(app.GetFramesRun(), 1);
  EXPECT_NE(TheGameEngine(), nullptr);
  EXPECT_EQ(app.Run(), 1);
  // The close requested after the third frame is handled on the next pass, before a fourth frame.
  EXPECT_EQ(app.GetFramesRun(), 3);
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "session.Tick"), 3);
  EXPECT_EQ(TheGameEngine(), nullptr);
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_TRUE(stdfs::exists(Game("PRF/PROFILING.LOG")));
  // The instance lock went with the program.
  TestApp next(m_log);
  next.dialogAnswer = DialogResult::Cancel;
  next.InitInstance();
  EXPECT_EQ(next.dialogsRun.size(), 0u) << "OpenCfg.txt stays from the first run";
  EXPECT_NE(next.GetMainWnd(), nullptr);
}

TEST_F(CQRNAppTest, EveryEventIsFollowedByAFrame) {
  const test_support::ScopedEnv frames("QUARNEL_FRAMES", "3");
  TestApp app(m_log);
  ASSERT_TRUE(app.InitInstance());
  // Ten events wait before the loop starts; the close requested after frame 3 queues behind them.
  for (int i = 0; i < 10; ++i) {
    app.GetMainWnd()->GetWindow()->PushEvent({.type = platform::WindowEventType::MouseMotion, .dx = 1});
  }
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.GetFramesRun(), 11);
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "session.Tick"), 11);
}

TEST_F(CQRNAppTest, LobbyStartStopsAtItsFirstFailure) {
  struct Case {
    int readResult;
    int openResult;
    std::vector<std::string> boxes;
    const char* lastLobbyCall;
  };
  const std::vector<Case> cases = {
      // Settings that cannot be read are never used: no session, no engine start.
      {1, 0, {}, "lobby.ReadInfos"},
      // A race server that refuses the player fails the session with -1.
      {0, -1, {std::string(CQRNApp::kLobbyErrorText)}, "lobby.OpenSession"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastLobbyCall);
    m_log.clear();
    TestApp app(m_log);
    app.lobbyResults = std::make_pair(c.readResult, c.openResult);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.boxes, c.boxes);
    std::vector<std::string> lobbyCalls;
    for (const std::string& entry : m_log) {
      if (entry.rfind("lobby.", 0) == 0) lobbyCalls.push_back(entry);
    }
    ASSERT_FALSE(lobbyCalls.empty());
    EXPECT_EQ(lobbyCalls.front(), "lobby.Start");
    EXPECT_EQ(lobbyCalls.back(), c.lastLobbyCall);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "device.Make"), 0);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "network.SendLobbyResult 1"), 0);
    app.EndFailedStart();
  }
}

TEST_F(CQRNAppTest, FailedEngineStartRunsOneFrameAndEnds) {
  TestApp app(m_log);
  app.deviceKind = 0;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.GetFramesRun(), 1);
  EXPECT_EQ(app.EndFailedStart(), 0);
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_EQ(TheGameEngine(), nullptr);
  EXPECT_TRUE(stdfs::exists(Game("PRF/PROFILING.LOG")));
}

TEST_F(CQRNAppTest, SecondCopyEndsAtOnceAndAKilledFirstFreesTheStart) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t first = test_support::ForkChild([&] {
    TestApp app(m_log);
    if (!app.InitInstance()) return 1;
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) return 2;
    for (;;) ::pause();
  });
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the first copy did not start";
  ::close(ready[0]);

  {
    TestApp second(m_log);
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(second.GetMainWnd(), nullptr);
    EXPECT_EQ(second.enginesMade, 0);
    EXPECT_TRUE(second.dialogsRun.empty());
    second.EndFailedStart();
    // A copy that never started writes no log.
    EXPECT_FALSE(stdfs::exists(Game("PRF")));
  }

  ASSERT_EQ(::kill(first, SIGKILL), 0);
  EXPECT_EQ(test_support::WaitChild(first), 128 + SIGKILL);

  const test_support::ScopedEnv frames("QUARNEL_FRAMES", "1");
  TestApp third(m_log);
  ASSERT_TRUE(third.InitInstance());
  EXPECT_EQ(third.Run(), 1);
  EXPECT_EQ(third.GetFramesRun(), 1);
}

}  // namespace
