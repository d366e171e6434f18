// CMenuManager: the one object that owns the menu system: every page, the stack of open pages, the
// item identifiers, the language texts, the menu look, the profile name and the key-capture state.
// Global state: the one instance (CMenuManager::Get()), set at the end of its constructor and
// cleared at the start of its destructor.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/nod/NodRef.h"
#include "frontend/CGestionVue.h"
#include "frontend/CMenuCallback.h"
#include "frontend/CMenuItem.h"
#include "frontend/CMenuMain.h"
#include "frontend/CSpriteRef.h"
#include "frontend/LanguageText.h"
#include "frontend/MenuLook.h"

class CInputCommand;
class CRenderVirtual;
class MenuTreeLink;

// The manager is a 2-D overlay: the engine builds it once and calls Update and Render every frame;
// the view it owns holds the mouse pointer. It owns the pages (the page list holds them in
// creation order) and keeps the open pages on a stack whose top is the current page, the one that
// gets input. Languages are files "<name>.txt" in the "Menu" folder of the default base, chosen
// at start by the registry value "LANG" (see CMenuManager_language.cpp). The tree of pages and the
// profiles come from the installed tree link. Main thread only.
class CMenuManager : public CGestionVue {
 public:
  // The position code that keeps the current one.
  static constexpr int kKeepPositionCode = 8;
  // Keyboard auto-repeat while a page is open (ms).
  static constexpr int kMenuKeyRepeat = 250;
  static constexpr std::string_view kCaption = "Menu";
  static constexpr std::string_view kLoadingPage = "Chargement";
  static constexpr std::string_view kInGamePage = "MenuInGame";
  static constexpr std::string_view kEndGamePage = "MenuEndGame";
  static constexpr std::string_view kHomePage = "Accueil";
  static constexpr std::string_view kHelpPage = "F1Menu";
  static constexpr std::string_view kResultsItem = "CLASSEMENT";
  static constexpr std::string_view kPointerSprite = "maps_menus256|pointeur_souris";
  // The registry key whose value "LANG" ("FR" or "EN") chooses the language, under the machine
  // root.
  static constexpr std::string_view kLanguageKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo";
  static constexpr std::string_view kFrench = "FRANCAIS";
  static constexpr std::string_view kEnglish = "ANGLAIS";

  // The default button style selected, every position code visible for new items, position code
  // 7, pointer and apply flags set, no capture; its own view covers the whole screen.
  CMenuManager();
  // Writes the profile name and saves the profile (through the tree link), then frees the button
  // styles, the variables and the pages.
  ~CMenuManager() override;

  // The one manager, or null.
  static CMenuManager* Get();

  // The tree builder and profiles (not owned; it must outlive the manager). Without one there is
  // no profile and no page.
  void SetMenuTree(MenuTreeLink* tree) { m_tree = tree; }

  // Builds the whole menu system and opens its first page; false after the box that says why.
  bool Build() override;
  // The start-up application of every value, the key capture and the current page's input step.
  bool Update() override;
  // Opens the loading page or the in-race menu when their time comes, closes the loading page when
  // the load completed, and draws the open pages.
  void Render(CRenderVirtual& device) override;

  // The page stack. OpenMenu pushes the page (again when it is on the stack already) and makes it
  // current under positionCode (kKeepPositionCode keeps the current code), focusing its first item
  // when asked; the keyboard then repeats held keys every kMenuKeyRepeat ms.
  void OpenMenu(CMenuMain* page, int positionCode, bool focusFirst);
  // Leaves the current page for the one below it; with one page on the stack it stays. The page
  // then current focuses its first item.
  void BackMenu();
  // Empties the stack (no page current) and stops the keyboard's auto-repeat.
  void CloseMenus();
  // Empties the stack alone: the current page and its focus stay.
  void ClearMenuStack();
  // The stack, top first, into `group` (emptied first); and the stack rebuilt from such a group,
  // its first page current and focused.
  void SaveMenuStack(std::vector<NodRef<CMenuMain>>& group) const;
  void RestoreMenuStack(const std::vector<NodRef<CMenuMain>>& group);
  // Closes every page, then opens the end-of-race page when it exists.
  void ShowEndGameMenu();
  // Opens the help page over the current one, keeping the position code and focusing its first
  // item; nothing when the tree has no help page. IsHelpMenuShown: it is the current page.
  void OpenHelpMenu();
  bool IsHelpMenuShown() const;
  // The item of that identifier and occurrence on the page of that name re-reads its value from its
  // source and shows it again; nothing when the page or the item is missing.
  void RefreshItem(std::string_view page, std::string_view item, int occurrence) const;

  // The page list: AddMenu appends (the list holds the page); FindMenu finds the first page of
  // exactly that name, or null.
  void AddMenu(CMenuMain* page);
  CMenuMain* FindMenu(std::string_view name) const;
  // Items of the array, choice, key and slider kinds join the identifier table under their
  // identifier; the first one keeps it.
  void RegisterItem(CMenuItem* item);
  CMenuItem* LookupItem(std::string_view identifier) const;

  // The language files' names (upper case, "|" between them, sorted without case) and the chosen
  // language (see CMenuManager_language.cpp).
  std::string ListLanguages();
  const std::string& GetLanguageList() const { return m_languages; }
  // Reads "Menu/<language>.txt" into the text table; false after its box.
  bool LoadLanguageFile(const std::string& language);
  // The display text of a lookup text "KEY|arg|arg" (see CMenuManager_language.cpp).
  std::string ResolveMenuText(std::string_view text) const;
  // Text variables by name; nothing in the game registers one.
  frontend::TextVariables& GetVariables() { return m_variables; }
  // Every page's texts laid out again; every page's links resolved.
  void ApplyMenuTexts();
  void ResolveMenuLinks();

  CMenuMain* GetCurrentPage() const { return m_current; }
  std::size_t GetStackDepth() const { return m_stack.size(); }
  // The page at depth i of the stack (0 the top).
  CMenuMain* GetStackPage(std::size_t depth) const;
  int GetPositionCode() const { return m_positionCode; }
  void SetPositionCode(int code) { m_positionCode = code; }
  MenuLook& GetLook() { return m_look; }
  const std::string& GetProfileName() const { return m_profileName; }
  // While set, the first Update applies every page's values; cleared by it.
  bool IsStartingUp() const { return m_startingUp; }
  // Choice and slider items apply their values to the game only while set.
  bool GetApplyFlag() const { return m_apply; }
  void SetApplyFlag(bool apply) { m_apply = apply; }
  bool GetPointerFlag() const { return m_pointer; }
  void SetPointerFlag(bool pointer) { m_pointer = pointer; }
  // A key item waits for a new binding of the command; the input manager's capture runs each frame
  // until it reports the end, and the command whose binding was swapped goes to the result. The
  // command and the result stay until the key items that show them clear them.
  void StartKeyCapture(CInputCommand* command);
  bool IsCapturingKey() const { return m_capturing; }
  CInputCommand* GetCaptureCommand() const { return m_captureCommand; }
  void ClearCaptureCommand() { m_captureCommand = nullptr; }
  CInputCommand* GetCaptureResult() const { return m_captureResult; }
  void ClearCaptureResult() { m_captureResult = nullptr; }
  // Menu command `code` issued from the page (through the tree link); true when the issuing item
  // may go back to its focused state. False without a tree link.
  bool RunMenuCommand(int code, CMenuMain& page);
  // The mouse position of the last input step (screen units), kept across pages and frames.
  std::array<float, 2>& LastPointer() { return m_lastPointer; }
  CMenuItem* GetResults() const { return m_results; }

 private:
  void UnfocusCurrent();
  void ApplyEverythingAtStart();
  void DrawStack(CRenderVirtual& device);
  bool AddPointer();

  MenuTreeLink* m_tree = nullptr;
  bool m_capturing = false;
  CInputCommand* m_captureCommand = nullptr;
  CInputCommand* m_captureResult = nullptr;
  bool m_pointer = true;
  std::string m_profileName;
  bool m_apply = true;
  bool m_startingUp = true;
  std::vector<NodRef<CMenuMain>> m_pages;
  // The open pages; the top is the last element.
  std::vector<NodRef<CMenuMain>> m_stack;
  CMenuMain* m_current = nullptr;
  std::map<std::string, CMenuItem*, std::less<>> m_identifiers;
  frontend::TextTable m_texts;
  std::string m_languages;
  CMenuMain* m_loading = nullptr;
  CMenuMain* m_inGame = nullptr;
  CMenuMain* m_endGame = nullptr;
  CMenuItem* m_results = nullptr;
  frontend::TextVariables m_variables;
  int m_positionCode = 7;
  MenuLook m_look;
  CSpriteRef m_pointerSprite;
  std::array<float, 2> m_lastPointer{0.0f, 0.0f};
};

// True when the manager exists and a page is current.
bool IsMenuOpen();
// The manager's results table (the item "CLASSEMENT" when it is an array), or null.
CMenuItem* GetResultsItem();
