// The pages met first: loading, home, the quit question and the web-site question.
#include <string>

#include "frontend/CMenuItemCmd.h"
#include "frontend/CMenuItemHttp.h"
#include "frontend/CMenuItemInfo.h"
#include "frontend/CMenuItemLink.h"
#include "frontend/CMenuItemLoadProgress.h"
#include "frontend/CMenuManager.h"
#include "frontend/detail/MenuTreeBuilder.h"
#include "platform/registry/RegistryStore.h"

namespace frontend::detail {

namespace {

constexpr std::string_view kBackground = "fond_menus_p1";
constexpr int kKeepCode = CMenuManager::kKeepPositionCode;
constexpr std::string_view kWebSiteValue = "WebSite";
// The longest address the web-site value may hold, with its terminating zero.
constexpr std::size_t kWebSiteBytes = 260;

// The product's web site: the text value "WebSite" of the game's application key; empty when
// there is none.
std::string WebSite() {
  namespace registry = platform::registry;
  // The read happens at each call, and the only caller is Internet, so the address is fetched
  // while that page is being built.
  const registry::QueryResult read =
      registry::RegistryStore().Query(registry::Root::Machine, CMenuManager::kLanguageKey, kWebSiteValue, kWebSiteBytes);
  // Both tests must pass. A value of another type is treated like a missing one, because its bytes
  // would not be an address in text form.
  const bool text = read.status == registry::Status::Ok && read.value.type == registry::ValueType::String;
  return text ? read.value.bytes : std::string();
}

// The logo, then the veil over the whole screen (state 0 of "BoutonChoix" for one item, then the
// entries' band 0.4 wide for good).
void QuestionBackground(MenuTreeBuilder& b) {
  b.Add<CMenuItemInfo>("BoutonChoixQLLogo", 0.025f, 0.0f);
  // The order of these three calls matters, since both looks overwrite state 0 of the same style.
  // The item between them is built while the sprite spans 1.0 x 1.0. If the second look were set
  // first, the veil would shrink to 0.4 x 0.05.
  b.SetNormalLook("BoutonChoix", "maps_menus256|fondexit", 0.0f, 0.0f, 1.0f, 1.0f);
  b.Add<CMenuItemInfo>("BoutonChoix", 0.025f, 0.0f);
  // This look stays in the style after the function returns, so entries built later under
  // "BoutonChoix" get the band. The next question page starts by setting the full-screen look
  // again.
  b.SetNormalLook("BoutonChoix", "maps_menus256|ALPHA", 0.0f, 0.0f, 0.4f, 0.05f);
}

void Loading(MenuTreeBuilder& b) {
  // Page comes before any Add or Label, because items go on the page opened last and Place throws
  // when there is none.
  b.Page(std::string(CMenuManager::kLoadingPage), kWholeScreen, kBackground, "");
  b.Add<CMenuItemInfo>("BoutonChoixQLLogo", 0.025f, 0.0f);
  b.Label("CHARGEMENT", "BoutonCentrage", 0.05f, 0.7f);
  b.Add<CMenuItemLoadProgress>("AffichageProgress", 0.33f, 0.75f, "", "");
}

void Home(MenuTreeBuilder& b) {
  b.Page(std::string(CMenuManager::kHomePage), kWholeScreen, kBackground, "");
  b.Add<CMenuItemInfo>("BoutonChoixQLLogo", 0.025f, 0.0f);
  b.Add<CMenuItemInfo>("BoutonPictoHelp2", 0.68f, 0.855f);
  const std::string home(CMenuManager::kHomePage);
  const std::string notHere = "INFO_NOT_IN_THIS_VERSION";
  // The grey entries link back to the home page itself, so choosing one leads to no other page.
  // They share the text notHere in place of an explanation of their own.
  b.Add<CMenuItemLink>("BoutonCentrageGris", 0.0f, 0.265f, "ENTRAINEMENT", home, notHere, kKeepCode);
  b.Add<CMenuItemCmd>("BoutonCentrage", 0.0f, 0.335f, "QUICK_RACE", 2, "ACCUEIL_QUICK");
  b.Add<CMenuItemLink>("BoutonCentrageGris", 0.0f, 0.405f, "MONOJOUEUR", home, notHere, kKeepCode);
  b.Add<CMenuItemLink>("BoutonCentrageGris", 0.0f, 0.475f, "MULTI", home, notHere, kKeepCode);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.0f, 0.545f, "ONLINE", "Internet", "ACCUEIL_ONLINE", kKeepCode);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.0f, 0.615f, "CONFIGURATION", "Config", "ACCUEIL_CONFIGURATION", kKeepCode);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.0f, 0.675f, "CREDITS", "Credits1", "ACCUEIL_CREDITS", kKeepCode);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.0f, 0.745f, "QUITTER", "Quitter", "ACCUEIL_QUITTER", kKeepCode);
  b.Add<CMenuItemInfo>("BoutonCommentaireExplication2", 0.255f, 0.855f);
}

void Quit(MenuTreeBuilder& b) {
  b.Page("Quitter", kWholeScreen, kBackground, "");
  QuestionBackground(b);
  // Sets the shared style "BoutonChoixFondExit" to a box half the screen wide and high, starting a
  // quarter of the way in. Internet relies on this look too.
  b.SetNormalLook("BoutonChoixFondExit", "maps_menus256|exit", 0.25f, 0.25f, 0.5f, 0.5f);
  b.Add<CMenuItemInfo>("BoutonChoixFondExit", 0.022f, 0.0f);
  b.Label("QUITTER?", "BoutonChoixQuitter", 0.28f, 0.42f);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.025f, 0.58f, "NON", "", "", kKeepCode);
  b.Add<CMenuItemCmd>("BoutonCentrage", 0.025f, 0.65f, "OUI", 0, "");
}

void Internet(MenuTreeBuilder& b) {
  b.Page("Internet", kWholeScreen, kBackground, "");
  QuestionBackground(b);
  // The style's look is not set here. It is the one Quit left in state 0, so Quit has to be built
  // first.
  b.Add<CMenuItemInfo>("BoutonChoixFondExit", 0.022f, 0.0f);
  b.Label("INTERNET?", "BoutonChoixInternetQuitter", 0.28f, 0.37f);
  b.Add<CMenuItemLink>("BoutonCentrage", 0.025f, 0.58f, "NON", "", "", kKeepCode);
  b.Add<CMenuItemHttp>("BoutonCentrage", 0.025f, 0.65f, "OUI", WebSite(), "");
}

}  // namespace

// Besides giving the page order, the sequence carries style state from one page to the next:
// moving Internet ahead of Quit would build its box before the "exit" sprite is set.
void BuildStartPages(MenuTreeBuilder& builder) {
  Loading(builder);
  Home(builder);
  Quit(builder);
  Internet(builder);
}

}  // namespace frontend::detail
