// CMenuItemKey: the commands by identifier, the capture and its end, the blink, and the record.
#include "frontend/CMenuItemKey.h"

#include <array>
#include <utility>

#include "framework/time/GameClock.h"
#include "frontend/CMenuManager.h"
#include "input/CInputCommand.h"
#include "input/CInputDevice.h"
#include "input/CInputManager.h"
#include "input/CInputTrigger.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

// The game commands the key items bind.
constexpr std::array<std::pair<std::string_view, int>, 35> kCommands{{
    {"VKEY_BARRE_M1", 4096},    {"VKEY_BARRE_P1", 4097},    {"VKEY_BARRE_P30", 4098},    {"VKEY_BARRE_M30", 4099},
    {"VKEY_BARRE_ZERO1", 4100}, {"VKEY_BARRE_ZERO2", 4101}, {"VKEY_VIREMENT", 4102},     {"VKEY_VOILE", 4103},
    {"VKEY_BORDER", 4104},      {"VKEY_CHOQUER", 4105},     {"VKEY_MAKE_PENALTY", 4106}, {"VKEY_PAUSE", 4107},
    {"VKEY_CHAT_MODE", 4108},   {"VKEY_ORBIT_RIGHT", 4109}, {"VKEY_ORBIT_LEFT", 4110},   {"VKEY_ORBIT_RESET", 4111},
    {"VKEY_SEE_LEFT", 4112},    {"VKEY_SEE_RIGHT", 4113},   {"VKEY_CAM_1", 4114},        {"VKEY_CAM_2", 4115},
    {"VKEY_CAM_3", 4116},       {"VKEY_CAM_4", 4117},       {"VKEY_CAM_5", 4118},        {"VKEY_HELP", 4119},
    {"VKEY_LAYLINE", 4120},     {"VKEY_WIND_ARROW", 4121},  {"VKEY_INTERFACE", 4122},    {"VKEY_RADAR_1", 4123},
    {"VKEY_RADAR_2", 4124},     {"VKEY_RADAR_3", 4125},     {"VKEY_RADAR_4", 4126},      {"VKEY_RADAR_5", 4127},
    {"VKEY_QUIT", 4128},        {"VKEY_SCREENSHOT", 4129},  {"VKEY_BOATNAME", 4130},
}};

// The command the identifier names with exactly one trigger, or null.
CInputCommand* BoundCommand(std::string_view identifier) {
  const CInputManager* input = CInputManager::Instance();
  for (const auto& [name, code] : kCommands) {
    // Without an input manager every row is skipped and the answer is null.
    if (name != identifier || input == nullptr) continue;
    CInputCommand* command = input->FindCommand(code);
    // A command with no trigger or several is refused, because the item shows and saves trigger 0
    // alone. The constructor relies on this when it uses that trigger without a test.
    return command != nullptr && command->GetTriggerCount() == 1 ? command : nullptr;
  }
  return nullptr;
}

// Whether the value shows in this frame of a capture: it toggles every kBlinkPeriod of game time.
bool BlinkShows() {
  static bool shown = true;
  static std::int32_t lastToggle = 0;
  const std::int32_t now = framework::TheGameClock().GameTime;
  // Time is looked at only when an item is drawn, so a long gap between calls causes one toggle,
  // not several.
  if (framework::ElapsedMs(now, lastToggle) > CMenuItemKey::kBlinkPeriod) {
    shown = !shown;
    lastToggle = now;
  }
  return shown;
}

}  // namespace

// The identifier has already been moved into the base when m_command is set, so it is read back
// through GetIdentifier. An item without a command keeps kUnknownKey as its name and has no
// default trigger.
CMenuItemKey::CMenuItemKey(CMenuMain* page, std::string identifier, std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)),
      m_keyName(kUnknownKey),
      m_command(BoundCommand(GetIdentifier())) {
  SetSaved(true);
  if (m_command == nullptr) return;
  const CInputTrigger* trigger = m_command->GetTrigger(0);
  // A separate copy, so that later bindings of the command do not change what ResetToDefault
  // restores.
  m_defaultTrigger = trigger->Clone();
  m_keyName = trigger->GetName();
}

CMenuItemKey::~CMenuItemKey() = default;

bool CMenuItemKey::Build(float x, float y, int, int alignV) {
  // The caller's horizontal alignment is not used; the item is laid out with kAlignStart.
  if (!CMenuItemOneInfo::Build(x, y, CSizableFont::kAlignStart, alignV)) return false;
  ShowTrigger();
  return true;
}

void CMenuItemKey::Draw(CRenderVirtual& device) {
  CMenuItemOneInfo::Draw(device);
  CMenuManager* manager = CMenuManager::Get();
  if (manager == nullptr || !IsBuilt()) return;
  bool shown = true;
  // The item gets no call when a capture ends; it finds out here, at its next draw. The capture
  // command marks the item that started the capture, which also gets its help line back, while the
  // capture result only renews the shown key name.
  if (!manager->IsCapturingKey() && m_command != nullptr) {
    if (m_command == manager->GetCaptureCommand()) {
      // Until this is cleared, OnMouseUp refuses to start another capture.
      manager->ClearCaptureCommand();
      ShowTrigger();
      SetHelpText(std::exchange(m_savedHelp, {}));
      ApplyTexts();
    } else if (m_command == manager->GetCaptureResult()) {
      manager->ClearCaptureResult();
      ShowTrigger();
    }
  } else if (m_command == manager->GetCaptureCommand()) {
    shown = BlinkShows();
  }
  // Only the value blinks, since the base has already drawn the rest.
  if (shown) m_valueViews[static_cast<std::size_t>(m_state)].Render(device);
}

void CMenuItemKey::OnMouseUp(float, float, float, float) {
  CMenuManager* manager = CMenuManager::Get();
  if (m_command == nullptr || manager == nullptr || manager->GetCaptureCommand() != nullptr) return;
  manager->StartKeyCapture(m_command);
  // The help text has to be read before kListening replaces it; Draw puts it back when the capture
  // is over.
  m_savedHelp = GetHelpText();
  SetHelpText(std::string(kListening));
  ApplyTexts();
}

bool CMenuItemKey::OnKey(int scanCode, int, const std::string&) { return ActivateOnEnter(scanCode); }

RecordResult CMenuItemKey::LoadFromFile(platform::ByteReader& file) {
  // Without a command there is nothing to bind, so the stored pair is held for SaveToFile and the
  // answer is a default result whatever the file contains.
  if (m_command == nullptr) {
    HoldOwnRecord(file);
    return {};
  }
  RecordResult result = CMenuItemOneInfo::LoadFromFile(file);
  if (!result.IsRead()) return result;
  // Both words are checked for together, eight bytes, before either is read.
  if (file.Remaining() < 2 * sizeof(std::uint32_t)) return CutRecord();
  const std::uint32_t kind = file.U32();
  const std::uint32_t code = file.U32();
  std::unique_ptr<CInputTrigger> trigger = CreateInputTrigger(static_cast<int>(kind), static_cast<int>(code));
  // Tested before the command is touched, so a bad pair leaves the present binding in place.
  if (trigger == nullptr) return RecordFailure(RecordResult::Status::kBadValue, kBadInput);
  m_command->AddTrigger(std::move(trigger));
  ShowTrigger();
  return result;
}

void CMenuItemKey::HoldOwnRecord(platform::ByteReader& file) {
  // Cleared first, so that a failed read does not leave the pair of an earlier load behind.
  m_heldBinding.reset();
  // Reading goes through a copy, and the caller's reader moves on only once the whole record has
  // been read. If the record is not this item's, the reader stays where it was for whoever reads
  // next.
  platform::ByteReader ahead = file;
  if (!CMenuItemOneInfo::LoadFromFile(ahead).IsRead() || ahead.Remaining() < 2 * sizeof(std::uint32_t)) return;
  const std::uint32_t kind = ahead.U32();
  m_heldBinding = Binding{kind, ahead.U32()};
  file = ahead;
}

void CMenuItemKey::SaveToFile(platform::ByteWriter& file) const {
  std::optional<Binding> binding = m_heldBinding;
  if (m_command != nullptr) {
    const CInputTrigger* trigger = m_command->GetTrigger(0);
    const CInputDevice* device = trigger != nullptr ? trigger->GetDevice() : nullptr;
    // A command without a trigger is written as keyboard kind with code 0, and a trigger without a
    // device also counts as keyboard.
    binding = Binding{static_cast<std::uint32_t>(device != nullptr ? device->GetKind() : kInputKindKeyboard),
                      static_cast<std::uint32_t>(trigger != nullptr ? trigger->GetCode() : 0)};
  }
  // With neither a command nor a held pair nothing is written, not even the identifier record,
  // which is why HoldOwnRecord must cope with a record that is absent.
  if (!binding) return;
  CMenuItemOneInfo::SaveToFile(file);
  file.U32(binding->kind);
  file.U32(binding->code);
}

void CMenuItemKey::ResetToDefault() {
  // This applies to an item without a command too: after a reset its next save writes no record.
  m_heldBinding.reset();
  if (m_command == nullptr) return;
  // The command takes ownership of what it is given, so it gets a fresh clone and the default can
  // be restored again later.
  m_command->AddTrigger(m_defaultTrigger->Clone());
  ShowTrigger();
}

void CMenuItemKey::ApplyTexts() {
  ShowTrigger();
  CMenuItemOneInfo::ApplyTexts();
}

std::string CMenuItemKey::GetValueText() const { return m_keyName; }

std::string CMenuItemKey::GetDisplayText() const { return m_keyName; }

int CMenuItemKey::GetKind() const { return kKindKey; }

void CMenuItemKey::ShowTrigger() {
  if (const CInputTrigger* trigger = m_command != nullptr ? m_command->GetTrigger(0) : nullptr) {
    m_keyName = trigger->GetName();
  }
  // Built even without a trigger, from the name held so far. The name is passed as plain text, not
  // as a text identifier to resolve.
  BuildText(m_valueViews, m_keyName, false);
}
