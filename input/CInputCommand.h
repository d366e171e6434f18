// CInputCommand: a bindable command, active in a frame when all its triggers hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/CInputTrigger.h"

class CInputDevice;
class CInputKeyboard;

// A command has an id, a name and the triggers it owns. It is active when it has triggers and
// every one holds; a one-shot command is active only on the frame its triggers start to hold.
// The key-configuration menu rebinds commands with AddTrigger, which swaps bindings with the
// command that already holds the key (found through the input manager's command stack).
class CInputCommand {
 public:
  explicit CInputCommand(int id) : m_id(id) {}
  virtual ~CInputCommand();
  CInputCommand(const CInputCommand&) = delete;
  CInputCommand& operator=(const CInputCommand&) = delete;

  // Copies the name, cut to 255 characters; returns the stored length + 1.
  int SetName(const std::string& text);
  const std::string& GetName() const { return m_name; }
  void SetId(int id) { m_id = id; }
  int GetId() const { return m_id; }

  // Rebinding. With exactly one trigger and another command on the stack bound to exactly this
  // trigger alone, the two commands exchange their triggers, `trigger` is dropped and the other
  // command is returned. Else the first trigger is replaced (or `trigger` becomes the only one)
  // and null is returned. Null `trigger` changes nothing.
  CInputCommand* AddTrigger(std::unique_ptr<CInputTrigger> trigger);
  // Each appends a trigger and returns the new trigger count.
  int AddButtonTrigger(CInputDevice* device, int code);
  int AddAxisTrigger(CInputDevice* device, int code, int minimum, int maximum);
  // Strict: joins the last key-state trigger as a combination when there is one. Otherwise a new
  // key-state trigger for the key, with the strict flag as given.
  int AddKeyTrigger(CInputKeyboard* keyboard, int code, bool strict);
  // Leaves the key out of the last key-state trigger's strict comparison (making one for the key
  // when the command has none).
  int AddIgnoredKey(CInputKeyboard* keyboard, int code);

  int GetTriggerCount() const { return static_cast<int>(m_triggers.size()); }
  // The trigger at index, null outside 0 .. count - 1.
  CInputTrigger* GetTrigger(int index) const;

  void SetOneShot(bool oneShot) { m_oneShot = oneShot; }
  bool IsOneShot() const { return m_oneShot; }
  // This frame's result; call once per frame (the one-shot flag remembers the last result).
  bool IsActive();

 private:
  class CKeyStateTrigger* LastKeyStateTrigger() const;

  int m_id;
  std::string m_name;
  std::vector<std::unique_ptr<CInputTrigger>> m_triggers;
  bool m_wasActive = false;
  bool m_oneShot = false;
};
