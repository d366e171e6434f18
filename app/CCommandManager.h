// CCommandManager: the player's input turned into actions on the race, once per frame, with the
// default key bindings. The game engine owns the one instance.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/objects/CMsg.h"

class CBateau;
class CommandCameraRigLink;
class CChatInGame;
class CQRNEngine;
class CPartie;
class CInputAxisDevice;
class CInputKeyboard;
class CInputManager;
class CInputMouse;

// Command ids of the default bindings (4096-4130).
enum CommandId : int {
  kCmdSteerRight = 4096,
  kCmdSteerLeft = 4097,
  kCmdHelm45 = 4098,
  kCmdHelmMinus45 = 4099,
  kCmdHelmCentreUp = 4100,
  kCmdHelmCentreDown = 4101,
  kCmdAutoTack = 4102,
  kCmdSpinnaker = 4103,
  kCmdSheetsTrimmed = 4104,
  kCmdSheetsEased = 4105,
  kCmdPenalty = 4106,
  kCmdPause = 4107,
  kCmdChat = 4108,
  kCmdCameraTurn = 4109,
  kCmdCameraTurnBack = 4110,
  kCmdCameraReset = 4111,
  kCmdCameraSwingBack = 4112,
  kCmdCameraSwing = 4113,
  kCmdCamera1 = 4114,
  kCmdCamera2 = 4115,
  kCmdCamera3 = 4116,
  kCmdCamera4 = 4117,
  kCmdCamera5 = 4118,
  kCmdF1Menu = 4119,
  kCmdDisplayFlag0 = 4120,
  kCmdDisplayFlag1 = 4121,
  kCmdConsole = 4122,
  kCmdRadarNext = 4123,
  kCmdRadarMode0 = 4124,
  kCmdRadarMode1 = 4125,
  kCmdRadarMode2 = 4126,
  kCmdRadarMode3 = 4127,
  kCmdEndFlyBy = 4128,
  kCmdScreenshot = 4129,
  kCmdCountryFlags = 4130,
};

// One row of the default bindings: the command, its key code and whether it fires once per press.
struct DefaultBinding {
  int command;
  int key;
  bool once;
};

// The 35 default bindings in installation order.
const std::array<DefaultBinding, 35>& DefaultBindings();

// The command manager installs the default bindings on the input manager's command stack and, each
// frame after the input poll, runs the active commands: the helm (keys with a step that grows
// while one direction is held, presets that glide to a value, or the mouse), tacks, spinnaker,
// sheets, cameras, chat, penalties, pause, radar, overlays, the F1 menu, the end of the fly-by and
// screenshots. Helm values stay in -70..70. It acts through the game engine, which reaches the
// subsystems not built yet through their temporary interfaces and gives null for what is absent;
// those commands are skipped. It holds but owns neither the input manager nor the engine.
class CCommandManager : public CMsg {
 public:
  // Both may be null; the engine may be given later with SetEngine. They must outlive this.
  CCommandManager(CInputManager* input, CQRNEngine* engine);
  ~CCommandManager() override;

  void SetEngine(CQRNEngine* engine) { m_engine = engine; }

  // Takes the input manager's current devices and pushes the default commands. False (nothing
  // installed) without an input manager, a keyboard or a mouse.
  bool InstallDefaultBindings();
  // Runs this frame's commands; false when nothing was processed (no engine, application
  // inactive, no race session, no current camera).
  bool ProcessFrame();

  // 1 mouse helm only, 2 joystick helm only, anything else neither; returns whether the joystick
  // was chosen.
  bool SetHelmInput(int choice);
  // The mouse factor takes the magnitude of *value and keeps its sign; null is ignored.
  void SetMouseSensitivity(const float* value);
  // The mouse factor keeps its magnitude and is negative when inverted.
  void SetMouseInvert(bool invert);
  // Sends value to the player boat's rudder when one exists and -70 <= value <= 70; values
  // outside are dropped, not clamped.
  void SetHelm(int value);

  // Saves the frame drawn last as the first free "Photos/ScreenShot%06d.TGA" of the start folder
  // (the folder made when missing); the screenshot command's action.
  void TakeScreenshot();

  // The camera keys count from key 1 again (the engine's race reset).
  void ResetCameraCycling() { m_lastCameraKey = 1; }

  bool IsMouseHelm() const { return m_mouseHelm; }
  bool IsJoystickHelm() const { return m_joystickHelm; }
  float GetMouseFactor() const { return m_mouseFactor; }

 private:
  bool InNetworkSession() const;
  double FrameSeconds() const;
  void StartGlide(int target);
  void SendTypedChat(CChatInGame& chat);
  void SendChatLine(CChatInGame& chat, const std::string& text);

  bool HandleChatKeys();
  void HandleHelmToggles();
  void ApplyAnalogHelm();
  bool HandleChatCommand(int id);
  bool HandleBoatCommand(int id);
  bool HandleSteering(int direction);
  bool HandleCameraCommand(int id);
  void ApplyCameraMode(int mode, CommandCameraRigLink& rig);
  bool HandlePenaltyCommand(int id);
  bool HandleGameCommand(int id);

  CInputManager* m_input;
  CQRNEngine* m_engine;
  CInputKeyboard* m_keyboard = nullptr;
  CInputMouse* m_mouse = nullptr;
  CInputAxisDevice* m_joystick = nullptr;
  bool m_mouseHelm = false;
  bool m_joystickHelm = false;
  bool m_f1MenuOpen = false;
  int m_analogX = 0;
  float m_keyHold = 0;
  int m_lastSteerDirection = 0;
  bool m_sameDirection = false;
  float m_glideTime = 0;
  int m_glideTarget = 0;
  float m_mouseFactor = 1.0f;
  // Refreshed every frame.
  CPartie* m_race = nullptr;
  CBateau* m_playerBoat = nullptr;
  // Quick-message combinations held last frame: each sends once per press.
  std::array<bool, 9> m_quickHeld{};
  // Camera handling between frames.
  int m_lastCameraMode = 5;
  bool m_cameraFresh = true;
  bool m_cameraRotating = false;
  int m_swingCounter = 0;
  int m_lastCameraKey = 1;
  framework::CVect3 m_savedCameraOffset;
  float m_orbitRadius = 0;
};
