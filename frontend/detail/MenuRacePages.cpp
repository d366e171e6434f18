// The race pages: end of race with its results, the in-race menu, the key help, the error page
// and the six credits pages.
#include <string>
#include <vector>

#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuItemCallList.h"
#include "frontend/CMenuItemCmd.h"
#include "frontend/CMenuItemInfo.h"
#include "frontend/CMenuItemLink.h"
#include "frontend/CMenuItemStatic.h"
#include "frontend/CMenuManager.h"
#include "frontend/detail/MenuTreeBuilder.h"

namespace frontend::detail {

namespace {

constexpr std::string_view kBackground = "fond_menus_p1";
constexpr std::string_view kFrame = "maps_menus256|exit";
constexpr int kKeepCode = CMenuManager::kKeepPositionCode;
constexpr int kQuitCommand = 0;
constexpr int kResumeCommand = 4;
constexpr int kBackToMenusCommand = 5;
// The position code a game starts under, where quitting the race quits the game.
constexpr int kStartCode = 7;
constexpr int kCreditsPages = 6;
constexpr float kHeaderHeight = 0.1f;

// The header bar is as high as its title's glyphs (the titles' 0.1), so that the title stands in it.
void EndOfRace(MenuTreeBuilder& b) {
  b.Page(std::string(CMenuManager::kEndGamePage), {0.1f, 0.2f, 0.8f, 0.6f}, "maps_menus256|fondexit", "");
  b.SetNormalLook("BoutonSousTitre3", "maps_menus256|ALPHA", 0.0f, 0.0f, 0.95f, kHeaderHeight);
  b.Label("FIN_DE_PARTIE", "BoutonSousTitre3", 0.01f, 0.01f);
  b.Add<CMenuItemArray>("AffichageClassement", 0.05f, 0.17f, std::string(CMenuManager::kResultsItem), "");
  b.Add<CMenuItemCmd>("BoutonChoix", 0.35f, 0.525f, "QUITTER", kQuitCommand, "");
}

// "QUITTER" ends the race under codes 0 to 6 and the game under the start-up code.
void InGame(MenuTreeBuilder& b) {
  MenuLook& look = b.Manager().GetLook();
  look.pageColour = {255.0f, 255.0f, 255.0f, 190.0f};
  b.Page(std::string(CMenuManager::kInGamePage), {0.25f, 0.25f, 0.5f, 0.5f}, kFrame, "MenuInGame");
  b.Add<CMenuItemCmd>("BoutonChoix", 0.14f, 0.145f, "CONTINUER", kResumeCommand, "");
  look.itemMask.fill(true);
  look.itemMask[kStartCode] = false;
  b.Add<CMenuItemCmd>("BoutonChoix", 0.14f, 0.295f, "QUITTER", kBackToMenusCommand, "");
  look.itemMask.fill(false);
  look.itemMask[kStartCode] = true;
  b.Add<CMenuItemCmd>("BoutonChoix", 0.14f, 0.295f, "QUITTER", kQuitCommand, "");
  look.itemMask.fill(true);
}

void KeyColumn(MenuTreeBuilder& b, float x, const std::vector<std::pair<const char*, float>>& keys) {
  for (const auto& [command, y] : keys) b.Add<CMenuItemStatic>("BoutonMapperF1Menu", x, y, command, "");
}

void KeyHelp(MenuTreeBuilder& b) {
  b.Page(std::string(CMenuManager::kHelpPage), {0.15f, 0.05f, 0.72f, 0.85f}, kFrame, "MENU_AIDES");
  b.Add<CMenuItemCmd>("BoutonRetour", 0.0f, 0.75f, "RETOUR", kResumeCommand, "");
  KeyColumn(b, 0.05f,
            {{"VKEY_BARRE_P1", 0.14f},
             {"VKEY_BARRE_M1", 0.19f},
             {"VKEY_BARRE_ZERO1", 0.24f},
             {"VKEY_VIREMENT", 0.29f},
             {"VKEY_VOILE", 0.34f},
             {"VKEY_BORDER", 0.39f},
             {"VKEY_CHOQUER", 0.44f},
             {"VKEY_MAKE_PENALTY", 0.49f},
             {"VKEY_RADAR_1", 0.54f},
             {"VKEY_RADAR_2", 0.59f},
             {"VKEY_RADAR_3", 0.64f},
             {"VKEY_RADAR_4", 0.69f},
             {"VKEY_RADAR_5", 0.73f}});
  KeyColumn(b, 0.35f,
            {{"VKEY_CAM_1", 0.14f},
             {"VKEY_CAM_2", 0.19f},
             {"VKEY_CAM_3", 0.24f},
             {"VKEY_CAM_4", 0.29f},
             {"VKEY_CAM_5", 0.34f},
             {"VKEY_ORBIT_RIGHT", 0.39f},
             {"VKEY_ORBIT_LEFT", 0.44f},
             {"VKEY_ORBIT_RESET", 0.49f},
             {"VKEY_INTERFACE", 0.54f},
             {"VKEY_QUIT", 0.59f},
             {"VKEY_CHAT_MODE", 0.64f},
             {"VKEY_PAUSE", 0.69f}});
}

void LoadError(MenuTreeBuilder& b) {
  b.Page("ERREUR_LOAD", kWholeScreen, kBackground, "");
  b.Add<CMenuItemInfo>("BoutonChoixQLLogo", 0.025f, 0.0f);
  b.SetNormalLook("BoutonChoix", "maps_menus256|fondexit", 0.0f, 0.0f, 1.0f, 1.0f);
  b.Add<CMenuItemInfo>("BoutonChoix", 0.025f, 0.0f);
  b.SetNormalLook("BoutonChoix", std::string(kFrame), 0.25f, 0.25f, 0.5f, 0.5f);
  b.Add<CMenuItemInfo>("BoutonChoix", 0.025f, 0.0f);
  b.SetNormalLook("BoutonChoix", "maps_menus256|ALPHA", 0.0f, 0.0f, 0.4f, 0.05f);
  b.Label("PARTIE_NON_TROUVEE", "BoutonChoixQuitter", 0.28f, 0.42f);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.0f, 0.65f, "OK", "", "", kKeepCode);
}

// The credits go round: "CONTINUER" on the last leads to the first; "RETOUR" leaves the home page
// twice on the stack, so that Escape there keeps it.
void Credits(MenuTreeBuilder& b) {
  const std::string home(CMenuManager::kHomePage);
  for (int n = 1; n <= kCreditsPages; ++n) {
    b.Page("Credits" + std::to_string(n), kWholeScreen, kBackground, "CREDITS");
    b.Label("CREDIT" + std::to_string(n), "BoutonCredits", 0.0f, 0.115f);
    b.Add<CMenuItemLink>("BoutonValidate", 0.75f, 0.875f, "CONTINUER", "Credits" + std::to_string(n % kCreditsPages + 1),
                         "", kKeepCode);
    b.Add<CMenuItemCallList>("BoutonRetour", 0.05f, 0.875f, "RETOUR", home + "|" + home, "");
  }
}

}  // namespace

void BuildRacePages(MenuTreeBuilder& b) {
  EndOfRace(b);
  InGame(b);
  KeyHelp(b);
  LoadError(b);
  Credits(b);
}

}  // namespace frontend::detail
