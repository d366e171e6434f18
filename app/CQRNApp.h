// CQRNApp: the application object: single-instance start-up, the language and display
// configuration, the main window and the game engine, the main loop and the shut-down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine3d/render/ScreenConfig.h"
#include "app/DrawTrace.h"
#include "app/HeadlessRace.h"
#include "app/RaceTrace.h"
#include "framework/nod/NodRef.h"
#include "platform/os/FileLock.h"
#include "platform/ui/ChoiceDialogModel.h"

class CMainFrame;
class CQRNEngine;
class CResolutionDialog;

// Drives the whole program on one thread. InitInstance guards against a second running copy,
// reads the language and the display configuration, opens the main window, builds and starts
// the game engine; Run then handles at most one window event per pass and runs one engine frame
// after every pass until the window's closing flag is set; ExitInstance undoes what was set up.
// A failed InitInstance is followed by EndFailedStart, never by Run.
//
// QUARNEL_FRAMES=N (N > 0) requests the window's close after N engine frames, so headless runs
// and tests end the way a user's close does. For tests, QUARNEL_LOAD_RACE=1 loads the
// race once, in the second frame (as the menus load it, inside a frame), and QUARNEL_SCREENSHOT_FRAME=N[,M...] (each > 0) saves the
// game's own screenshot once each of those frames is drawn. QUARNEL_HEADLESS_RACE runs a quick
// race without a user instead (HeadlessRace.h), ended once its computer-steered boats are in or at
// the frame limit. QUARNEL_RACE_TRACE traces the race's boats each race second (RaceTrace.h), and
// QUARNEL_DRAW_TRACE the 2-D quads of the frames that show menu pages (DrawTrace.h).
class CQRNApp {
 public:
  static constexpr std::string_view kInstanceName = "Quarnel Fleetmark V1";
  static constexpr std::string_view kLanguageKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel";
  static constexpr std::string_view kLanguageValue = "LANG";
  static constexpr std::string_view kConfigFile = "OpenCfg.txt";
  static constexpr std::string_view kTitle = "Quarnel";
  // CheckConfiguration's result when a display configuration exists or was just written.
  static constexpr std::uint8_t kConfigReady = 4;
  static constexpr std::string_view kLobbyErrorText =
      "Cannot create Lobby session or init sockets...\n Try again later!";
  static constexpr std::string_view kLobbyErrorCaption = "LOBBY ERROR";

  CQRNApp();
  virtual ~CQRNApp();

  // The program's arguments after its name, joined by single spaces: the race composite a race
  // load takes when the session names none.
  void SetCommandLine(std::string commandLine) { m_commandLine = std::move(commandLine); }
  CQRNApp(const CQRNApp&) = delete;
  CQRNApp& operator=(const CQRNApp&) = delete;

  // The start-up sequence. False when the program must end: another copy runs (silently), no
  // display configuration was given, the window or the engine could not be made, or the game
  // could not be started (after one frame).
  bool InitInstance();
  // Reads the language, then makes sure "OpenCfg.txt" exists in the working folder, through the
  // resolution dialog when it is missing; the screen values the device is made with come from the
  // dialog then. kConfigReady, or 0 when the user refused (Cancel, or no display to ask on) after
  // the language's refusal box.
  std::uint8_t CheckConfiguration();
  // Starts the engine for a normal or a lobby-launched session: 1 ready, 0 not started.
  int StartGame();
  // The lobby-launched variant of StartGame: 1 ready, 0 not started.
  int StartLobbyGame();
  // The main loop; returns 1 once the program has ended through ExitInstance.
  int Run();
  // The shut-down: hides the window, releases the engine, destroys the window, writes the
  // profiling log, releases the instance lock. Each step is skipped when its part was never set
  // up. Returns 0.
  int ExitInstance();
  // The failed-start path: destroys the main window, then ExitInstance.
  int EndFailedStart();

  // The display values the render device is made with.
  const ScreenConfig& GetScreenConfig() const { return m_screenConfig; }
  // "FRANCAIS" or "ANGLAIS", as CheckConfiguration read it.
  const std::string& GetLanguage() const { return m_language; }
  CMainFrame* GetMainWnd() const { return m_mainWnd.get(); }
  // Engine frames run so far (InitInstance's and the loop's).
  int GetFramesRun() const { return m_framesRun; }
  // The program's exit status once Run has returned: 1 when a headless race failed (it could not
  // start, its save could not be loaded, or its results could not be written), else 0.
  int GetExitStatus() const { return m_headlessFailed ? 1 : 0; }

 protected:
  // Makers and user-facing calls, replaced by tests: the game engine (its constructor makes it
  // the global engine), the resolution dialog's modal run and a message box.
  virtual CQRNEngine* MakeEngine();
  virtual platform::ui::DialogResult RunResolutionDialog(CResolutionDialog& dialog);
  virtual void ShowMessage(const std::string& caption, const std::string& text);

 private:
  // Reads "LANG" into m_language.
  void ReadLanguage();
  // The test switch QUARNEL_START_DELAY=ms (0-300000) sets the championship's start sequence.
  void ApplyStartDelaySwitch();
  // Opens the main window and places it; false when it cannot be made.
  bool CreateMainWindow();
  // One engine frame through the main frame; requests the close once the frame limit is reached.
  // The frame's result: 0 once the closing flag is set.
  int RunOneFrame();
  // Unhooks the engine and its input manager from the main frame, before either goes.
  void UnlinkFrame();
  // Handles window events for `milliseconds` without running frames (the lobby's settling wait).
  void PumpEventsFor(int milliseconds);
  // The headless race started in its frame; one that cannot start ends the run at once, failed.
  void StartHeadlessRace();
  // A headless race at its end after the frame: its results written, then the close requested.
  void EndHeadlessRace();

  std::optional<platform::os::FileLock> m_instanceLock;
  bool m_clockStarted = false;
  std::filesystem::path m_startFolder;
  std::string m_language = "ANGLAIS";
  std::uint8_t m_configKind = 0;
  ScreenConfig m_screenConfig;
  std::unique_ptr<CMainFrame> m_mainWnd;
  NodRef<CQRNEngine> m_engine;
  int m_frameLimit = 0;
  std::set<int> m_screenshotFrames;
  int m_framesRun = 0;
  std::string m_commandLine;
  std::unique_ptr<HeadlessRace> m_headless;
  bool m_headlessEnded = false;
  bool m_headlessFailed = false;
  std::unique_ptr<RaceTrace> m_trace;
  std::unique_ptr<DrawTrace> m_drawTrace;
};
