// CInputManager: the input devices, one current device per kind, and the stack of bindable
// commands. Global state: the one instance (Instance()), set by the constructor, cleared by the
// destructor.
#pragma once

#include <memory>
#include <vector>

namespace platform {
class InputSource;
}
class CInputCommand;
class CInputAxisDevice;
class CInputDevice;
class CInputKeyboard;
class CInputMouse;
class CInputTrigger;

// The input manager owns the system keyboard and mouse read from one platform source, polls every
// device that wants to read once per frame, suspends them all while the game window is inactive,
// switches their name language, and owns the command stack (index 0 is the bottom) that the
// command manager runs and the key-configuration menu rebinds. No joystick is enumerated: the
// joystick list stays empty and its paths only answer "none". Main thread only.
class CInputManager {
 public:
  // `source` (may be null: no devices) must outlive the manager.
  explicit CInputManager(platform::InputSource* source);
  ~CInputManager();
  CInputManager(const CInputManager&) = delete;
  CInputManager& operator=(const CInputManager&) = delete;

  static CInputManager* Instance();

  // Drops every device and creates the source's keyboard and mouse; 1 when one exists, else 0.
  int Enumerate();
  void DestroyAllDevices();
  // Polls the mice, then the keyboards, then the joysticks that want to read.
  void PollAll();
  // True stops every device from reading; false lets them read again.
  void SetSuspendedAll(bool suspended);
  // on: the device at index reads and becomes current. off: it stops reading and the first device
  // of its list that wants to read becomes current (null when none). Index outside: nothing.
  void ActivateMouse(bool on, int index);
  void ActivateKeyboard(bool on, int index);
  void ActivateJoystick(bool on, int index);
  // Name language of every device: 1 French, anything else English.
  void SetLanguage(int language);

  CInputKeyboard* GetKeyboard() const { return m_currentKeyboard; }
  CInputMouse* GetMouse() const { return m_currentMouse; }
  CInputAxisDevice* GetJoystick() const { return m_currentJoystick; }
  int GetKeyboardCount() const { return static_cast<int>(m_keyboards.size()); }
  int GetMouseCount() const { return static_cast<int>(m_mice.size()); }
  int GetJoystickCount() const { return static_cast<int>(m_joysticks.size()); }

  // Takes ownership; null is ignored.
  void PushCommand(CInputCommand* command);
  // Removes the command from the stack (searched from the top) and deletes it, even when it was
  // not on the stack; null is ignored.
  void RemoveCommand(CInputCommand* command);
  // Bottom-up walk of the stack; null past the top.
  CInputCommand* FirstCommand();
  CInputCommand* NextCommand();
  int GetCommandCount() const { return static_cast<int>(m_commands.size()); }
  // The command with the id nearest the top; null when absent.
  CInputCommand* FindCommand(int id) const;
  // The command nearest the top bound to exactly one trigger equal to `trigger`; null when none.
  CInputCommand* FindSingleBinding(const CInputTrigger& trigger) const;
  // One capture attempt per frame while the key-configuration menu waits for a new binding.
  // Escape released: *result := null, true (cancelled, nothing bound). A key released (the
  // lowest code), else a mouse button released (highest first): the new trigger goes to the
  // command's AddTrigger, *result := the command whose binding was swapped (or null), true.
  // Nothing released: false. Keys are taken on a real release, never on the keyboard's
  // auto-repeat, so the key that opened the capture is not taken while it is still held.
  bool CaptureTrigger(CInputCommand* command, CInputCommand** result);

  // Called by a device being destroyed while it is still listed.
  void OnDeviceDestroyed(CInputDevice* device);

 private:
  platform::InputSource* m_source;
  std::vector<CInputMouse*> m_mice;
  std::vector<CInputKeyboard*> m_keyboards;
  std::vector<CInputAxisDevice*> m_joysticks;
  CInputMouse* m_currentMouse = nullptr;
  CInputKeyboard* m_currentKeyboard = nullptr;
  CInputAxisDevice* m_currentJoystick = nullptr;
  std::vector<CInputCommand*> m_commands;
  int m_commandCursor = 0;
};

// A new trigger on the current device of a kind: 0 a key-state trigger on the keyboard, 16 a key
// trigger on the joystick, 32 a key trigger on the mouse; null for other kinds, without an input
// manager or that device, or for a code the device does not have (CInputDevice::HasInput). The
// key-configuration menu rebuilds stored bindings with it.
std::unique_ptr<CInputTrigger> CreateInputTrigger(int deviceKind, int code);
