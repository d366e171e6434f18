// CommandManagerLinks: what the command manager needs of the subsystems not built yet (race
// session, chat line, rules, menus, overlays, camera behaviour) and of the engine; the player's
// boat and the network engine it calls directly.
// The main engine implements CommandEngineLink and hands out the others; a null link skips the
// commands that need it. Implementations must not throw.
#pragma once

#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"

class CBateau;
class CDPlayEngine;

// The in-game chat line the race session owns (CChatInGame).
class CommandChatLink {
 public:
  virtual ~CommandChatLink() = default;
  virtual bool IsSuspended() const = 0;
  virtual void SetSuspended(bool suspended) = 0;
  // Edits the line being typed with the key; characters come from CInputKeyboard::TranslateKey.
  virtual void HandleKey(int keyCode) = 0;
  virtual std::string GetInputText() const = 0;
  virtual void ClearInput() = 0;
  // Adds a history line "<SENDER>> text" in the 24-bit colour.
  virtual void AddLine(const std::string& sender, const std::string& text, uint32_t colour) = 0;
  // Quick message 0-9 ("" beyond); SetQuickMessage stores the text being typed as message i.
  virtual std::string GetQuickMessage(int i) const = 0;
  virtual void SetQuickMessage(int i) = 0;
};

// The current race session (CPartie) and the racing rules acting on its player.
class CommandRaceLink {
 public:
  virtual ~CommandRaceLink() = default;
  // The local player's boat; null when the race has none.
  virtual CBateau* GetPlayerBoat() = 0;
  virtual bool IsPaused() const = 0;
  virtual void SetPause(bool paused) = 0;
  virtual bool IsFlyByRunning() const = 0;
  // The chat line (null when none) and the session's typing flag.
  virtual CommandChatLink* GetChat() = 0;
  virtual bool IsTyping() const = 0;
  virtual void SetTyping(bool typing) = 0;
  virtual uint32_t GetDisplayFlags() const = 0;
  virtual void SetDisplayFlags(uint32_t flags) = 0;
  // Shows or hides the frame of the 3-D indicator object, when the session holds one.
  virtual void SetIndicatorsVisible(bool visible) = 0;
  // The penalty turn of the player: refused (false) while the rules wait for the course start;
  // else aborts or begins the boat's active penalty, or its first pending one; true even when
  // there is none.
  virtual bool TakePenaltyTurn() = 0;
  // Ends the running fly-by: releases the fly-by object, camera 0, sheets trimmed on every boat,
  // the site's music, console shown, the overlay's saved value and country flags back, radar
  // mode 1, race started, after-fly-by flag set.
  virtual void EndFlyBy() = 0;
};

// Menus and overlays of the front end.
class CommandFrontEndLink {
 public:
  virtual ~CommandFrontEndLink() = default;
  // A menu page is open (IsMenuOpen).
  virtual bool IsMenuOpen() const = 0;
  // The page "F1Menu" is the page currently shown.
  virtual bool IsF1MenuShown() const = 0;
  // OpenMenu(page "F1Menu", 8, true); closing runs menu command 4 on it.
  virtual void OpenF1Menu() = 0;
  virtual void CloseF1Menu() = 0;
  virtual void ToggleConsole() = 0;
  virtual void RadarNextMode() = 0;
  virtual void RadarSetMode(int mode) = 0;
};

// The linked-camera behaviour (CBhvCameraLinked) of the current camera on the player boat's frame,
// with that camera's placement relative to the boat frame.
class CommandCameraRigLink {
 public:
  virtual ~CommandCameraRigLink() = default;
  virtual framework::CVect3 GetTargetOffset() const = 0;
  virtual void SetTargetOffset(const framework::CVect3& offset) = 0;
  virtual framework::CVect3 GetCameraOffset() const = 0;
  virtual void SetCameraOffset(const framework::CVect3& offset) = 0;
  // Smoothing factor 0 or 1 of the target, and of the camera.
  virtual void SetTargetSmoothing(int which, float factor) = 0;
  virtual void SetCameraSmoothing(int which, float factor) = 0;
  virtual void SetCameraHeight(float height) = 0;
  virtual void RestoreTargetOffset() = 0;
  virtual void RestoreCameraOffset() = 0;
  // The camera's position, view direction and up vector in the boat frame.
  virtual framework::CVect3 GetCameraPosition() const = 0;
  virtual void GetCameraAxes(framework::CVect3* direction, framework::CVect3* up) const = 0;
};

// The engine as the command manager sees it.
class CommandEngineLink {
 public:
  virtual ~CommandEngineLink() = default;
  // False while the game window is inactive.
  virtual bool IsApplicationActive() const = 0;
  // Scaled milliseconds since the previous frame.
  virtual double GetFrameMilliseconds() const = 0;
  // Each null while its subsystem is absent.
  virtual CommandRaceLink* GetRace() = 0;
  // The network engine, null when there is none.
  virtual CDPlayEngine* GetNetwork() = 0;
  virtual CommandFrontEndLink* GetFrontEnd() = 0;
  // Camera registry: count, current index and whether an entry exists there.
  virtual int GetCameraCount() const = 0;
  virtual int GetCurrentCamera() const = 0;
  virtual void SetCurrentCamera(int index) = 0;
  virtual bool HasCurrentCamera() const = 0;
  // The linked-camera behaviour of the current camera on the player boat's frame; null when none.
  virtual CommandCameraRigLink* GetCameraRig() = 0;
  // Toggles the engine's country-flags switch, which shows or hides the flags of the race-message
  // overlay.
  virtual void ToggleCountryFlags() = 0;
  // The start folder (screenshots go to its "Photos" folder).
  virtual std::string GetStartFolder() const = 0;
  // Writes the rendered frame as an uncompressed 24-bit TGA file; false when it cannot.
  virtual bool SaveScreenshot(const std::string& path) = 0;
};
