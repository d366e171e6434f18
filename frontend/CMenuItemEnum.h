// CMenuItemEnum: the choice item: an ordered list of values and the current one, stepped with the
// arrows or by clicking, saved in the profile and pushed to the game through its option binding.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/CMenuCallback.h"
#include "frontend/CMenuItem.h"

// Two states. Each value has its text (a text identifier when the values are resolved) and its
// help line. Stepping changes the shown value at once without committing it; the choice commits
// (hands its index to its apply binding) when it loses the focus after a change, and whenever
// SelectIndex changes it (profile load, reset, linked stepper, list fill). Its identifier may bind
// a game option (see CMenuItemEnum_options.cpp), which may change its start and default index,
// whether it is saved and whether its values are resolved. Global state: the index the focused
// choice had when it took the focus (one for all choices: one item has the focus at a time).
class CMenuItemEnum : public CMenuItem {
 public:
  static constexpr std::string_view kValueMissing = "!!ValueMissing!!";
  static constexpr std::string_view kBadIndex = " : Valeur d'enum non attendue";

  // The values and their help texts are lists joined by "|".
  CMenuItemEnum(CMenuMain* page, std::string identifier, std::string valueTexts, std::string helpTexts,
                bool resolveValues);
  ~CMenuItemEnum() override;

  std::string GetValueText() const override;
  // The sprite and label, then the current value.
  void Draw(CRenderVirtual& device) override;
  // After the identifier record, the index as an s32; an index outside the values fails.
  RecordResult LoadFromFile(platform::ByteReader& file) override;
  void SaveToFile(platform::ByteWriter& file) const override;
  void ResetToDefault() override;
  // Left steps back, right forward; every key counts as handled.
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  // A click steps forward.
  void OnMouseUp(float x, float y, float dx, float dy) override;
  // Taking the focus remembers the index; losing it after a change commits.
  void SetState(int state) override;
  // The current value's help line (none without a current value).
  std::string GetHelpText() const override;
  CGestionVue* GetHelpView() override;
  // The label, every value and every value's help line.
  void ApplyTexts() override;
  // Without a current index: true. Otherwise by the apply binding: none true; one value (the
  // index) whether its result is 0 or more; two values (count, index) true.
  bool Commit() override;
  // When the list binding answers 0 or more, the values it gives replace these.
  void RefreshList() override;
  int GetKind() const override;
  // The index changed for good: Commit's answer.
  virtual bool ValueChanged();
  int GetIndex() const { return m_currentIndex; }

  int GetValueCount() const { return static_cast<int>(m_values.size()); }
  // Replaces the values (an empty list gives the single value kValueMissing). The current index is
  // kept (and committed) when it still names a value, else the first value is current without a
  // commit.
  void SetValues(std::string valueTexts, std::string helpTexts);
  // Makes value `index` current and commits it; nothing when it already is or names no value.
  void SelectIndex(int index);

 protected:
  // For the language choice: no option binding.
  CMenuItemEnum(CMenuMain* page, std::string identifier, std::string valueTexts, std::string helpTexts,
                bool resolveValues, bool bindOption);
  const std::string& GetCurrentText() const;
  // Makes value `index` current without committing it (nothing when it names no value).
  void ShowIndex(int index);
  // The index of the first value whose text is `text` regardless of case; -1 when none is.
  int FindValueIgnoringCase(std::string_view text) const;

 private:
  struct CEnumValue {
    std::string text;
    StateViews valueViews;
    std::string helpText;
    StateViews helpViews;
  };

  // The game option the identifier names, if any (CMenuItemEnum_options.cpp).
  void BindOption();
  // The network provider choice: the providers' names into the values' text with the network
  // engine's selected provider current; and the provider chosen, the one the network engine then
  // has selected made current without a commit, and the session list refreshed when it worked
  // (the selection's result).
  void ListProviders(const MenuValue& values);
  int SelectProvider(int index);
  // Forward (+1) or back (-1) with wrap-around, the sub-items following, state 1's sound.
  void Step(int direction);
  void LayOutValues();

  std::vector<std::unique_ptr<CEnumValue>> m_values;
  int m_currentIndex = -1;
  int m_defaultIndex = 0;
  bool m_resolveValues;
};
