// CQRNApp: start-up, configuration check, game start, main loop and shut-down.
#include "app/CQRNApp.h"

#include <unistd.h>

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "app/CMainFrame.h"
#include "app/CQRNEngine.h"
#include "app/CResolutionDialog.h"
#include "app/detail/FrameTask.h"
#include "app/detail/TestSwitches.h"
#include "framework/io/GameScreenConfig.h"
#include "framework/time/CProfileCounter.h"
#include "framework/time/GameClock.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "platform/os/SingleInstance.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/DialogDisplay.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VideoBackend.h"

namespace stdfs = std::filesystem;

namespace {

// The window opens 640 x 480 and is then shrunk to a small client area at (100, 100) until the
// render device sizes it for the configured mode.
constexpr int kFirstWidth = 640;
constexpr int kFirstHeight = 480;
constexpr int kPlacedX = 100;
constexpr int kPlacedY = 100;
constexpr int kPlacedWidth = 518;
constexpr int kPlacedHeight = 314;

// The lobby start lets the session settle this long after reporting the game start.
constexpr int kLobbySettleMs = 10000;

// The longest start sequence the menus offer (ms).
constexpr int kLongestStartDelay = 300000;

}  // namespace

CQRNApp::CQRNApp() = default;

CQRNApp::~CQRNApp() {
  // A start that was neither run nor ended still lets go of what it took.
  if (m_engine || m_mainWnd != nullptr || m_instanceLock) ExitInstance();
}

CQRNEngine* CQRNApp::MakeEngine() { return new (std::nothrow) CQRNEngine(); }

platform::ui::DialogResult CQRNApp::RunResolutionDialog(CResolutionDialog& dialog) { return dialog.DoModal(); }

void CQRNApp::ShowMessage(const std::string& caption, const std::string& text) {
  platform::ShowMessageBox(caption, text);
}

bool CQRNApp::InitInstance() {
  std::error_code ec;
  m_startFolder = stdfs::current_path(ec);
  m_instanceLock = platform::os::AcquireSingleInstance(kInstanceName);
  if (!m_instanceLock) {
    platform::Log("app", "another copy of the game is running (or its instance lock cannot be taken)");
    return false;
  }
  framework::InitClock();
  m_clockStarted = true;
  if (std::optional<HeadlessRaceSettings> headless = HeadlessRace::FromEnvironment()) {
    m_headless = std::make_unique<HeadlessRace>(std::move(*headless));
  }
  if (std::optional<RaceTraceSettings> trace = RaceTrace::FromEnvironment()) {
    m_trace = std::make_unique<RaceTrace>(std::move(*trace));
  }
  if (std::optional<std::filesystem::path> drawTrace = DrawTrace::FromEnvironment()) {
    m_drawTrace = std::make_unique<DrawTrace>(*drawTrace);
  }
  m_configKind = CheckConfiguration();
  if (m_configKind == 0) return false;
  if (!CreateMainWindow()) return false;

  m_engine = NodRef<CQRNEngine>::Adopt(MakeEngine());
  if (!m_engine || TheGameEngine() == nullptr) {
    platform::Log("app", "the game engine cannot be made");
    m_engine.Reset();
    return false;
  }
  m_engine->SetMessageBox([this](const std::string& text) { ShowMessage(std::string(kTitle), text); });
  m_engine->GetFrontendLink().SetMessageBox(
      [this](const std::string& caption, const std::string& text) { ShowMessage(caption, text); });
  m_mainWnd->SetEngine(m_engine.Get());
  // The engine's input reads the main window's keyboard and mouse.
  m_engine->SetMainWindow(m_mainWnd->GetWindow());
  // One scripted input at most: the headless race's keys come first.
  if (m_headless) {
    m_engine->UseInputSource(m_headless->MakeInput());
  } else if (std::unique_ptr<platform::InputSource> keys = m_trace ? m_trace->MakeInput() : nullptr) {
    m_engine->UseInputSource(std::move(keys));
  }
  m_engine->Init();
  m_mainWnd->SetInputManager(m_engine->GetInputManager());
  m_engine->SetRendererKind(m_configKind);
  m_engine->SetScreenConfig(m_screenConfig);
  m_engine->SetCommandLine(m_commandLine);

  m_frameLimit = app::detail::NumberFromEnvironment("QUARNEL_FRAMES", 0, 1, 1000000000);
  m_screenshotFrames = app::detail::NumberListFromEnvironment("QUARNEL_SCREENSHOT_FRAME");
  // Before the start: a game a lobby launches loads its race within it.
  m_engine->SetPlayerPiloted(app::detail::SwitchFromEnvironment("QUARNEL_AI_PLAYER"));
  const bool started = StartGame() == 1;
  if (!started) platform::Log("app", "the game could not be started");
  ApplyStartDelaySwitch();
  // The first frame starts the title music, which would replace the music of a race loaded
  // before it: the requested race loads after that frame.
  // The race loads as the quick race of the menus would load it: with the menus closed, inside a
  // frame.
  if (RunOneFrame() != 0 && started && (m_headless || app::detail::SwitchFromEnvironment("QUARNEL_LOAD_RACE"))) {
    if (CMenuManager* menus = m_engine->GetMenuManager()) menus->CloseMenus();
    app::detail::RunInNextFrame([this] {
      if (m_headless) {
        StartHeadlessRace();
      } else {
        m_engine->LoadRace();
      }
    });
  }
  return started;
}

void CQRNApp::ApplyStartDelaySwitch() {
  if (const int delay = app::detail::NumberFromEnvironment("QUARNEL_START_DELAY", -1, 0, kLongestStartDelay);
      delay >= 0) {
    if (CChampionnat* championship = m_engine->GetChampionship()) championship->SetStartDelay(delay);
  }
}

void CQRNApp::ReadLanguage() {
  m_language = "ANGLAIS";
  // Read only: the value is never changed here. Three bytes hold "FR" and its terminator, so a
  // longer text (such as "FRA") does not fit and leaves English.
  const platform::registry::RegistryStore store;
  const platform::registry::QueryResult result =
      store.Query(platform::registry::Root::Machine, kLanguageKey, kLanguageValue, 3);
  if (result.status == platform::registry::Status::Ok && result.value.type == platform::registry::ValueType::String) {
    m_language = result.value.bytes == "FR" ? "FRANCAIS" : "ANGLAIS";
  }
}

std::uint8_t CQRNApp::CheckConfiguration() {
  ReadLanguage();
  m_screenConfig = ScreenConfig{};
  // A pipe or a device of that name would make a blocking open wait: only a regular file counts.
  if (const int file = platform::fs::OpenRegularFile(kConfigFile); file >= 0) {
    ::close(file);
    const framework::GameScreenConfig read = framework::ReadGameScreenConfig(m_startFolder / kConfigFile);
    m_screenConfig.width = read.width;
    m_screenConfig.height = read.height;
    m_screenConfig.colorDepth = read.colorDepth;
    return kConfigReady;
  }
  CResolutionDialog dialog(m_language, std::string(kConfigFile));
  // Off-screen runs were asked for explicitly: the dialog takes its defaults there. Without a
  // display otherwise nobody can be asked, which is a refusal rather than a guess.
  if (platform::SelectedVideoBackend() != platform::VideoBackend::Offscreen && !platform::ui::OpenDialogDisplay()) {
    platform::Log("app", "no display to show the resolution dialog on, and no %s", std::string(kConfigFile).c_str());
  } else if (RunResolutionDialog(dialog) != platform::ui::DialogResult::Cancel) {
    m_screenConfig = {dialog.FullScreen(), dialog.Width(), dialog.Height(), dialog.ColorDepth()};
    return kConfigReady;
  }
  ShowMessage(std::string(kTitle), dialog.RefusalText());
  return 0;
}

bool CQRNApp::CreateMainWindow() {
  auto frame = std::make_unique<CMainFrame>();
  std::string error;
  if (!frame->Create(std::string(kTitle), kFirstWidth, kFirstHeight, &error)) {
    platform::Log("app", "the main window cannot be opened: %s", error.c_str());
    return false;
  }
  // The window system keeps the decorations outside the client area, so the small window's
  // client size is set directly.
  platform::Window* window = frame->GetWindow();
  window->Move(kPlacedX, kPlacedY);
  window->Resize(kPlacedWidth, kPlacedHeight);
  m_mainWnd = std::move(frame);
  return true;
}

int CQRNApp::StartGame() {
  // The device reads its configuration from the start folder, the folder above the base that the
  // engine's Init made the working folder.
  std::error_code ec;
  const stdfs::path remembered = stdfs::current_path(ec);
  stdfs::current_path("..", ec);
  if (CDPlayQRNEngine* network = m_engine->GetNetworkEngine()) {
    network->GetLobbyConnection();
    if (network->IsLobbied()) return StartLobbyGame();
  }
  int result = 0;
  if (m_engine->IsRunning() == 0 && m_mainWnd != nullptr) {
    m_engine->SetMainWindow(m_mainWnd->GetWindow());
    if (m_engine->Start() == 0) {
      m_engine->PrepareMenu();
      result = 1;
    }
  }
  stdfs::current_path(remembered, ec);
  return result;
}

int CQRNApp::StartLobbyGame() {
  CDPlayQRNEngine* network = m_engine->GetNetworkEngine();
  if (network == nullptr) return 0;
  if (!network->IsStarted()) network->Start();

  const bool lobbied = network->IsLobbied();
  if (lobbied) {
    // Settings that cannot be read must not be used further on.
    if (network->ReadLobbyLauncherInfos() != 0) {
      platform::Log("app", "the lobby's launch settings cannot be read");
      return 0;
    }
    network->SetPlayerName(network->GetPlayerNameSetting());
    network->SetMaxPlayers(static_cast<int>(network->GetMaxPlayersSetting()));
    if (network->OpenSession(0, 0, 0, 0, 0) != 0) {
      ShowMessage(std::string(kLobbyErrorCaption), std::string(kLobbyErrorText));
      return 0;
    }
    network->SendLobbyResult(CDPlayQRNEngine::kLobbyGameStarted);
    PumpEventsFor(kLobbySettleMs);
  }

  m_engine->SetMainWindow(m_mainWnd != nullptr ? m_mainWnd->GetWindow() : nullptr);
  if (m_engine->Start() != 0) {
    m_engine->Stop();
    return 0;
  }

  CPartie* session = m_engine->GetSession();
  // The session is looked up per line: races replace it while the hook stays installed.
  network->SetChatHook([this](const std::string& sender, const std::string& text, int index) {
    CPartie* race = m_engine ? m_engine->GetSession() : nullptr;
    CChatInGame* chat = race != nullptr ? race->GetChat() : nullptr;
    if (chat != nullptr) chat->ReceiveLine(sender, text, 0xFF0000u + 32u * static_cast<std::uint32_t>(index));
  });
  if (session != nullptr) network->RegisterNetObject(session, CDPlayEngine::kFlagTellPlayers, 0);

  if (lobbied && session != nullptr) {
    session->SetCompositePath(network->GetRaceComposite());
    session->SetRaceFlags(static_cast<std::uint32_t>(network->GetBoatLevel()));
    session->SetColour(static_cast<std::uint32_t>(network->GetColour()));
    session->SetCountry(network->GetCountry());
    if (CChampionnat* championship = m_engine->GetChampionship()) {
      championship->SetStartDelay(network->GetStartDelay());
      championship->SetLaps(network->GetLaps());
      championship->SetCountry(-1, network->GetCountry());
    }
    if (network->GetMaxPlayersSetting() == 2) session->SetRaceMode(kMatchRace);
  } else if (session != nullptr) {
    session->SetRaceMode(network->GetMaxPlayers() > 2 ? kFleetRace : kMatchRace);
  }

  const SessionRole role = network->GetSessionRole();
  if (role != SessionRole::kHost && role != SessionRole::kClient) return 0;
  if (role == SessionRole::kHost && lobbied && session != nullptr) session->SetComputerBoatCount(network->GetAiBoats());
  m_engine->PrepareMenu();
  if (lobbied) {
    network->KeepAlive();
    m_engine->LoadRace();
    network->KeepAlive();
  }
  return 1;
}

void CQRNApp::PumpEventsFor(int milliseconds) {
  if (m_mainWnd == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  // Events keep being handled (a close request is noted) while no frame runs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    while (std::optional<platform::WindowEvent> event = m_mainWnd->GetWindow()->PollEvent()) {
      m_mainWnd->HandleEvent(*event);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int CQRNApp::RunOneFrame() {
  if (m_mainWnd == nullptr) return 0;
  const bool screenshot = m_screenshotFrames.contains(m_framesRun + 1);
  if (m_headless && m_engine) m_headless->BeforeFrame(*m_engine, m_framesRun + 1, screenshot);
  const int result = m_mainWnd->RunFrame();
  if (result == 0) return 0;
  ++m_framesRun;
  if (m_trace) m_trace->AfterFrame(*m_engine);
  if (m_drawTrace) m_drawTrace->EndFrame(m_framesRun);
  if (m_headless && (m_headless->IsOver() || m_framesRun == m_frameLimit)) EndHeadlessRace();
  if (screenshot && m_engine->GetCommandManager() != nullptr) {
    m_engine->GetCommandManager()->TakeScreenshot();
  }
  if (m_frameLimit > 0 && m_framesRun == m_frameLimit) {
    m_mainWnd->GetWindow()->PushEvent({.type = platform::WindowEventType::CloseRequest});
  }
  return result;
}

void CQRNApp::StartHeadlessRace() {
  if (m_headless->StartRace(*m_engine)) return;
  m_headlessEnded = true;
  m_headlessFailed = true;
  m_mainWnd->GetWindow()->PushEvent({.type = platform::WindowEventType::CloseRequest});
}

void CQRNApp::EndHeadlessRace() {
  if (m_headlessEnded || !m_engine) return;
  m_headlessEnded = true;
  m_headlessFailed = !m_headless->Finish(*m_engine, m_framesRun);
  m_mainWnd->GetWindow()->PushEvent({.type = platform::WindowEventType::CloseRequest});
}

int CQRNApp::Run() {
  // Nothing could ever ask a program without a window to end.
  if (m_mainWnd == nullptr) {
    ExitInstance();
    return 1;
  }
  for (;;) {
    if (std::optional<platform::WindowEvent> event = m_mainWnd->GetWindow()->PollEvent()) {
      m_mainWnd->HandleEvent(*event);
    }
    if (RunOneFrame() == 0) {
      ExitInstance();
      return 1;
    }
  }
}

int CQRNApp::ExitInstance() {
  if (m_mainWnd != nullptr) m_mainWnd->GetWindow()->SetShowState(platform::ShowState::Hidden);
  if (m_engine) {
    UnlinkFrame();
    m_engine->SetMessageBox(nullptr);
    m_engine->GetFrontendLink().SetMessageBox(nullptr);
    m_engine.Reset();
  }
  m_mainWnd.reset();
  // The log goes to the game folder's "PRF", wherever the last data lookup left the working folder.
  if (m_clockStarted) {
    framework::WriteProfileLog(m_startFolder);
    platform::Log("app", "ended after %d frames", m_framesRun);
  }
  m_clockStarted = false;
  m_instanceLock.reset();
  return 0;
}

void CQRNApp::UnlinkFrame() {
  if (m_engine) m_engine->SetMainWindow(nullptr);
  if (m_mainWnd != nullptr) {
    m_mainWnd->SetEngine(nullptr);
    m_mainWnd->SetInputManager(nullptr);
  }
}

int CQRNApp::EndFailedStart() {
  UnlinkFrame();
  m_mainWnd.reset();
  return ExitInstance();
}
