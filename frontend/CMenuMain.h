// CMenuMain: one menu page: a background sprite in a rectangle of the screen, a title and an
// ordered list of items; which item has the focus, one input step per frame while it is the top
// page, and the items' values applied, saved and reset as a group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/nod/CNod.h"
#include "framework/nod/NodRef.h"
#include "frontend/CGestionVue.h"
#include "frontend/CMenuItem.h"
#include "frontend/CSpriteRef.h"

class CRenderVirtual;

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

// A page belongs to the menu manager (CMenuManager), which opens it on its stack, draws it and
// gives it one input step per frame while it is the top page. Its items are kept in building
// order, which is the order of keyboard navigation, hit testing and drawing; the page holds a
// reference on each. Its rectangle is in screen units (fractions of the screen); the items' places
// are relative to its top-left corner. Main thread only.
class CMenuMain : public CNod {
 public:
  // Input steps a page ignores after it is opened.
  static constexpr unsigned kOpenDelay = 3;
  static constexpr int kNoFocus = -1;

  explicit CMenuMain(std::string name);
  ~CMenuMain() override;

  // Places the page at (x, y) of size (width, height) with its background sprite (a texture name,
  // optionally "|" and a sub-texture) tinted with the menu look's page colour and its title text
  // identifier. Throws MenuError naming the sprite when it does not load.
  void Layout(float x, float y, float width, float height, std::string_view background, std::string title);
  // Appends the item (the page holds a reference) and registers it with the manager.
  void AddItem(CMenuItem* item);
  // The occurrence-th item (from 1) whose identifier is exactly the text; null when there is none.
  CMenuItem* FindItem(std::string_view identifier, int occurrence = 1) const;
  // Every item, in building order.
  const std::vector<NodRef<CMenuItem>>& GetItems() const { return m_items; }
  // The focused item; null when none has the focus.
  CMenuItem* GetFocusedItem() const;
  // Every item's ResolveLink, in order.
  void ResolveLinks();
  // Lays the title out again in the current language with the menu look's title font and layout,
  // then every item's texts.
  void ApplyTexts();
  // Every item refreshes its list; the first visible and enabled one takes the focus (state 1),
  // the others go to state 0; each then commits its value.
  void FocusFirst();
  // The focused item goes back to state 0; the focus stays where it is.
  void Unfocus();
  // Code 8 shows every item; codes 0 to 7 show the items visible under that code. The code becomes
  // the manager's position code and the championship's game type.
  void SetPositionCode(int code);
  // Every item's Apply, in order.
  virtual void ApplyAll();
  // One input step: keys and mouse to the focused item, the focus moved by the mouse, Tab, the
  // arrows, and Escape going back one page (see CMenuMain_input.cpp).
  virtual void HandleInput();
  // The background, the title, then every visible item in order.
  virtual void Render(CRenderVirtual& device);
  // The profile records of the saved items, in order; reading stops at the first item whose
  // record fails, with that failure.
  RecordResult LoadItems(platform::ByteReader& file);
  void SaveItems(platform::ByteWriter& file) const;
  // Every saved item back to its default.
  void ResetItems();

  const std::string& GetName() const { return m_name; }
  const std::string& GetTitle() const { return m_title; }
  float GetOriginX() const { return m_originX; }
  float GetOriginY() const { return m_originY; }
  // The page's size in screen units: the whole screen until Layout gives it.
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  bool IsFullScreen() const { return m_fullScreen; }
  unsigned GetOpenDelay() const { return m_openDelay; }
  void SetOpenDelay(unsigned steps) { m_openDelay = steps; }
  // The page's help-line item (set by that item when it is made; the item list holds it), or null.
  CMenuItem* GetInfoItem() const { return m_infoItem; }
  void SetInfoItem(CMenuItem* item) { m_infoItem = item; }
  CGestionVue& GetBackground() { return m_background; }
  const CGestionVue& GetTitleView() const { return m_titleView; }
  int GetFocusIndex() const { return m_focus; }

 private:
  // From `from`, step by `direction` with wrap-around to the next visible, enabled item; `from`
  // when a whole turn finds none.
  int NextFocusable(int from, int direction) const;
  // The old focus to state 0, the new one to state 1.
  void MoveFocus(int to);
  // Mouse step: the position in screen units, its motion, and the item under it.
  struct Pointer {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int hit = kNoFocus;
  };
  Pointer ReadPointer();
  void HandleKeys(int pressed);
  // True when the mouse took the focus.
  bool HandleMouse(const Pointer& pointer);

  CMenuItem* m_infoItem = nullptr;
  float m_originX = 0.0f;
  float m_originY = 0.0f;
  float m_width = 1.0f;
  float m_height = 1.0f;
  unsigned m_openDelay = 0;
  std::string m_name;
  std::string m_title;
  CSpriteRef m_backgroundSprite;
  CGestionVue m_background;
  CGestionVue m_titleView;
  std::vector<NodRef<CMenuItem>> m_items;
  int m_focus = kNoFocus;
  bool m_fullScreen = false;
  bool m_firstInput = true;
};
