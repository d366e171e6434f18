// CInputDevice: base of the game's input devices (keyboard, mouse) over a platform input source.
#pragma once

#include <string>

namespace platform {
class InputSource;
}
class CInputManager;

// Result of device operations that find no source to read (the stand-in for E_FAIL).
constexpr int kInputNoDevice = -1;

// Device kinds as triggers and stored bindings number them.
constexpr int kInputKindKeyboard = 0;
constexpr int kInputKindJoystick = 16;
constexpr int kInputKindMouse = 32;

// First input code of the axes: 256 + i is axis i (256 X, 257 Y, 258 Z); below are keys/buttons.
constexpr int kInputAxisBase = 256;

// An input device reads one platform source once per poll and answers queries about inputs by
// code (0-255 keys or buttons, 256 + i axes) from that snapshot. It may be acquired (it reads)
// or not, and suspended (Poll reads nothing) while the game window is inactive. The input
// manager creates, owns and polls the devices; a device it lists tells it when it is destroyed.
class CInputDevice {
 public:
  virtual ~CInputDevice();
  CInputDevice(const CInputDevice&) = delete;
  CInputDevice& operator=(const CInputDevice&) = delete;

  // Binds the device to the source, which must outlive it. 0, or kInputNoDevice without one.
  virtual int Create(platform::InputSource* source);
  // kInputKindKeyboard, kInputKindMouse or kInputKindJoystick.
  virtual int GetKind() const = 0;
  bool IsCreated() const { return m_created; }
  // Sets whether the device should read; 0, or kInputNoDevice when it has no source.
  int SetAcquired(bool want);
  bool IsAcquired() const { return m_wantAcquired; }
  void SetSuspended(bool suspended);
  bool IsSuspended() const { return m_suspended; }

  // Takes a new snapshot; 0, or -1 (nothing read) unless acquired, not suspended and created.
  virtual int Poll() = 0;
  // The input's value in this snapshot; 0 for codes the device does not have.
  virtual int GetInput(int code) const = 0;
  // Whether the device has the input: a key or button it can report, or one of its axes.
  virtual bool HasInput(int code) const = 0;
  virtual int GetButtonCount() const = 0;
  // The input held down this snapshot (see each device), -1 when none.
  virtual int GetFirstDown() = 0;
  // The input's name in the device's language ("" when it has none).
  virtual std::string GetInputNameText(int code) const = 0;

  // 0 English names, 1 French names.
  void SetLanguage(int language) { m_language = language; }
  int GetLanguage() const { return m_language; }

  // The manager whose list holds the device; null once detached.
  CInputManager* GetManager() const { return m_manager; }
  void SetManager(CInputManager* manager) { m_manager = manager; }

 protected:
  CInputDevice() = default;
  bool CanRead() const { return m_wantAcquired && !m_suspended && m_created; }
  // Called whenever CanRead may have changed (creation, acquisition, suspension).
  virtual void OnReadingChanged() {}

  platform::InputSource* m_source = nullptr;

 private:
  bool m_created = false;
  bool m_suspended = false;
  bool m_wantAcquired = true;
  CInputManager* m_manager = nullptr;
  int m_language = 0;
};
