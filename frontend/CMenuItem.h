// CMenuItem: the base of every element of a menu page (buttons, links, choices, sliders, key
// bindings, tables, progress bars, static texts): its identity, visibility, state, value bindings
// and profile record, and the operations the page and the manager call on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/nod/CNod.h"
#include "frontend/CMenuCallback.h"

class CGestionVue;
class CMenuMain;
class CRenderVirtual;

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

// An item of one page. Its identifier names it, is the key of its label text in the language table
// and of its profile record, and lets the manager find it. States: 0 normal, 1 focused, 2 pressed
// or active; an item draws stateCount of them. The page gives it keys and mouse events only while
// it has the focus; positions are in screen units (fractions of the screen) relative to the page's
// origin. Each kind overrides what it does differently; the base behaviour of every operation is
// stated here. Main thread only.
class CMenuItem : public CNod {
 public:
  // Kind codes (GetKind) the manager's identifier table registers.
  static constexpr int kKindPlain = 0;
  static constexpr int kKindArray = 1;
  static constexpr int kKindChoice = 5;
  static constexpr int kKindKey = 8;
  static constexpr int kKindSlider = 12;
  // Position codes 0 to 7 select which items show (code 8 shows them all).
  static constexpr int kPositionCodes = 8;
  // A profile record's identifier is at most this long.
  static constexpr std::uint32_t kMaxRecordIdentifier = 1024;

  CMenuItem(CMenuMain* page, std::string identifier);
  ~CMenuItem() override;

  // Builds the states' looks from the current button style at (x, y); text alignments 0 or more
  // replace the style's, -1 keeps them. True when built.
  virtual bool Build(float x, float y, int alignH, int alignV) = 0;
  // Finds the pages or items it names, once the whole tree exists: nothing here.
  virtual void ResolveLink();
  virtual std::string GetIdentifier() const;
  // The value shown ("" here) and the same resolved through the language table.
  virtual std::string GetValueText() const;
  virtual std::string GetDisplayText() const;
  virtual int GetState() const;
  // Applies the item's value to the game: Commit when it has no list binding.
  virtual void Apply();
  // The page's first input step after its creation: nothing here.
  virtual void OnPageFirstInput();
  // Draws the current state's sprite and label.
  virtual void Draw(CRenderVirtual& device) = 0;
  // The profile record: u32 identifier length, the identifier and a NUL, then the value of the
  // kinds that keep one. Reading throws MenuError with identifier + " : Identificateur texte trop
  // long" for a length above kMaxRecordIdentifier and identifier + " : Identificateur de texte non
  // attendu" for another identifier, and platform::ByteReadError for a short record.
  virtual void LoadFromFile(platform::ByteReader& file);
  virtual void SaveToFile(platform::ByteWriter& file) const;
  // Back to the default value: nothing here.
  virtual void ResetToDefault();
  // The key that went down, the one whose auto-repeat runs and the one released this frame, with
  // the character it types (0 none) and its name: nothing here; OnKey answers true (not handled).
  virtual void OnKeyDown(int scanCode, int character, const std::string& keyName);
  virtual void OnKeyRepeat(int scanCode, int character, const std::string& keyName);
  virtual bool OnKey(int scanCode, int character, const std::string& keyName);
  // Button 0 went down, is held, went up, at (x, y) having moved (dx, dy): nothing here.
  virtual void OnMouseDown(float x, float y, float dx, float dy);
  virtual void OnMouseMove(float x, float y, float dx, float dy);
  virtual void OnMouseUp(float x, float y, float dx, float dy);
  // Enters a state below stateCount, with the state's sound when it is higher than the current
  // one; another state changes nothing.
  virtual void SetState(int state) = 0;
  // The point is strictly inside the current state's sprite while the item is visible and enabled.
  virtual bool HitTest(float x, float y) const = 0;
  // The help line's text identifier ("" here) and its laid-out view (null here).
  virtual std::string GetHelpText() const;
  virtual CGestionVue* GetHelpView();
  // Lays the label (and help line) out again in the current language.
  virtual void ApplyTexts() = 0;
  // Hands the value to the apply binding; true here.
  virtual bool Commit();
  // Refills the values or rows from the list binding: nothing here.
  virtual void RefreshList();
  // Re-reads the value of the item it displays and shows it again: nothing here.
  virtual void RefreshFromSource();
  virtual int GetKind() const;

  CMenuMain* GetPage() const { return m_page; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  bool IsVisibleAt(int code) const { return m_visibleAt[static_cast<std::size_t>(code)]; }
  void SetVisibleAt(const std::array<bool, kPositionCodes>& mask) { m_visibleAt = mask; }
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsSaved() const { return m_saved; }
  void SetSaved(bool saved) { m_saved = saved; }

 protected:
  int m_state = 0;
  // Called by Commit with the item's value, and by RefreshList for its values or rows; unbound
  // unless the kind binds them.
  CMenuCallback m_applyBinder;
  CMenuCallback m_listBinder;

 private:
  CMenuMain* m_page;  // the page that holds the item
  std::string m_identifier;
  bool m_visible = true;
  std::array<bool, kPositionCodes> m_visibleAt{true, true, true, true, true, true, true, true};
  bool m_enabled = true;
  bool m_saved = false;
};
