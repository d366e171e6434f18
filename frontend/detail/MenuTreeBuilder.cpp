// MenuTreeBuilder: pages, items under their styles, and the look's sprites and fonts by name.
#include "frontend/detail/MenuTreeBuilder.h"

#include "frontend/CButtonStyle.h"
#include "frontend/CMenuManager.h"
#include "frontend/CSizableFont.h"
#include "frontend/FrontendLinks.h"
#include "frontend/SpriteLoader.h"

namespace frontend::detail {

namespace {

// Every font of the menus counts a cell without ink as this part of a cell wide.
constexpr float kBlankWidth = 0.3f;
// Items keep their style's text alignments.
constexpr int kStyleAlignment = -1;

}  // namespace

// The returned reference stays good while more sprites are loaded, since inserting into a std::map
// does not move its elements. A sprite that fails to load throws before it is stored, so a later
// call with that name tries again.
const CSpriteRef& MenuTreeBuilder::Sprite(const std::string& name) {
  const auto found = m_sprites.find(name);
  if (found != m_sprites.end()) return found->second;
  CSpriteRef sprite;
  if (!LoadSprite(sprite, name)) throw MenuError(name);
  return m_sprites.emplace(name, std::move(sprite)).first->second;
}

void MenuTreeBuilder::InitFont(CSizableFont& font, std::string_view texture) {
  CTexRAM* loaded = AcquireTexture(texture);
  if (loaded == nullptr) throw MenuError(std::string(texture));
  font.InitMeasured(loaded, kBlankWidth);
}

// The local reference ends on return, so m_page is a plain pointer that relies on the manager
// keeping the page.
void MenuTreeBuilder::Page(const std::string& name, const PageRect& rect, std::string_view background,
                           std::string title) {
  NodRef<CMenuMain> page = NodRef<CMenuMain>::Retain(new CMenuMain(name));
  page->Layout(rect[0], rect[1], rect[2], rect[3], background, std::move(title));
  m_manager.AddMenu(page.Get());
  m_page = page.Get();
}

CButtonStyle& MenuTreeBuilder::Style(std::string_view name) {
  // m_styleSelected covers the first call: m_style starts empty, and an empty name would otherwise
  // match it before anything was selected. The shortcut below assumes that nothing else selects a
  // style during the build.
  if (!m_styleSelected || name != m_style) {
    m_style = name;
    m_styleSelected = true;
    return SelectButtonStyle(name);
  }
  return *GetCurrentButtonStyle();
}

void MenuTreeBuilder::SetNormalLook(std::string_view style, const std::string& sprite, float offsetX, float offsetY,
                                    float width, float height) {
  CButtonState& normal = Style(style).states[0];
  // Sprite may throw, and it runs before any field is written, so a failed load leaves the old
  // look whole.
  normal.sprite = Sprite(sprite);
  normal.offsetX = offsetX;
  normal.offsetY = offsetY;
  normal.width = width;
  normal.height = height;
  normal.colour = {255.0f, 255.0f, 255.0f, 255.0f};
}

void MenuTreeBuilder::Label(std::string identifier, std::string_view style, float x, float y) {
  // Add's pointer is used after its own reference is gone, so the page must hold the item by then.
  Add<CMenuItem>(style, x, y, std::move(identifier))->SetEnabled(false);
}

void MenuTreeBuilder::Place(CMenuItem& item, float x, float y) {
  // Building comes before adding, so an item that fails to build never joins the page.
  if (m_page == nullptr || !item.Build(x, y, kStyleAlignment, kStyleAlignment)) throw MenuError("");
  m_page->AddItem(&item);
}

}  // namespace frontend::detail
