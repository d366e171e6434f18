// MenuTreeBuilder: what the menu tree's page lists are written with: a page at a time, each item
// under a named button style, placed, and added to the page; and the sprites and fonts of the menu
// look by name. Every failure throws MenuError with the name of what did not load.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "framework/nod/NodRef.h"
#include "frontend/CMenuItem.h"
#include "frontend/CMenuMain.h"
#include "frontend/CSpriteRef.h"
#include "frontend/MenuError.h"

class CMenuManager;
class CSizableFont;

namespace frontend::detail {

// A page's rectangle (x, y, width, height) in screen units.
using PageRect = std::array<float, 4>;
inline constexpr PageRect kWholeScreen{0.0f, 0.0f, 1.0f, 1.0f};

class MenuTreeBuilder {
 public:
  explicit MenuTreeBuilder(CMenuManager& manager) : m_manager(manager) {}

  CMenuManager& Manager() { return m_manager; }

  // The sprite of that name (texture, optionally "|" and a sub-texture), loaded once per build.
  const CSpriteRef& Sprite(const std::string& name);
  // A font of the menus: measured on the texture with a blank glyph of 0.3 cell.
  void InitFont(CSizableFont& font, std::string_view texture);

  // A new page of the manager, laid out; the items added next go on it.
  void Page(const std::string& name, const PageRect& rect, std::string_view background, std::string title);

  // The style becomes current unless it was selected last; it is returned for in-place changes.
  CButtonStyle& Style(std::string_view name);

  // An item of the current page made with the page and the arguments, under the style, built at
  // (x, y) with its style's alignments, then added to the page.
  template <class Item, class... Args>
  Item* Add(std::string_view style, float x, float y, Args&&... args) {
    Style(style);
    NodRef<Item> item = NodRef<Item>::Retain(new Item(m_page, std::forward<Args>(args)...));
    Place(*item, x, y);
    return item.Get();
  }
  // State 0 of the style (selected) becomes the sprite at that offset and size, untinted; items
  // built later under the style get it.
  void SetNormalLook(std::string_view style, const std::string& sprite, float offsetX, float offsetY, float width,
                     float height);
  // A label: a plain item of one state that takes no input.
  void Label(std::string identifier, std::string_view style, float x, float y);

 private:
  void Place(CMenuItem& item, float x, float y);

  CMenuManager& m_manager;
  CMenuMain* m_page = nullptr;
  std::string m_style;
  bool m_styleSelected = false;
  std::map<std::string, CSpriteRef, std::less<>> m_sprites;
};

// The look: title font, the 40 styles, the slider and progress looks.
void DefineMenuLook(MenuTreeBuilder& builder);
// The pages, in the order of the page list.
void BuildStartPages(MenuTreeBuilder& builder);
void BuildConfigurationPages(MenuTreeBuilder& builder);
void BuildRacePages(MenuTreeBuilder& builder);

}  // namespace frontend::detail
