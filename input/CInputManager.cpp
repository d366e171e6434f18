// Device enumeration, activation, polling and the command stack.
#include "input/CInputManager.h"

#include <algorithm>

#include "input/CInputCommand.h"
#include "input/CInputKeyboard.h"
#include "input/CInputMouse.h"
#include "input/CKeyStateTrigger.h"
#include "input/CKeyTrigger.h"

namespace {

// Owns the devices and the command stack and publishes the latest constructed manager as the
// global instance. Enumerate fills the device lists, the Activate calls choose a current device of
// each kind, and PollAll refreshes the snapshots that triggers read. Capture turns an input on a
// current device into a trigger and hands it to the command's rebinding, which comes back here to
// search the stack for a holder of the same binding.
CInputManager* g_inputManager = nullptr;

constexpr int kEscape = 1;

// The first device of the list that wants to read, leaving `leaving` out.
template <typename Device>
Device* FirstAcquired(const std::vector<Device*>& list, const CInputDevice* leaving) {
  for (Device* device : list) {
    if (device != leaving && device->IsAcquired()) return device;
  }
  return nullptr;
}

template <typename Device>
void Activate(const std::vector<Device*>& list, Device*& current, bool on, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  Device* device = list[index];
  // The flag must change before the search below: a device just switched off no longer counts as
  // acquired, so it cannot be picked again as current.
  device->SetAcquired(on);
  current = on ? device : FirstAcquired(list, nullptr);
}

// Deletes the devices last first, after detaching them all so that none reports back.
template <typename Device>
void DeleteAll(std::vector<Device*>& list) {
  // A device that is still linked would report its destruction, and Forget would erase from this
  // list while the loop below walks it.
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->SetManager(nullptr);
  for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
  list.clear();
}

template <typename Device>
void Forget(std::vector<Device*>& list, Device*& current, CInputDevice* device) {
  auto it = std::find(list.begin(), list.end(), device);
  if (it == list.end()) return;
  // The departing device is still listed and may still be marked acquired, so it has to be left
  // out by name when choosing a successor.
  if (current == device) current = FirstAcquired(list, device);
  list.erase(it);
}

template <typename Device>
void CreateInto(std::vector<Device*>& list, CInputManager* manager, platform::InputSource* source) {
  auto* device = new Device();
  // The manager link is set only after Create succeeds, so deleting a failed device reports
  // nothing. A null source fails here with -1.
  if (device->Create(source) < 0) {
    delete device;
    return;
  }
  device->SetManager(manager);
  list.push_back(device);
}

}  // namespace

CInputManager::CInputManager(platform::InputSource* source) : m_source(source) {
  m_commands.reserve(16);
  g_inputManager = this;
}

CInputManager::~CInputManager() {
  // Commands go before devices, so no trigger on the stack outlives the device it points to.
  while (!m_commands.empty()) {
    delete m_commands.back();
    m_commands.pop_back();
  }
  // A manager constructed later may have taken over the global pointer; it must then stay in
  // place.
  if (g_inputManager == this) g_inputManager = nullptr;
  DestroyAllDevices();
}

CInputManager* CInputManager::Instance() { return g_inputManager; }

// Deletes the earlier devices, so pointers to them, including those inside triggers, must not be
// used afterwards. The current devices are null until an Activate call chooses them.
int CInputManager::Enumerate() {
  DestroyAllDevices();
  CreateInto(m_mice, this, m_source);
  CreateInto(m_keyboards, this, m_source);
  return m_mice.empty() && m_keyboards.empty() ? 0 : 1;
}

void CInputManager::DestroyAllDevices() {
  DeleteAll(m_mice);
  DeleteAll(m_keyboards);
  DeleteAll(m_joysticks);
  // The devices were detached before deletion, so Forget never ran for them and the current
  // pointers have to be cleared here.
  m_currentMouse = nullptr;
  m_currentKeyboard = nullptr;
  m_currentJoystick = nullptr;
}

// Tries every list because the base destructor makes this call, when the derived part that knows
// the device's kind is already gone. Lists without the device ignore it.
void CInputManager::OnDeviceDestroyed(CInputDevice* device) {
  Forget(m_mice, m_currentMouse, device);
  Forget(m_keyboards, m_currentKeyboard, device);
  Forget(m_joysticks, m_currentJoystick, device);
}

void CInputManager::PollAll() {
  auto poll = [](const auto& list) {
    for (CInputDevice* device : list) {
      if (device->IsAcquired()) device->Poll();
    }
  };
  poll(m_mice);
  poll(m_keyboards);
  poll(m_joysticks);
}

void CInputManager::SetSuspendedAll(bool suspended) {
  auto suspend = [suspended](const auto& list) {
    for (CInputDevice* device : list) device->SetSuspended(suspended);
  };
  suspend(m_mice);
  suspend(m_keyboards);
  suspend(m_joysticks);
}

void CInputManager::ActivateMouse(bool on, int index) { Activate(m_mice, m_currentMouse, on, index); }

void CInputManager::ActivateKeyboard(bool on, int index) { Activate(m_keyboards, m_currentKeyboard, on, index); }

void CInputManager::ActivateJoystick(bool on, int index) { Activate(m_joysticks, m_currentJoystick, on, index); }

void CInputManager::SetLanguage(int language) {
  // Any number other than 1 falls back to 0.
  const int chosen = language == 1 ? 1 : 0;
  auto set = [chosen](const auto& list) {
    for (CInputDevice* device : list) device->SetLanguage(chosen);
  };
  set(m_mice);
  set(m_keyboards);
  set(m_joysticks);
}

// Takes ownership: the destructor deletes each entry, so a command must be allocated with new and
// pushed only once.
void CInputManager::PushCommand(CInputCommand* command) {
  if (command != nullptr) m_commands.push_back(command);
}

void CInputManager::RemoveCommand(CInputCommand* command) {
  if (command == nullptr) return;
  auto it = std::find(m_commands.rbegin(), m_commands.rend(), command);
  // A reverse iterator's base is one past its element, hence the step: for the entry at index 2,
  // it.base() is index 3 and std::next(it).base() is index 2.
  if (it != m_commands.rend()) m_commands.erase(std::next(it).base());
  // The command is deleted even when it was not on the stack.
  delete command;
}

CInputCommand* CInputManager::FirstCommand() {
  m_commandCursor = 0;
  return m_commands.empty() ? nullptr : m_commands.front();
}

// The walk is a bare index, so removing the entry at the cursor shifts the next one into its place
// and this call skips it. FirstCommand restarts the walk.
CInputCommand* CInputManager::NextCommand() {
  ++m_commandCursor;
  return m_commandCursor < GetCommandCount() ? m_commands[m_commandCursor] : nullptr;
}

CInputCommand* CInputManager::FindCommand(int id) const {
  // Searching from the back makes the most recently pushed command win when ids repeat.
  for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
    if ((*it)->GetId() == id) return *it;
  }
  return nullptr;
}

CInputCommand* CInputManager::FindSingleBinding(const CInputTrigger& trigger) const {
  for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
    // The count test comes first, so GetTrigger(0) is never null here.
    if ((*it)->GetTriggerCount() == 1 && (*it)->GetTrigger(0)->Equals(trigger)) return *it;
  }
  return nullptr;
}

// Meant to be called after successive polls: false means that nothing was captured yet. True with
// a null result covers both a cancelled capture and a binding that needed no swap.
bool CInputManager::CaptureTrigger(CInputCommand* command, CInputCommand** result) {
  if (command == nullptr || result == nullptr) return false;
  std::unique_ptr<CInputTrigger> trigger;
  if (m_currentKeyboard != nullptr) {
    // Escape is tested before any other key, so its release cancels without touching the command
    // and it cannot be bound here.
    if (m_currentKeyboard->WentUp(kEscape)) {
      *result = nullptr;
      return true;
    }
    // A real release only: the menus' auto-repeat would report a key still held, such as the one
    // that opened the capture, as released.
    const int key = m_currentKeyboard->GetFirstReleaseEdge();
    if (key >= 0) trigger = std::make_unique<CKeyStateTrigger>(m_currentKeyboard, key);
  }
  if (trigger == nullptr && m_currentMouse != nullptr) {
    // Buttons are scanned from the highest down, so if buttons 0 and 2 are released in the same
    // poll, 2 is taken.
    for (int button = m_currentMouse->GetButtonCount() - 1; button >= 0 && trigger == nullptr; --button) {
      if (m_currentMouse->ButtonWentUp(button)) trigger = std::make_unique<CKeyTrigger>(m_currentMouse, button);
    }
  }
  if (trigger == nullptr && m_currentJoystick != nullptr) {
    for (int button = m_currentJoystick->GetButtonCount() - 1; button >= 0 && trigger == nullptr; --button) {
      // Unlike keys and mouse buttons, a joystick button is taken while it is down, not on
      // release.
      if (m_currentJoystick->GetInput(button) != 0) trigger = std::make_unique<CKeyTrigger>(m_currentJoystick, button);
    }
  }
  if (trigger == nullptr) return false;
  *result = command->AddTrigger(std::move(trigger));
  return true;
}

std::unique_ptr<CInputTrigger> CreateInputTrigger(int deviceKind, int code) {
  const CInputManager* manager = CInputManager::Instance();
  if (manager == nullptr) return nullptr;
  // A stored binding names any number: only an input the device has can ever fire.
  const auto usable = [code](const CInputDevice* device) { return device != nullptr && device->HasInput(code); };
  switch (deviceKind) {
    case kInputKindKeyboard:
      return usable(manager->GetKeyboard()) ? std::make_unique<CKeyStateTrigger>(manager->GetKeyboard(), code)
                                            : nullptr;
    case kInputKindJoystick:
      return usable(manager->GetJoystick()) ? std::make_unique<CKeyTrigger>(manager->GetJoystick(), code) : nullptr;
    case kInputKindMouse:
      return usable(manager->GetMouse()) ? std::make_unique<CKeyTrigger>(manager->GetMouse(), code) : nullptr;
    default: return nullptr;
  }
}
