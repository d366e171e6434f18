// CMenuItemEnumLang: the choice of the menus' language among the installed language files.
#pragma once

#include <string>

#include "frontend/CMenuItemEnum.h"

// Its values are the manager's language names (resolved: "FRANCAIS" and "ANGLAIS" are text
// identifiers too), each with the help line "INFO_" + name. The registry, not the profile, keeps
// the language, so it is not saved. While the menus start up it follows "LANG" without writing it;
// afterwards every application of the choice writes "FR" or "EN" (where setup made the key) and
// loads the chosen language, which lays every page's texts out again. Any key released while it
// has the focus applies it again.
class CMenuItemEnumLang : public CMenuItemEnum {
 public:
  CMenuItemEnumLang(CMenuMain* page, std::string identifier);
  ~CMenuItemEnumLang() override;

  // As a choice, then the value committed.
  void Apply() override;
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  void OnMouseUp(float x, float y, float dx, float dy) override;
  // Commits; when that worked, applies the language.
  bool ValueChanged() override;

  void ApplyLanguage();
};
