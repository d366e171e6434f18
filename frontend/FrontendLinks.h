// FrontendLinks: what the front end calls on the game engine above it: textures by name, the base
// folders, message boxes, the screen size, the loading progress, the race session, the championship
// and the race-message overlay, game sounds by name, the lobby's race result, the main window's
// close request and the settings the menus hand to the engine's parts. The engine implements the
// link and installs it; while none is installed textures give nothing, boxes are only logged, the
// screen is 800 x 600, there is neither progress nor race session, nothing is played or reported
// and settings go nowhere. Global state: the installed link (never owned here).
#pragma once

#include <string>
#include <string_view>

class CChampionnat;
class CContextInfo;
class CPartie;
class CTexRAM;

namespace frontend {

// The game engine as the menus and overlays use it. Main thread only; must not throw.
class EngineLink {
 public:
  virtual ~EngineLink() = default;

  // The texture of that name through the archive manager, one already loaded first: null when
  // none loads. The global texture list holds it; the caller gets no reference and keeps one
  // (NodRef::Retain) for as long as it uses the texture.
  virtual CTexRAM* AcquireTexture(std::string_view name) = 0;
  // The base folder now open, ending with '/' ("" before one is open): data paths such as a
  // texture's file are relative to it.
  virtual std::string GetBaseFolder() const = 0;
  // The folder the game started in, ending with '/': the site bases lie in it.
  virtual std::string GetStartFolder() const = 0;
  // The start folder's default base ("<start>/base/"), whichever base is open now: the menus'
  // "Menu/" folder lies in it.
  virtual std::string GetDefaultBaseFolder() const = 0;
  // A modal box (caption and text in UTF-8); the engine decides whether it can show one.
  virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;

  // The render target's size in pixels.
  virtual int GetScreenWidth() const = 0;
  virtual int GetScreenHeight() const = 0;

  // The loading progress of a race load (0 to 1; exactly 1 once loaded), the engine's SetProgress
  // (value, limit) and the reset of its progress values to 0.
  virtual float GetProgress() const = 0;
  virtual void SetProgress(float value, float limit) = 0;
  virtual void ResetProgress() = 0;

  // The race session; null while there is none.
  virtual CPartie* GetSession() = 0;
  // The main engine's race hooks: the race session's race loaded (false when it did not load);
  // the race unloaded and the engine reset (the session deleted and made again when asked); the
  // championship's next race set up in the session (false when the championship is over).
  virtual bool LoadRace() = 0;
  virtual void RestartRace(bool deleteSession) = 0;
  virtual bool StartChampionship() = 0;
  // The main engine's championship, which the menus' settings define; null while there is none.
  virtual CChampionnat* GetChampionship() = 0;
  // The race-message overlay the engine holds; null while there is none.
  virtual CContextInfo* GetContextInfo() = 0;

  // Plays the game sound of that name once (nothing when no sound has it).
  virtual void PlaySound(std::string_view name) = 0;
  // A lobby-launched game's report of its finished race (the lobby result of kind 3), sent once
  // per race whoever asks for it; nothing outside a lobby launch.
  virtual void ReportRaceFinished() = 0;

  // Asks the main window to close: the game ends after the frame.
  virtual void RequestClose() = 0;

  // The settings the option items hand to the engine's parts above the front end. The detail
  // setting (the main engine's SetAspectRatio): the chosen index of `count` values.
  virtual void SetAspectRatio(int count, int index) = 0;
  // The command manager: the helm's input (1 the mouse, 2 the joystick, any other the keys), the
  // mouse's axis inverted or not, and the mouse factor's magnitude.
  virtual void SetHelmInput(int choice) = 0;
  virtual void SetMouseInvert(bool invert) = 0;
  virtual void SetMouseSensitivity(float value) = 0;
  // The music's volume, 0 (silent) to 1.
  virtual void SetMusicVolume(float level) = 0;
};

// Installs (null removes) the link; the caller keeps it alive while installed.
void InstallEngineLink(EngineLink* link);
// The installed link, or null.
EngineLink* GetEngineLink();

// Shortcuts through the installed link with its absent answers.
CTexRAM* AcquireTexture(std::string_view name);
int ScreenWidth();
int ScreenHeight();
CPartie* Session();
void PlaySound(std::string_view name);
// Logs the box and shows it through the link; caption and text in Windows-1252.
void ShowMenuMessage(std::string_view caption, std::string_view text);

}  // namespace frontend
