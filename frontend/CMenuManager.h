// CMenuManager: the one object that owns the menu system: every page, the stack of open pages, the
// item identifiers, the language texts, the menu look, the profile name and the key-capture state.
// Global state: the one instance (CMenuManager::Get()), set at the end of its constructor and
// cleared at the start of its destructor.
#pragma once

#include <cstdint>
#include <map>
#include <span>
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

// The manager is a 2-D overlay: the engine builds it once and calls Update and Render every frame;
// the view it owns holds the mouse pointer. It owns the pages (the page list holds them in
// creation order) and keeps the open pages on a stack whose top is the current page, the one that
// gets input. Languages are files "<name>.txt" in the "Menu" folder of the default base, chosen
// at start by the registry value "LANG" (see CMenuManager_language.cpp). The tree of pages is the
// game's (MenuTree.h); the profiles are files of the same folder (see CMenuManager_profile.cpp);
// menu commands drive the engine, the championship and the network (CMenuManager_commands.cpp).
// Main thread only.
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
  static constexpr std::string_view kHostLeftPage = "MenuHostLeft";
  static constexpr std::string_view kResultsItem = "CLASSEMENT";
  static constexpr std::string_view kPointerSprite = "maps_menus256|pointeur_souris";
  // The registry key whose value "LANG" ("FR" or "EN") chooses the language, under the machine
  // root.
  static constexpr std::string_view kLanguageKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo";
  static constexpr std::string_view kFrench = "FRANCAIS";
  static constexpr std::string_view kDefaultProfile = "NewProfile";
  // The longest profile name used.
  static constexpr std::size_t kMaxProfileName = 250;
  static constexpr std::string_view kEnglish = "ANGLAIS";

  // The default button style selected, every position code visible for new items, position code
  // 7, pointer and apply flags set, no capture; its own view covers the whole screen.
  CMenuManager();
  // Writes the profile name and saves the profile, then frees the button styles, the variables and
  // the pages.
  ~CMenuManager() override;

  // The one manager, or null.
  static CMenuManager* Get();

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
  // Every page, in creation order.
  const std::vector<NodRef<CMenuMain>>& GetPages() const { return m_pages; }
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
  // Menu command `code` issued from the page (see CMenuManager_commands.cpp); true when the
  // issuing item may go back to its focused state.
  bool RunMenuCommand(int code, CMenuMain& page);
  // Starts the championship's next race; when it can start, the open pages are kept for the end of
  // the race and closed (true), otherwise the page of the finished championship opens (false).
  bool LeaveMenusForRace();
  // The next-race page shows the championship's next race.
  void UpdateNextRacePage();
  // The pages kept while a race runs, top first.
  const std::vector<NodRef<CMenuMain>>& GetSavedStack() const { return m_savedStack; }
  // The network session's first page (a player left) or second page; nothing when the tree has
  // none.
  void OpenNetworkPage(bool second);

  // The profiles in "Menu/" of the default base: the name in use read from "Profile.dat" (true) or
  // the first listed profile, "NewProfile" without one (false); the name written; the profiles'
  // names, sorted without case, "NewProfile" last when it has no file, joined by "|"; the saved
  // items read from "<name>.cfg" (false when missing or any record is wrong) and written to it
  // (written whole or not at all); every saved item back to its default.
  bool ReadProfileName();
  bool WriteProfileName() const;
  std::string ListProfiles() const;
  bool LoadProfile();
  // The saved items' records from a profile's bytes, in page and item order; false at the first
  // wrong record (the items read before it keep their values).
  bool ReadProfile(std::span<const std::uint8_t> bytes);
  bool SaveProfile() const;
  void ResetProfileValues();
  void SetProfileName(std::string name) { m_profileName = std::move(name); }
  // A name usable as a file name of "Menu/": not empty, at most kMaxProfileName bytes, without a
  // separator, "..", ":" or NUL.
  static bool IsUsableProfileName(std::string_view name);
  static std::string ProfileFileName(std::string_view name);
  // The mouse position of the last input step (screen units), kept across pages and frames.
  std::array<float, 2>& LastPointer() { return m_lastPointer; }
  CMenuItem* GetResults() const { return m_results; }

 protected:
  // Creates the button styles, the pages and their items: the game's tree (MenuTree.h); false
  // after its box, if any.
  virtual bool BuildTree();

 private:
  void UnfocusCurrent();
  // The page of that name opened over the others, keeping the position code; false when the tree
  // has none.
  bool OpenNamedPage(std::string_view name);
  void OpenNextRacePage();
  // The network commands: hosting a race and joining one (false when none is listed or the session
  // names no site of this game), and the race session in the session's object table.
  void HostNetworkRace();
  bool JoinNetworkRace();
  void JoinSessionEngine();
  // The race ended: its results recorded and the standings shown; false when a part is missing.
  bool EndRace();
  bool ShowHallOfFame();
  void ApplyEverythingAtStart();
  void DrawStack(CRenderVirtual& device);
  bool AddPointer();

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
  CMenuMain* m_hostLeft = nullptr;
  std::vector<NodRef<CMenuMain>> m_savedStack;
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
