// CMenuItem: the base of every element of a menu page (buttons, links, choices, sliders, key
// bindings, tables, progress bars, static texts): its identity, visibility, its looks per state
// with their sounds, its value bindings, the items that show its value, its profile record, and
// the operations the page and the manager call on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/nod/CNod.h"
#include "framework/nod/NodRef.h"
#include "frontend/CButtonStyle.h"
#include "frontend/CGestionVue.h"
#include "frontend/CMenuCallback.h"

class CMenuMain;
class CRenderVirtual;
struct MenuLook;

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

// What reading an item's profile record gave. A failure ends the whole profile load; its text
// (Windows-1252) names the item and the fault.
struct RecordResult {
  enum class Status {
    kRead,
    kIdentifierTooLong,  // identifier + " : Identificateur texte trop long"
    kWrongIdentifier,    // identifier + " : Identificateur de texte non attendu"
    kCut,                // the data ends inside the record; the text is the wrong identifier's
    kBadValue,           // a value the kind cannot take; the kind's own text
  };
  Status status = Status::kRead;
  std::string text;

  bool IsRead() const { return status == Status::kRead; }
};

// An item of one page. Its identifier names it, is the key of its label text in the language table
// and of its profile record, and lets the manager find it. States: 0 normal, 1 focused, 2 pressed
// or active; an item draws stateCount of them, each from its own copy of a button style state
// taken when it is built. The page gives it keys and mouse events only while it has the focus;
// positions are in screen units (fractions of the screen) relative to the page's origin. Each kind
// overrides what it does differently; the base behaviour of every operation is stated here. The
// item holds a reference on each of its sub-items. Main thread only.
class CMenuItem : public CNod {
 public:
  // Kind codes (GetKind); the manager's identifier table registers the array, choice, key and
  // slider kinds.
  static constexpr int kKindPlain = 0;
  static constexpr int kKindArray = 1;
  static constexpr int kKindCallList = 3;
  static constexpr int kKindChoice = 5;
  static constexpr int kKindHttp = 7;
  static constexpr int kKindKey = 8;
  static constexpr int kKindLink = 9;
  static constexpr int kKindProgress = 11;
  static constexpr int kKindSlider = 12;
  static constexpr int kKindStatic = 13;
  static constexpr int kKindLinked = 14;
  // Position codes 0 to 7 select which items show (code 8 shows them all).
  static constexpr int kPositionCodes = 8;
  // A profile record's identifier is at most this long.
  static constexpr std::uint32_t kMaxRecordIdentifier = 1024;
  static constexpr int kNormal = 0;
  static constexpr int kFocused = 1;
  static constexpr int kPressed = 2;
  static constexpr int kMaxStates = 3;
  // The sound name of a state that plays nothing.
  static constexpr std::string_view kNoSound = "NULL";
  // Scan codes the items handle themselves.
  static constexpr int kEnterKey = 28;
  static constexpr int kLeftKey = 203;
  static constexpr int kRightKey = 205;

  // One view per state; a kind uses the first stateCount.
  using StateViews = std::array<CGestionVue, kMaxStates>;
  // The corners of a state's sprite, top left and bottom right, relative to the page.
  struct Rect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
  };

  // `page` (not null) holds the item; stateCount 1 to kMaxStates.
  CMenuItem(CMenuMain* page, std::string identifier, int stateCount = 1);
  ~CMenuItem() override;

  // Copies the states of the current button style and the menu look's position mask, and places
  // each state's sprite at (x, y) centred on state 0's box; text alignments 0 or more replace the
  // style's, -1 keeps them. False without a current style.
  virtual bool Build(float x, float y, int alignH, int alignV);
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
  virtual void Draw(CRenderVirtual& device);
  // The profile record: u32 identifier length, the identifier and a NUL, then the value of the
  // kinds that keep one. Reading stops at the first fault and never reads past the data.
  virtual RecordResult LoadFromFile(platform::ByteReader& file);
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
  virtual void SetState(int state);
  // The point is strictly inside the current state's sprite while the item is built, visible and
  // enabled.
  virtual bool HitTest(float x, float y) const;
  // The help line's text identifier ("" here) and its laid-out view (null here).
  virtual std::string GetHelpText() const;
  virtual CGestionVue* GetHelpView();
  // Lays the label (and help line) out again in the current language.
  virtual void ApplyTexts();
  // Hands the value to the apply binding; true here.
  virtual bool Commit();
  // Refills the values or rows from the list binding: nothing here.
  virtual void RefreshList();
  // Re-reads the value of the item it displays and shows it again: nothing here.
  virtual void RefreshFromSource();
  virtual int GetKind() const;

  // The item shows `item`'s value: every value change refreshes it (RefreshSubItems).
  void AddSubItem(CMenuItem* item);
  void RefreshSubItems();
  // Lays the text of a text identifier out in each state's view (at most stateCount of them) with
  // the state's label font, alignments and margins in the state's sprite.
  void SetTexts(std::span<CGestionVue> views, std::string_view textId);
  // The same in the item's label views.
  void SetLabel(std::string_view textId) { SetTexts(m_labelViews, textId); }
  // Lays a value text out likewise with the state's value font, right-aligned; resolved through
  // the language table when asked. Then the sub-items follow.
  void BuildText(std::span<CGestionVue> views, std::string_view text, bool resolve);
  // The corners of the state's sprite; zeros before the item is built.
  Rect GetStateGeometry(int state) const;
  // Forgets the states and their views (not built any more).
  void ReleaseStates();

  CMenuMain* GetPage() const { return m_page; }
  int GetStateCount() const { return m_stateCount; }
  const CButtonState& GetStateLook(int state) const { return m_states[static_cast<std::size_t>(state)]; }
  bool IsBuilt() const { return m_built; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  bool IsVisibleAt(int code) const { return m_visibleAt[static_cast<std::size_t>(code)]; }
  void SetVisibleAt(const std::array<bool, kPositionCodes>& mask) { m_visibleAt = mask; }
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsSaved() const { return m_saved; }
  void SetSaved(bool saved) { m_saved = saved; }

 protected:
  // Empties a view of the item and places it in its page's frame.
  void ResetView(CGestionVue& view) const;
  // Plays the state's sound, "Data/Sound/<sound>.wav" of the default base folder (whatever the
  // working folder), once; nothing for an empty name or kNoSound.
  void PlayStateSound(int state) const;
  // Enter pressed goes to OnMouseDown, Enter released to OnMouseUp (at 0, 0), as a click would:
  // the kinds that activate by key use these. ActivateOnEnter answers true (every key handled).
  void PressOnEnter(int scanCode);
  bool ActivateOnEnter(int scanCode);
  // The box of a link whose name the tree does not hold: a page, or an item of the manager's
  // identifier table.
  enum class LinkKind { kPage, kItem };
  void ShowUnresolvedLink(LinkKind kind, std::string_view name) const;
  // A failed record of this item.
  RecordResult RecordFailure(RecordResult::Status status, std::string_view suffix) const;
  RecordResult CutRecord() const;
  // Choices and sliders hand their values to the game only while the manager's apply flag is set
  // (always without a manager).
  static bool AppliesToGame();
  // The text resolved through the manager's language table (as it is without a manager).
  static std::string Resolve(std::string_view text);
  // The menu look the manager keeps (the defaults without a manager).
  static const MenuLook& Look();

  int m_state = kNormal;
  // Called by Commit with the item's value, and by RefreshList for its values or rows; unbound
  // unless the kind binds them.
  CMenuCallback m_applyBinder;
  CMenuCallback m_listBinder;
  StateViews m_labelViews;

 private:
  CMenuMain* m_page;
  std::string m_identifier;
  int m_stateCount;
  std::array<CButtonState, kMaxStates> m_states;
  StateViews m_spriteViews;
  std::vector<NodRef<CMenuItem>> m_subItems;
  bool m_visible = true;
  std::array<bool, kPositionCodes> m_visibleAt{true, true, true, true, true, true, true, true};
  bool m_enabled = true;
  bool m_saved = false;
  bool m_built = false;
};
