// CMenuManager: life, the page stack, the page list and identifiers, and the build.
#include "frontend/CMenuManager.h"

#include <algorithm>

#include "frontend/CButtonStyle.h"
#include "frontend/FrontendLinks.h"
#include "frontend/MenuTree.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/VirtualScreen.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "platform/log/Log.h"

namespace {

// Builds the menu system and moves between its pages. Build reads the language, creates the tree,
// lays out texts, resolves links, opens the first page and then loads the profile; each step
// relies on the ones before it. m_pages keeps every added page alive, while m_current, the special
// page pointers and the identifier table are plain pointers into that tree. Opening and going back
// change m_stack and m_current together, and the old page loses its focus before m_current moves.
constexpr float kScreenMargin = 0.01f;
constexpr std::string_view kNoLanguageMessage = "Aucun langage trouve (Base\\Menu\\*.txt)";
constexpr std::string_view kNoPageMessage = "Aucun menu n'est definit dans le script";

CMenuManager* g_manager = nullptr;

// Does nothing without an input manager or keyboard. CloseMenus passes 0 to stop the repeat.
void SetKeyRepeat(int milliseconds) {
  const CInputManager* input = CInputManager::Instance();
  if (CInputKeyboard* keyboard = input != nullptr ? input->GetKeyboard() : nullptr) {
    keyboard->SetRepeatInterval(milliseconds);
  }
}

}  // namespace

CMenuManager::CMenuManager() {
  SelectButtonStyle("");
  GetQuads().SetFactors(static_cast<float>(frontend::ScreenWidth()) - kScreenMargin,
                        static_cast<float>(frontend::ScreenHeight()) - kScreenMargin);
  g_manager = this;
}

CMenuManager::~CMenuManager() {
  // A manager that was never built has no profile to keep.
  if (!m_profileName.empty() && (!WriteProfileName() || !SaveProfile())) {
    // Reached when either write fails; if the name cannot be written, the profile save is not
    // tried.
    platform::Log("frontend", "the profile %s was not saved", m_profileName.c_str());
  }
  // Cleared after the save but before the members are destroyed, so a page or item destructor that
  // calls Get() finds null.
  g_manager = nullptr;
  DestroyButtonStyles();
}

CMenuManager* CMenuManager::Get() { return g_manager; }

bool CMenuManager::Build() {
  ReadProfileName();
  const std::string language = ListLanguages();
  if (m_languages.empty()) {
    frontend::ShowMenuMessage(kCaption, kNoLanguageMessage);
    return false;
  }
  if (!LoadLanguageFile(language)) return false;
  if (!BuildTree()) {
    m_current = nullptr;
    m_stack.clear();
    return false;
  }
  ApplyMenuTexts();
  // Links are resolved only once the whole tree exists, so an item may refer to a page created
  // after its own.
  ResolveMenuLinks();
  if (m_pages.empty()) {
    frontend::ShowMenuMessage(kCaption, kNoPageMessage);
    return false;
  }
  OpenMenu(m_pages.front().Get(), kKeepPositionCode, true);
  // Each of these is null when the tree has no such page, so users must test the pointer.
  m_loading = FindMenu(kLoadingPage);
  m_inGame = FindMenu(kInGamePage);
  m_endGame = FindMenu(kEndGamePage);
  m_hostLeft = FindMenu(kHostLeftPage);
  CMenuItem* results = LookupItem(kResultsItem);
  // The identifier alone is not enough: a choice, key or slider item with the same identifier is
  // refused and m_results stays null.
  m_results = results != nullptr && results->GetKind() == CMenuItem::kKindArray ? results : nullptr;
  // A profile that fails midway leaves the earlier items with its values, so every saved item is
  // put back to its default.
  if (!LoadProfile()) ResetProfileValues();
  // With the pointer flag off, the sprite is not loaded and the build succeeds.
  return !m_pointer || AddPointer();
}

bool CMenuManager::BuildTree() { return BuildMenuTree(*this); }

bool CMenuManager::AddPointer() {
  if (!frontend::LoadSprite(m_pointerSprite, kPointerSprite)) return false;
  return AddSpriteScaled(m_pointerSprite, 0.0f, 0.0f, frontend::detail::kVirtualWidth,
                         frontend::detail::kVirtualHeight);
}

void CMenuManager::UnfocusCurrent() {
  if (m_current != nullptr) m_current->Unfocus();
}

void CMenuManager::OpenMenu(CMenuMain* page, int positionCode, bool focusFirst) {
  if (page == nullptr) return;
  UnfocusCurrent();
  // Opening with 3 and then with kKeepPositionCode leaves the code at 3.
  if (positionCode != kKeepPositionCode) m_positionCode = positionCode;
  m_current = page;
  platform::Log("frontend", "page %s opened", page->GetName().c_str());
  // Shows or hides the items for the code, so it has to come before FocusFirst, which skips hidden
  // items.
  page->SetPositionCode(m_positionCode);
  if (focusFirst) page->FocusFirst();
  // The page's next three input steps only count this down, so keys pressed during them do not
  // reach its items.
  page->SetOpenDelay(CMenuMain::kOpenDelay);
  m_stack.push_back(NodRef<CMenuMain>::Retain(page));
  SetKeyRepeat(kMenuKeyRepeat);
}

void CMenuManager::BackMenu() {
  if (m_current == nullptr) return;
  UnfocusCurrent();
  // The last page is never popped: from A, B the result is A, and from A alone A is just focused
  // again. The position code stays as the page being left had it.
  if (m_stack.size() > 1) {
    m_stack.pop_back();
    m_current = m_stack.back().Get();
  }
  m_current->FocusFirst();
}

void CMenuManager::CloseMenus() {
  // Must come before m_current is cleared, since it acts on that pointer.
  UnfocusCurrent();
  if (!m_stack.empty()) platform::Log("frontend", "pages closed");
  m_stack.clear();
  m_current = nullptr;
  SetKeyRepeat(0);
}

// m_current stays valid because m_pages still holds the page. The next page opened is then alone
// on the stack, so BackMenu cannot return to the earlier one.
void CMenuManager::ClearMenuStack() { m_stack.clear(); }

void CMenuManager::SaveMenuStack(std::vector<NodRef<CMenuMain>>& group) const {
  group.clear();
  for (auto page = m_stack.rbegin(); page != m_stack.rend(); ++page) {
    group.push_back(NodRef<CMenuMain>::Retain(page->Get()));
  }
}

void CMenuManager::RestoreMenuStack(const std::vector<NodRef<CMenuMain>>& group) {
  UnfocusCurrent();
  m_stack.clear();
  // Reverses the order again: a stack A, B, C is saved as C, B, A and comes back as A, B, C with C
  // on top.
  for (auto page = group.rbegin(); page != group.rend(); ++page) {
    m_stack.push_back(NodRef<CMenuMain>::Retain(page->Get()));
  }
  m_current = m_stack.empty() ? nullptr : m_stack.back().Get();
  if (m_current != nullptr) {
    platform::Log("frontend", "page %s back", m_current->GetName().c_str());
    m_current->FocusFirst();
  }
}

void CMenuManager::ShowEndGameMenu() {
  CloseMenus();
  if (m_endGame != nullptr) OpenMenu(m_endGame, kKeepPositionCode, true);
}

void CMenuManager::OpenNetworkPage(bool second) {
  // The tree has neither network page (the second has no name).
  if (CMenuMain* page = second ? nullptr : m_hostLeft) OpenMenu(page, kKeepPositionCode, true);
}

void CMenuManager::OpenHelpMenu() {
  if (CMenuMain* help = FindMenu(kHelpPage)) OpenMenu(help, kKeepPositionCode, true);
}

// The null test matters: with no page open and no help page in the tree, both sides would be null
// and compare equal.
bool CMenuManager::IsHelpMenuShown() const { return m_current != nullptr && m_current == FindMenu(kHelpPage); }

void CMenuManager::RefreshItem(std::string_view page, std::string_view item, int occurrence) const {
  const CMenuMain* found = FindMenu(page);
  if (CMenuItem* shown = found != nullptr ? found->FindItem(item, occurrence) : nullptr) shown->RefreshFromSource();
}

void CMenuManager::AddMenu(CMenuMain* page) {
  // The order of adding counts: Build opens the first page, and FindMenu returns the earliest of
  // two pages with the same name.
  if (page != nullptr) m_pages.push_back(NodRef<CMenuMain>::Retain(page));
}

CMenuMain* CMenuManager::FindMenu(std::string_view name) const {
  const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                  [name](const NodRef<CMenuMain>& page) { return page->GetName() == name; });
  return found != m_pages.end() ? found->Get() : nullptr;
}

void CMenuManager::RegisterItem(CMenuItem* item) {
  const int kind = item->GetKind();
  if (kind != CMenuItem::kKindArray && kind != CMenuItem::kKindChoice && kind != CMenuItem::kKindKey &&
      kind != CMenuItem::kKindSlider) {
    return;
  }
  // emplace leaves an existing entry alone. The kind and identifier are read once here, so both
  // must be set before the item is added to a page.
  m_identifiers.emplace(item->GetIdentifier(), item);
}

CMenuItem* CMenuManager::LookupItem(std::string_view identifier) const {
  const auto found = m_identifiers.find(identifier);
  return found != m_identifiers.end() ? found->second : nullptr;
}

void CMenuManager::ApplyMenuTexts() {
  for (const NodRef<CMenuMain>& page : m_pages) page->ApplyTexts();
}

void CMenuManager::ResolveMenuLinks() {
  for (const NodRef<CMenuMain>& page : m_pages) page->ResolveLinks();
}

CMenuMain* CMenuManager::GetStackPage(std::size_t depth) const {
  // The test comes first because the unsigned subtraction would wrap. With three pages, depth 0 is
  // index 2, depth 2 is index 0 and depth 3 gives null.
  return depth < m_stack.size() ? m_stack[m_stack.size() - 1 - depth].Get() : nullptr;
}

void CMenuManager::StartKeyCapture(CInputCommand* command) {
  // A null command ends the capture; either way the previous result is dropped.
  m_capturing = command != nullptr;
  m_captureCommand = command;
  m_captureResult = nullptr;
}

bool IsMenuOpen() {
  const CMenuManager* manager = CMenuManager::Get();
  return manager != nullptr && manager->GetCurrentPage() != nullptr;
}

CMenuItem* GetResultsItem() {
  const CMenuManager* manager = CMenuManager::Get();
  // Also null until Build has looked the table up.
  return manager != nullptr ? manager->GetResults() : nullptr;
}
