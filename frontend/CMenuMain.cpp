// CMenuMain: layout, items, texts, focus, position codes, drawing and the items as a group.
#include "frontend/CMenuMain.h"

#include "engine3d/render/DrawRecorder.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "frontend/MenuError.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/MenuDrawNotes.h"
#include "race/championship/CChampionnat.h"

namespace {

// Keeps one page's rectangle, title and ordered items, and passes group work such as drawing,
// texts, focus and saved values to the items in list order. Layout has to run before ApplyTexts,
// because the title is placed in the first quad of the background. m_focus is an index into
// m_items, or kNoFocus, and the input step works on the same index. The manager is looked up at
// each use, and its part is skipped when there is none.
constexpr float kScreenMargin = 0.01f;
constexpr float kWhite = 255.0f;

}  // namespace

CMenuMain::CMenuMain(std::string name) : m_name(std::move(name)) {}

CMenuMain::~CMenuMain() = default;

void CMenuMain::Layout(float x, float y, float width, float height, std::string_view background, std::string title) {
  m_title = std::move(title);
  m_originX = x;
  m_originY = y;
  m_width = width;
  m_height = height;
  const auto screenWidth = static_cast<float>(frontend::ScreenWidth());
  const auto screenHeight = static_cast<float>(frontend::ScreenHeight());
  CQuads2D& quads = m_background.GetQuads();
  // The page's corner becomes the view's origin in pixels: on a 1024 by 768 screen, (0.25, 0.5)
  // gives (256, 384). The sprite below is therefore added at (0, 0).
  quads.SetOrigin(screenWidth * x, screenHeight * y);
  quads.SetFactors(screenWidth - kScreenMargin, screenHeight - kScreenMargin);
  // The comparison is exact, so a width of 0.999 does not count as full screen.
  m_fullScreen = x == 0.0f && y == 0.0f && width == 1.0f && height == 1.0f;
  // The title and rectangle are already changed when this throws.
  if (!frontend::LoadSprite(m_backgroundSprite, background)) throw MenuError(std::string(background));
  std::array<float, 4> colour{kWhite, kWhite, kWhite, kWhite};
  if (CMenuManager* manager = CMenuManager::Get()) colour = manager->GetLook().pageColour;
  m_background.AddSprite(m_backgroundSprite, 0.0f, 0.0f, width, height, colour[0], colour[1], colour[2], colour[3],
                         0.0f, 0.0f, 0.0f, 1.0f);
}

void CMenuMain::AddItem(CMenuItem* item) {
  if (item == nullptr) return;
  m_items.push_back(NodRef<CMenuItem>::Retain(item));
  // The manager's table stores a plain pointer, so the reference taken above is what keeps a
  // registered item alive.
  if (CMenuManager* manager = CMenuManager::Get()) manager->RegisterItem(item);
}

CMenuItem* CMenuMain::FindItem(std::string_view identifier, int occurrence) const {
  for (const NodRef<CMenuItem>& item : m_items) {
    // The count drops only on a matching identifier. With items A, B, A and occurrence 2, the
    // first A leaves 1, B is not counted and the last A is returned. An occurrence of 0 finds
    // nothing.
    if (item->GetIdentifier() == identifier && --occurrence == 0) return item.Get();
  }
  return nullptr;
}

CMenuItem* CMenuMain::GetFocusedItem() const { return m_focus != kNoFocus ? m_items[m_focus].Get() : nullptr; }

void CMenuMain::ResolveLinks() {
  for (const NodRef<CMenuItem>& item : m_items) item->ResolveLink();
}

void CMenuMain::ApplyTexts() {
  const CQuads2D& quads = m_background.GetQuads();
  // Emptied first, otherwise a second call, as after a language change, would draw the new title
  // over the old one.
  m_titleView.GetQuads().Clear();
  m_titleView.InheritViewport(m_background);
  CMenuManager* manager = CMenuManager::Get();
  if (manager != nullptr && quads.GetCount() > 0) {
    const CQuad2D& box = quads.GetQuads()[0];
    const float x0 = box.corners[0].x;
    const float y0 = box.corners[0].y;
    const MenuLook& look = manager->GetLook();
    // Corners 0 and 2 are opposite, so their difference is the box size: (100, 50) and (500, 350)
    // give 400 by 300.
    look.titleFont.AddTextBoxToView(m_titleView, x0, y0, box.corners[2].x - x0, box.corners[2].y - y0,
                                    manager->ResolveMenuText(m_title), look.titleAlignH, look.titleMarginH,
                                    look.titleAlignV, look.titleMarginV);
  }
  for (const NodRef<CMenuItem>& item : m_items) item->ApplyTexts();
}

void CMenuMain::FocusFirst() {
  m_focus = kNoFocus;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CMenuItem& item = *m_items[i];
    item.RefreshList();
    // Visibility must be settled before this test, which is why OpenMenu sets the position code
    // first. When no item qualifies, m_focus stays kNoFocus and the input step returns before
    // reading keys.
    if (m_focus == kNoFocus && item.IsVisible() && item.IsEnabled()) {
      m_focus = static_cast<int>(i);
      item.SetState(1);
    } else {
      item.SetState(0);
    }
    item.Commit();
  }
}

void CMenuMain::Unfocus() {
  if (CMenuItem* focused = GetFocusedItem()) focused->SetState(0);
}

void CMenuMain::SetPositionCode(int code) {
  for (const NodRef<CMenuItem>& item : m_items) {
    item->SetVisible(code == CMenuManager::kKeepPositionCode || item->IsVisibleAt(code));
  }
  if (CMenuManager* manager = CMenuManager::Get()) manager->SetPositionCode(code);
  frontend::EngineLink* link = frontend::GetEngineLink();
  if (CChampionnat* championship = link != nullptr ? link->GetChampionship() : nullptr) {
    championship->SetGameType(code);
  }
}

void CMenuMain::ApplyAll() {
  for (const NodRef<CMenuItem>& item : m_items) item->Apply();
}

void CMenuMain::Render(CRenderVirtual& device) {
  engine3d::DrawRecorder* recorder = engine3d::GetDrawRecorder();
  if (recorder != nullptr) recorder->Note(frontend::detail::PageNote(*this));
  m_background.Render(device);
  m_titleView.Render(device);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CMenuItem& item = *m_items[i];
    if (!item.IsVisible()) continue;
    // The index counts hidden items too, so it matches the item's place in m_items.
    if (recorder != nullptr) recorder->Note(frontend::detail::ItemNote(*this, i, item));
    item.Draw(device);
  }
}

RecordResult CMenuMain::LoadItems(platform::ByteReader& file) {
  for (const NodRef<CMenuItem>& item : m_items) {
    // SaveItems uses the same test and order. Neither loop handles a count or a name, so adding or
    // moving a saved item shifts the records that later items read.
    if (!item->IsSaved()) continue;
    RecordResult result = item->LoadFromFile(file);
    if (!result.IsRead()) return result;
  }
  return {};
}

void CMenuMain::SaveItems(platform::ByteWriter& file) const {
  for (const NodRef<CMenuItem>& item : m_items) {
    if (item->IsSaved()) item->SaveToFile(file);
  }
}

void CMenuMain::ResetItems() {
  for (const NodRef<CMenuItem>& item : m_items) {
    if (item->IsSaved()) item->ResetToDefault();
  }
}
