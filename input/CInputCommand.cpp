// Command triggers, rebinding with the swap, and the per-frame activity test.
#include "input/CInputCommand.h"

#include <utility>

#include "input/CAxisTrigger.h"
#include "input/CInputManager.h"
#include "input/CKeyStateTrigger.h"
#include "input/CKeyTrigger.h"

namespace {

// Builds a command's trigger list and evaluates it. The Add methods append or extend triggers,
// while AddTrigger replaces the first one or trades it with the command that already holds the
// same binding. IsActive then combines the triggers and, for a one-shot command, compares with its
// previous call.
constexpr std::size_t kMaxNameLength = 255;

}  // namespace

CInputCommand::~CInputCommand() {
  while (!m_triggers.empty()) m_triggers.pop_back();
}

int CInputCommand::SetName(const std::string& text) {
  m_name = text.substr(0, kMaxNameLength);
  return static_cast<int>(m_name.size()) + 1;
}

CInputCommand* CInputCommand::AddTrigger(std::unique_ptr<CInputTrigger> trigger) {
  if (trigger == nullptr) return nullptr;
  if (m_triggers.size() == 1) {
    CInputManager* manager = CInputManager::Instance();
    CInputCommand* holder = manager != nullptr ? manager->FindSingleBinding(*trigger) : nullptr;
    if (holder != nullptr) {
      // If this command holds key 30 and the holder key 31, asking for 31 leaves this one with 31
      // and the holder with 30, so neither ends up unbound.
      std::swap(m_triggers.front(), holder->m_triggers.front());
      return holder;
    }
  }
  if (!m_triggers.empty()) {
    // Only the first trigger is replaced; later ones stay and must still hold for the command to
    // be active.
    m_triggers.front() = std::move(trigger);
  } else {
    m_triggers.push_back(std::move(trigger));
  }
  return nullptr;
}

int CInputCommand::AddButtonTrigger(CInputDevice* device, int code) {
  m_triggers.push_back(std::make_unique<CKeyTrigger>(device, code));
  return GetTriggerCount();
}

int CInputCommand::AddAxisTrigger(CInputDevice* device, int code, int minimum, int maximum) {
  m_triggers.push_back(std::make_unique<CAxisTrigger>(device, code, minimum, maximum));
  return GetTriggerCount();
}

CKeyStateTrigger* CInputCommand::LastKeyStateTrigger() const {
  for (auto it = m_triggers.rbegin(); it != m_triggers.rend(); ++it) {
    // The kind check is what makes the downcast valid.
    if ((*it)->GetKind() == kTriggerKeyState) return static_cast<CKeyStateTrigger*>(it->get());
  }
  return nullptr;
}

int CInputCommand::AddKeyTrigger(CInputKeyboard* keyboard, int code, bool strict) {
  CKeyStateTrigger* last = strict ? LastKeyStateTrigger() : nullptr;
  if (last != nullptr) {
    last->SetStrict(true);
    // The key joins an existing trigger, so the returned count does not grow and the keyboard
    // argument is not used.
    last->AddKey(code);
    return GetTriggerCount();
  }
  auto trigger = std::make_unique<CKeyStateTrigger>(keyboard, code);
  trigger->SetStrict(strict);
  m_triggers.push_back(std::move(trigger));
  return GetTriggerCount();
}

int CInputCommand::AddIgnoredKey(CInputKeyboard* keyboard, int code) {
  CKeyStateTrigger* last = LastKeyStateTrigger();
  if (last != nullptr) {
    last->IgnoreKey(code);
    return GetTriggerCount();
  }
  auto trigger = std::make_unique<CKeyStateTrigger>(keyboard, code);
  trigger->IgnoreKey(code);
  m_triggers.push_back(std::move(trigger));
  return GetTriggerCount();
}

CInputTrigger* CInputCommand::GetTrigger(int index) const {
  if (index < 0 || index >= GetTriggerCount()) return nullptr;
  return m_triggers[index].get();
}

bool CInputCommand::IsActive() {
  bool raw = !m_triggers.empty();
  // Starting from "has triggers" keeps an empty command inactive, and the loop stops at the first
  // trigger that does not hold.
  for (auto it = m_triggers.rbegin(); raw && it != m_triggers.rend(); ++it) raw = (*it)->IsActive();
  if (!m_oneShot) return raw;
  // Raw results of 0 1 1 0 1 give 0 1 0 0 1. A second call in the same frame would therefore lose
  // the press.
  const bool fresh = raw && !m_wasActive;
  m_wasActive = raw;
  return fresh;
}
