// The configuration pages: the hub, the settings, the controls hub, the display and sound options
// and the four key pages. Their saved items, in this order, are the profile's records.
#include <string>
#include <vector>

#include "frontend/CMenuItemCmd.h"
#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemEnumLang.h"
#include "frontend/CMenuItemInfo.h"
#include "frontend/CMenuItemKey.h"
#include "frontend/CMenuItemLink.h"
#include "frontend/CMenuItemLinked.h"
#include "frontend/CMenuItemSlide.h"
#include "frontend/CMenuManager.h"
#include "frontend/detail/MenuTreeBuilder.h"

namespace frontend::detail {

namespace {

// Builds the configuration pages through a MenuTreeBuilder, which receives each page and then the
// items that belong to it. Open starts a page and Close ends it, so the items added between the
// two land on that page. Hub and Keys lay out lists of links and key bindings from small tables,
// while Settings and Display place their items by hand. BuildConfigurationPages calls them in a
// fixed order, and hub links refer to pages by name.
constexpr std::string_view kBackground = "fond_menus_p1";
constexpr int kKeepCode = CMenuManager::kKeepPositionCode;
constexpr int kRestoreCommand = 6;
constexpr float kLeft = 0.05f;

// A configuration page begins with the help pictogram.
void Open(MenuTreeBuilder& b, const std::string& name, std::string title) {
  b.Page(name, kWholeScreen, kBackground, std::move(title));
  b.Add<CMenuItemInfo>("BoutonPictoHelp2", 0.915f, 0.78f);
}

// ... and ends with the Escape reminder, the way back and the help line.
void Close(MenuTreeBuilder& b) {
  b.Label("GOBACK", "BoutonChoixEchapp", 0.08f, 0.935f);
  b.Add<CMenuItemLink>("BoutonRetour", 0.05f, 0.875f, "RETOUR", "", "RETOUR1", kKeepCode);
  b.Add<CMenuItemInfo>("BoutonCommentaireExplication", 0.415f, 0.735f);
}

// Pages choose the style and height so that the entry fits their own rows; the left edge and the
// command are the same for each of them.
void Restore(MenuTreeBuilder& b, std::string_view style, float y) {
  b.Add<CMenuItemCmd>(style, kLeft, y, "RESTAURER", kRestoreCommand, "RESTAURER1");
}

struct Link {
  const char* identifier;
  const char* target;
  const char* help;
};

void Hub(MenuTreeBuilder& b, const std::string& name, std::string title, const std::vector<Link>& links) {
  Open(b, name, std::move(title));
  // Rows start at 0.225 and step by 0.05, so the four links of "Commandes" stand at 0.225, 0.275,
  // 0.325 and 0.375.
  float y = 0.225f;
  for (const Link& link : links) {
    b.Add<CMenuItemLink>("BoutonChoix", kLeft, y, link.identifier, link.target, link.help, kKeepCode);
    y += 0.05f;
  }
  Close(b);
}

void Settings(MenuTreeBuilder& b) {
  Open(b, "Reglages", "REGLAGES1");
  Restore(b, "BoutonPictoHelp2", 0.375f);
  Close(b);
}

void Display(MenuTreeBuilder& b) {
  Open(b, "OptionsAffichage", "OPTIONSAFFICHAGE");
  b.Add<CMenuItemEnumLang>("BoutonMapper", kLeft, 0.225f, "LANGUE");
  b.Add<CMenuItemSlide>("BoutonMapperSlide", kLeft, 0.275f, "MOUSE_SENSIBILTY", "INFO_SENSI", 0.3f, 1.5f);
  // The two '|' lists run in parallel, RIGHTMOUSE with RIGHTMOUSE1 and LEFTMOUSE with LEFTMOUSE1,
  // so keep their order and length the same.
  b.Add<CMenuItemEnum>("BoutonMapper", kLeft, 0.325f, "MOUSE_INVERT", "RIGHTMOUSE|LEFTMOUSE", "RIGHTMOUSE1|LEFTMOUSE1",
                       true);
  b.Add<CMenuItemSlide>("BoutonMapperSlide", kLeft, 0.375f, "MUSIC", "MUSIC1", 0.0f, 1.0f);
  // The rows above end at 0.375; 0.475 leaves one empty line, as on the key pages.
  Restore(b, "BoutonMapperSlide", 0.475f);
  // The two gold labels stand beside the LANGUE and MOUSE_INVERT rows, each 0.0095 above its row:
  // 0.2155 for 0.225 and 0.3155 for 0.325.
  b.Label("", "BoutonGold", 0.4575f, 0.2155f);
  b.Label("", "BoutonGold", 0.4575f, 0.3155f);
  // Each linked item names the identifier of an entry above and shares its height, so renaming or
  // moving that entry means changing this line too.
  b.Add<CMenuItemLinked>("BoutonGold2", 0.4565f, 0.225f, "", "LANGUE", "CHANGER_PARAMETRES");
  b.Add<CMenuItemLinked>("BoutonGold2", 0.4565f, 0.325f, "", "MOUSE_INVERT", "CHANGER_PARAMETRES");
  Close(b);
}

struct Key {
  const char* command;
  const char* help;
};

// A key page: one binding a line from the top, then the restore entry a line further down.
void Keys(MenuTreeBuilder& b, const std::string& name, std::string title, const std::vector<Key>& keys) {
  Open(b, name, std::move(title));
  float y = 0.225f;
  for (const Key& key : keys) {
    b.Add<CMenuItemKey>("BoutonMapper", kLeft, y, key.command, key.help);
    y += 0.05f;
  }
  // After the loop y is already one line below the last binding, and the extra 0.05 leaves that
  // line empty. Ten keys end at 0.675, y is 0.725 and the restore entry stands at 0.775. Twelve
  // keys would put it at 0.875, the height of the way back that Close adds.
  Restore(b, "BoutonMapper", y + 0.05f);
  Close(b);
}

}  // namespace

// Since the profile's records follow the order of the saved items, moving a page or a key row
// here, or inserting one, shifts the records after it.
void BuildConfigurationPages(MenuTreeBuilder& b) {
  // The second text of each link must equal the name given to a page built further down, such as
  // "OptionsAffichage" in Display.
  Hub(b, "Config", "CONFIGURATION1",
      {{"OPTIONSAFFICHAGE", "OptionsAffichage", "OPTIONSAFFICHAGE1"}, {"COMMANDES", "Commandes", "COMMANDES1"}});
  Settings(b);
  Hub(b, "Commandes", "COMMANDES1",
      {{"BATEAUCONFIG", "BoatControl", "INFO_BATEAUCONFIG"},
       {"CAMERASCONFIG", "KraControl", "INFO_CAMERASCONFIG"},
       {"INSTRUMENTSCONFIG", "InstrumentControl", "INFO_INSTRUMENTSCONFIG"},
       {"AUTRESCONFIG", "OtherControl", "INFO_AUTRESCONFIG"}});
  Display(b);
  Keys(b, "BoatControl", "BATEAUX",
       {{"VKEY_BARRE_P1", "LEFTDES1"},
        {"VKEY_BARRE_M1", "RIGHTDES1"},
        {"VKEY_BARRE_ZERO1", "ZEROBARREDES"},
        {"VKEY_VIREMENT", "EMPANNER1"},
        {"VKEY_BARRE_P30", "LEFT45"},
        {"VKEY_BARRE_M30", "RIGHT45"},
        {"VKEY_VOILE", "SPINNAKER"},
        {"VKEY_CHOQUER", "CHOQUERDES"},
        {"VKEY_BORDER", "BORDERDES"},
        {"VKEY_MAKE_PENALTY", "PENALITEDES"}});
  Keys(b, "KraControl", "CAMERAS",
       {{"VKEY_CAM_1", "CAMERADES1"},
        {"VKEY_CAM_2", "CAMERADES2"},
        {"VKEY_CAM_3", "CAMERADES3"},
        {"VKEY_CAM_4", "CAMERADES4"},
        {"VKEY_CAM_5", "CAMERADES5"},
        {"VKEY_ORBIT_RIGHT", "PIVOTDROIT1"},
        {"VKEY_ORBIT_LEFT", "PIVOTGAUCHE1"},
        {"VKEY_ORBIT_RESET", "PIVOTCENTRE"},
        {"VKEY_SEE_LEFT", "LOOKGAUCHE1"},
        {"VKEY_SEE_RIGHT", "LOOKDROIT1"}});
  // This page is built before "InstrumentControl" although the hub lists them the other way round;
  // the build order, not the hub's, sets the order of the records.
  Keys(b, "OtherControl", "AUTRESCONFIG",
       {{"VKEY_BOATNAME", "VKEY_BOATNAME"},
        {"VKEY_PAUSE", "PAUSE1"},
        {"VKEY_CHAT_MODE", "INFO_VKEY_CHAT_MODE"},
        {"VKEY_SCREENSHOT", "INFO_VKEY_SCREENSHOT"},
        {"VKEY_HELP", "INFO_VKEY_HELP"},
        {"VKEY_QUIT", "INFO_VKEY_QUIT"}});
  Keys(b, "InstrumentControl", "INSTRUMENTSCONFIG",
       {{"VKEY_INTERFACE", "INFO_VKEY_INTERFACE"},
        {"VKEY_RADAR_1", "INFO_VKEY_RADAR_1"},
        {"VKEY_RADAR_2", "INFO_VKEY_RADAR_2"},
        {"VKEY_RADAR_3", "INFO_VKEY_RADAR_3"},
        {"VKEY_RADAR_4", "INFO_VKEY_RADAR_4"},
        {"VKEY_RADAR_5", "INFO_VKEY_RADAR_5"},
        {"VKEY_WIND_ARROW", "INFO_VKEY_WIND_ARROW"}});
}

}  // namespace frontend::detail
