// CMenuItemEnumLang: the language names and their application.
#include "frontend/CMenuItemEnumLang.h"

#include "frontend/CMenuManager.h"
#include "frontend/LanguageText.h"
#include "frontend/detail/LanguageKey.h"
#include "platform/log/Log.h"

namespace {

// Offers the manager's language names as a choice and makes the current one take effect. Keys and
// clicks step the choice and then call ApplyLanguage directly, while other changes get there
// through ValueChanged once the commit has worked.
constexpr std::string_view kHelpPrefix = "INFO_";

std::string LanguageList() {
  const CMenuManager* manager = CMenuManager::Get();
  return manager != nullptr ? manager->GetLanguageList() : std::string();
}

// "INFO_" + each name of the list, joined by "|".
std::string HelpList(std::string names) {
  std::string helps;
  while (!names.empty()) {
    if (!helps.empty()) helps += '|';
    helps += std::string(kHelpPrefix) + frontend::NextToken(names, "|");
  }
  return helps;
}

}  // namespace

CMenuItemEnumLang::CMenuItemEnumLang(CMenuMain* page, std::string identifier)
    : CMenuItemEnum(page, std::move(identifier), LanguageList(), HelpList(LanguageList()), true, false) {
  // Undoes the SetSaved(true) of the base constructor, so it has to come after it.
  SetSaved(false);
}

CMenuItemEnumLang::~CMenuItemEnumLang() = default;

void CMenuItemEnumLang::Apply() {
  CMenuItemEnum::Apply();
  ValueChanged();
}

bool CMenuItemEnumLang::OnKey(int scanCode, int character, const std::string& keyName) {
  // The base steps first, so that ApplyLanguage reads the new value.
  CMenuItemEnum::OnKey(scanCode, character, keyName);
  ApplyLanguage();
  return true;
}

void CMenuItemEnumLang::OnMouseUp(float x, float y, float dx, float dy) {
  CMenuItemEnum::OnMouseUp(x, y, dx, dy);
  ApplyLanguage();
}

bool CMenuItemEnumLang::ValueChanged() {
  const bool committed = Commit();
  if (committed) ApplyLanguage();
  return committed;
}

void CMenuItemEnumLang::ApplyLanguage() {
  CMenuManager* manager = CMenuManager::Get();
  if (manager == nullptr) return;
  std::string language = GetCurrentText();
  if (manager->IsStartingUp()) {
    language = std::string(frontend::detail::LanguageOfValue(frontend::detail::ReadLanguageValue(nullptr)));
    // ShowIndex is used because SelectIndex would call ValueChanged and so enter this function
    // again. A language missing from the list gives -1, which leaves the index alone.
    ShowIndex(FindValueIgnoringCase(language));
  } else if (!frontend::detail::WriteLanguageValue(language)) {
    platform::Log("frontend", "\"LANG\" not written: no application key");
  }
  // Reached from both branches, also when the value could not be written.
  manager->LoadLanguageFile(language);
}
