// CMenuItemEnum: the values, stepping, selection and commits, texts and the profile record.
#include "frontend/CMenuItemEnum.h"

#include <strings.h>

#include <functional>

#include "frontend/CMenuMain.h"
#include "frontend/CMenuManager.h"
#include "frontend/LanguageText.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

// Keeps a list of values with their help lines and one current index, and hands that index to a
// bound game option. The index moves in two ways: Step only changes what is shown and leaves the
// commit to SetState when the focus goes, while SelectIndex commits at once. Both ways end in the
// virtual ValueChanged, which calls Commit here. SetValues rebuilds the list, and LayOutValues
// then builds the views that Draw picks by index and state.
constexpr int kForward = 1;
constexpr int kBack = -1;

// The index the focused choice had when it took the focus.
int g_rememberedIndex = -1;

}  // namespace

CMenuItemEnum::CMenuItemEnum(CMenuMain* page, std::string identifier, std::string valueTexts, std::string helpTexts,
                             bool resolveValues)
    : CMenuItemEnum(page, std::move(identifier), std::move(valueTexts), std::move(helpTexts), resolveValues, true) {}

CMenuItemEnum::CMenuItemEnum(CMenuMain* page, std::string identifier, std::string valueTexts, std::string helpTexts,
                             bool resolveValues, bool bindOption)
    : CMenuItem(page, std::move(identifier), 2), m_resolveValues(resolveValues) {
  SetSaved(true);
  // The binding comes first because it may set the start index, which SetValues then keeps if the
  // list is long enough. For "TOUR" the index is 1 here, so a list of two or more values starts on
  // its second one.
  if (bindOption) BindOption();
  // A commit made from here runs this class's ValueChanged, because a derived override is not
  // reached while the base is being constructed.
  SetValues(std::move(valueTexts), std::move(helpTexts));
}

CMenuItemEnum::~CMenuItemEnum() = default;

std::string CMenuItemEnum::GetValueText() const { return GetCurrentText(); }

void CMenuItemEnum::Draw(CRenderVirtual& device) {
  CMenuItem::Draw(device);
  if (IsBuilt() && m_currentIndex >= 0) {
    m_values[static_cast<std::size_t>(m_currentIndex)]->valueViews[static_cast<std::size_t>(m_state)].Render(device);
  }
}

RecordResult CMenuItemEnum::LoadFromFile(platform::ByteReader& file) {
  RecordResult result = CMenuItem::LoadFromFile(file);
  if (!result.IsRead()) return result;
  if (file.Remaining() < sizeof(std::int32_t)) return CutRecord();
  const std::int32_t index = file.S32();
  // SelectIndex ignores an index outside the values silently, so the range is tested here to make
  // the load report it.
  if (index < 0 || index >= GetValueCount()) return RecordFailure(RecordResult::Status::kBadValue, kBadIndex);
  SelectIndex(index);
  return result;
}

void CMenuItemEnum::SaveToFile(platform::ByteWriter& file) const {
  CMenuItem::SaveToFile(file);
  file.S32(m_currentIndex);
}

void CMenuItemEnum::ResetToDefault() { SelectIndex(m_defaultIndex); }

bool CMenuItemEnum::OnKey(int scanCode, int, const std::string&) {
  if (scanCode == kLeftKey) Step(kBack);
  if (scanCode == kRightKey) Step(kForward);
  return true;
}

void CMenuItemEnum::OnMouseUp(float, float, float, float) { Step(kForward); }

void CMenuItemEnum::SetState(int state) {
  if (state == kFocused) {
    g_rememberedIndex = GetIndex();
  } else if (m_state == kFocused && GetIndex() != g_rememberedIndex) {
    // With the focus taken at index 1, two steps right commit 3, while one right and one left end
    // on 1 again and commit nothing.
    ValueChanged();
  }
  // The base call comes last because the test above needs m_state to hold the state being left.
  CMenuItem::SetState(state);
}

std::string CMenuItemEnum::GetHelpText() const {
  return m_currentIndex >= 0 ? m_values[static_cast<std::size_t>(m_currentIndex)]->helpText : std::string();
}

CGestionVue* CMenuItemEnum::GetHelpView() {
  return m_currentIndex >= 0 ? &m_values[static_cast<std::size_t>(m_currentIndex)]->helpViews[0] : nullptr;
}

void CMenuItemEnum::ApplyTexts() {
  CMenuItem::ApplyTexts();
  LayOutValues();
}

bool CMenuItemEnum::Commit() {
  // Having nothing to apply counts as success, and the binding is not called.
  if (m_currentIndex < 0 || !AppliesToGame()) return true;
  switch (m_applyBinder.GetKind()) {
    case CMenuCallback::kUnbound: return true;
    case CMenuCallback::kProcedure1:
    case CMenuCallback::kFunction1: return m_applyBinder.Invoke1(m_currentIndex) >= 0;
    case CMenuCallback::kProcedure2: m_applyBinder.Invoke2(GetValueCount(), m_currentIndex); return true;
    default: return false;
  }
}

void CMenuItemEnum::RefreshList() {
  std::string values;
  std::string helps;
  // The strings go by reference so that the binding can fill them; a negative answer keeps the old
  // values.
  if (m_listBinder.Invoke2(std::ref(values), std::ref(helps)) < 0) return;
  SetValues(values, helps);
  LayOutValues();
}

int CMenuItemEnum::GetKind() const { return kKindChoice; }

bool CMenuItemEnum::ValueChanged() { return Commit(); }

void CMenuItemEnum::SetValues(std::string valueTexts, std::string helpTexts) {
  m_values.clear();
  std::string help;
  while (!valueTexts.empty()) {
    auto value = std::make_unique<CEnumValue>();
    value->text = frontend::NextToken(valueTexts, "|");
    // When the help list runs out, the last help text is repeated: values A|B|C with helps X|Y
    // give C the help Y.
    if (!helpTexts.empty()) help = frontend::NextToken(helpTexts, "|");
    value->helpText = help;
    m_values.push_back(std::move(value));
  }
  // At least one value exists after this, so index 0 is valid below and the modulo in Step never
  // has a zero divisor.
  if (m_values.empty()) {
    m_values.push_back(std::make_unique<CEnumValue>());
    m_values.back()->text = kValueMissing;
  }
  const int kept = m_currentIndex;
  if (kept < 0 || kept >= GetValueCount()) {
    m_currentIndex = 0;
  } else {
    // SelectIndex does nothing for the index that is already current, so -1 goes in first to make
    // it commit the same position against the new list.
    m_currentIndex = -1;
    SelectIndex(kept);
  }
}

void CMenuItemEnum::SelectIndex(int index) {
  if (index == m_currentIndex || index < 0 || index >= GetValueCount()) return;
  m_currentIndex = index;
  ValueChanged();
}

const std::string& CMenuItemEnum::GetCurrentText() const {
  static const std::string kNone;
  return m_currentIndex >= 0 ? m_values[static_cast<std::size_t>(m_currentIndex)]->text : kNone;
}

void CMenuItemEnum::ShowIndex(int index) {
  if (index >= 0 && index < GetValueCount()) m_currentIndex = index;
}

int CMenuItemEnum::FindValueIgnoringCase(std::string_view text) const {
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    const std::string& value = m_values[i]->text;
    // The sizes must agree because strncasecmp looks only at the given length: "ENG" would
    // otherwise match a value "ENGLISH".
    if (value.size() == text.size() && ::strncasecmp(value.data(), text.data(), text.size()) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void CMenuItemEnum::Step(int direction) {
  const int count = GetValueCount();
  // The count is added because % keeps the sign of a negative operand: with 4 values, back from 0
  // gives (0 - 1 + 4) % 4 = 3.
  m_currentIndex = (m_currentIndex + direction + count) % count;
  RefreshSubItems();
  PlayStateSound(kFocused);
}

void CMenuItemEnum::LayOutValues() {
  CMenuItem* info = GetPage()->GetInfoItem();
  for (const std::unique_ptr<CEnumValue>& value : m_values) {
    BuildText(value->valueViews, value->text, m_resolveValues);
    if (info != nullptr) info->SetTexts(value->helpViews, value->helpText);
  }
}
