// The menus' look on the generated content: the 40 button styles with every value of the styles the
// tree's items use, the sprites and sounds of the others, the order in which they are defined (a
// sprite that cannot load stops the definitions where it is first named), the page titles' font,
// the slider and progress looks, the styles changed between the items of the question pages, and
// the special pages the manager opens by itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/CButtonStyle.h"
#include "frontend/MenuLook.h"
#include "frontend/SpriteLoader.h"
#include "platform/fs/Fs.h"
#include "tools/tests/GeneratedMenuTreeFixture.h"

namespace generated_menu_look {

namespace {

// The styles in the order the tree defines them.
const std::array<std::string_view, 40> kStyleOrder{
    "BoutonSousTitre",       "BoutonSousTitre2",       "BoutonSousTitre3",
    "BoutonCentrage",        "BoutonGold",             "BoutonGold2",
    "BoutonCentrageGris",    "BoutonChoixQuitter",     "BoutonChoixInternetQuitter",
    "BoutonMapper",          "BoutonMapperF1Menu",     "BoutonMapperSlide",
    "BoutonLoading",         "BoutonChoixEchapp",      "BoutonChoixEnter",
    "BoutonValidate",        "BoutonGo",               "BoutonValidateWeb",
    "BoutonRetour",          "Warning",                "BoutonChoix",
    "BoutonChoixQLLogo",     "BoutonPictoHelp2",       "BoutonChoixNetSession",
    "BoutonChoix2",          "BoutonChoixFondExit",    "BoutonCredits",
    "BoutonChoixLong",       "BoutonChoixErreur",      "BoutonChoixExplain",
    "BoutonChoixWeb",        "BoutonWeb",              "BoutonChoixEnum",
    "BoutonChoixEnumNoEtat", "BoutonCommentaireExplication", "BoutonCommentaireExplication2",
    "AffichageClassement",   "AffichageClassementGeneral", "AffichageClassementGeneralPetit",
    "AffichageProgress"};

// One state of a style the tree's items use. Its look, cells between bars: sprite (a sub-texture
// of "maps_menus256", or the texture "ql_logo"); offset x, y; width x height; tint R,G,B,A; text
// alignments across, down; text margins across, down; label font and value font, each texture (T
// "typo_ql_blanc", F "FujiyamaLight") width x height, spacing; colour R,G,B,A, or "-" for a font
// left at the style's default; the sound.
struct MenuLookRow {
  // Passed to SelectButtonStyle as it stands, so it must be spelled exactly as in kStyleOrder. A
  // misspelt name would select a style at its defaults, and the row would fail on its sprite
  // first.
  const char* style;
  // Index into the style's three states: 0 is the normal one and 2 the pressed one. It is used
  // without a range check, so it must stay within 0 to 2.
  int state;
  // Eight bars make nine cells, and MenuLookParse refuses another number. A state without a sound
  // still needs its last bar, which leaves an empty ninth cell.
  const char* look;
};

// The values are those the styles hold once the whole tree is built, which can differ from the
// ones they were defined with when a page changes a style on the way. Rows are found by style and
// state, so their order is free. Four styles have a row for state 0 alone; the first test names
// them again to check that their other two states kept the defaults, so both places must change
// together.
const MenuLookRow kUsedStyles[] = {
    // The end page makes its header bar as high as the title's glyphs.
    {"BoutonSousTitre3", 0, "ALPHA | 0, 0 | 0.95 x 0.1 | 255,255,255,255 | 0, 0 | 0.05, 0.02 | F 0.04 x 0.1, 0.5; 220,220,255,120 | F 0.04 x 0.1, 0.5; 220,220,255,120 | "},
    {"BoutonSousTitre3", 1, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 0, 0 | 0.05, 0.02 | F 0.04 x 0.1, 0.5; 220,220,255,120 | F 0.04 x 0.1, 0.5; 220,220,255,120 | "},
    {"BoutonSousTitre3", 2, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 0, 0 | 0.05, 0.02 | F 0.04 x 0.1, 0.5; 220,220,255,120 | F 0.04 x 0.1, 0.5; 220,220,255,120 | CLIC"},
    {"BoutonCentrage", 0, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.025 x 0.042, 0.1; 255,210,0,255 | T 0.02 x 0.02, 0.1; 0,198,243,255 | "},
    {"BoutonCentrage", 1, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.028 x 0.047, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonCentrage", 2, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.028 x 0.047, 0.1; 255,223,112,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | CLIC"},
    {"BoutonGold", 0, "TTTT | 0, 0 | 0.03 x 0.04 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.03, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonGold", 1, "ALPHA | 0, 0 | 0.42 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.033, 0.1; 255,254,169,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonGold", 2, "ALPHA | 0, 0 | 0.42 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.033, 0.1; 255,223,112,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonGold2", 0, "ALPHA | 0, 0 | 0.03 x 0.04 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.03, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonGold2", 1, "ALPHA | 0, 0 | 0.03 x 0.04 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.033, 0.1; 255,254,169,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonGold2", 2, "ALPHA | 0, 0 | 0.03 x 0.04 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.033, 0.1; 255,223,112,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonCentrageGris", 0, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.025 x 0.042, 0.1; 150,150,150,255 | T 0.02 x 0.02, 0.1; 0,198,243,255 | "},
    {"BoutonCentrageGris", 1, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.028 x 0.047, 0.1; 200,200,200,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonCentrageGris", 2, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.028 x 0.047, 0.1; 200,200,200,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | CLIC"},
    {"BoutonChoixQuitter", 0, "ALPHA | 0, 0 | 0.49 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.04 x 0.04, 0.1; 255,210,0,255 | T 0.02 x 0.02, 0.1; 0,198,243,255 | "},
    {"BoutonChoixQuitter", 1, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.021 x 0.021, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonChoixQuitter", 2, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,223,112,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonChoixInternetQuitter", 0, "ALPHA | 0, 0 | 0.49 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.03 x 0.035, 0.1; 255,210,0,255 | T 0.02 x 0.02, 0.1; 0,198,243,255 | "},
    {"BoutonChoixInternetQuitter", 1, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.021 x 0.021, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonChoixInternetQuitter", 2, "ALPHA | 0, 0 | 1 x 0.05 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,223,112,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonMapper", 0, "ALPHA | 0, 0 | 0.425 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.025, 0.1; 255,210,0,255 | T 0.02 x 0.02, 0.1; 0,198,243,255 | "},
    {"BoutonMapper", 1, "ALPHA | 0, 0 | 0.425 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.025, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonMapper", 2, "ALPHA | 0.01, 0.01 | 0.425 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.025, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonMapperF1Menu", 0, "ALPHA | 0, 0 | 0.3 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.013 x 0.016, 0.1; 255,210,0,255 | T 0.013 x 0.016, 0.1; 0,198,243,255 | "},
    {"BoutonMapperF1Menu", 1, "ALPHA | 0, 0 | 0.3 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.013 x 0.016, 0.1; 255,210,0,255 | T 0.013 x 0.016, 0.1; 0,198,243,255 | "},
    {"BoutonMapperF1Menu", 2, "ALPHA | 0, 0 | 0.3 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.013 x 0.016, 0.1; 255,210,0,255 | T 0.013 x 0.016, 0.1; 0,198,243,255 | "},
    {"BoutonMapperSlide", 0, "ALPHA | 0, 0 | 0.425 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.025, 0.1; 255,210,0,255 | T 0.02 x 0.5, 0.1; 0,198,243,255 | "},
    {"BoutonMapperSlide", 1, "ALPHA | 0, 0 | 0.425 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.025, 0.1; 255,254,169,255 | T 0.02 x 0.5, 0.1; 255,255,255,255 | "},
    {"BoutonMapperSlide", 2, "ALPHA | 0.01, 0.01 | 0.425 x 0.03 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.025, 0.1; 255,254,169,255 | T 0.02 x 0.5, 0.1; 255,255,255,255 | "},
    {"BoutonChoixEchapp", 0, "ALPHA | 0, 0 | 0.23 x 0.04 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.015 x 0.015, 0.1; 150,150,150,255 | T 0.02 x 0.02, 0.1; 0,198,243,255 | "},
    {"BoutonChoixEchapp", 1, "ALPHA | 0, 0 | 1 x 1 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonChoixEchapp", 2, "ALPHA | 0, 0 | 1 x 1 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,255,255,255 | "},
    {"BoutonValidate", 0, "ALPHA | 0, 0 | 0.25 x 0.1 | 255,255,255,255 | 0, 1 | 0.02, 0.01 | T 0.027 x 0.047, 0.1; 255,198,0,255 | T 0.035 x 0.05, 0.1; 0,198,243,255 | "},
    {"BoutonValidate", 1, "ALPHA | 0, 0 | 0.25 x 0.1 | 255,255,255,255 | 0, 1 | 0.02, 0.01 | T 0.03 x 0.05, 0.1; 255,254,169,255 | T 0.037 x 0.054, 0.1; 255,254,169,255 | "},
    {"BoutonValidate", 2, "ALPHA | 0.01, 0.01 | 0.25 x 0.1 | 255,255,255,255 | 0, 1 | 0.02, 0.01 | T 0.03 x 0.05, 0.1; 255,254,169,255 | T 0.037 x 0.054, 0.1; 255,254,169,255 | CLIC"},
    {"BoutonRetour", 0, "ALPHA | 0, 0 | 0.25 x 0.1 | 255,255,255,255 | 0, 1 | 0.02, 0.01 | T 0.025 x 0.045, 0.1; 255,198,0,255 | T 0.035 x 0.054, 0.1; 0,198,243,255 | "},
    {"BoutonRetour", 1, "ALPHA | 0, 0 | 0.25 x 0.1 | 255,255,255,255 | 0, 1 | 0.02, 0.01 | T 0.027 x 0.047, 0.1; 255,254,169,255 | T 0.037 x 0.054, 0.1; 255,254,169,255 | "},
    {"BoutonRetour", 2, "ALPHA | 0.01, 0.01 | 0.25 x 0.1 | 255,255,255,255 | 0, 1 | 0.02, 0.01 | T 0.027 x 0.047, 0.1; 255,254,169,255 | T 0.037 x 0.054, 0.1; 255,254,169,255 | CLIC"},
    // Defined 0.42 wide; the question pages leave its normal state 0.4 wide for every later item.
    {"BoutonChoix", 0, "ALPHA | 0, 0 | 0.4 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.03, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonChoix", 1, "ALPHA | 0.01, 0 | 0.42 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.025 x 0.035, 0.1; 255,254,169,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonChoix", 2, "ALPHA | 0.01, 0 | 0.42 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.025 x 0.035, 0.1; 255,223,112,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | CLIC"},
    {"BoutonChoixQLLogo", 0, "ql_logo | 0, 0 | 0.45 x 0.6 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.03, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonPictoHelp2", 0, "Pictohelp2 | 0, 0 | 0.06 x 0.08 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.03, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonChoixFondExit", 0, "exit | 0.25, 0.25 | 0.5 x 0.5 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.023 x 0.03, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonChoixFondExit", 1, "exit | 0.25, 0.25 | 0.5 x 0.5 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.025 x 0.035, 0.1; 255,254,169,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonChoixFondExit", 2, "exit | 0.25, 0.25 | 0.5 x 0.5 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.025 x 0.035, 0.1; 255,223,112,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | CLIC"},
    {"BoutonCredits", 0, "ALPHA | 0, 0 | 1 x 0.8 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.018 x 0.023, 0.1; 255,210,0,255 | T 0.022 x 0.03, 0.1; 0,198,243,255 | "},
    {"BoutonCredits", 1, "ALPHA | 0.01, 0 | 0.42 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.025 x 0.035, 0.1; 255,254,169,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | "},
    {"BoutonCredits", 2, "ALPHA | 0.01, 0 | 0.42 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.025 x 0.035, 0.1; 255,223,112,255 | T 0.022 x 0.03, 0.1; 255,255,255,255 | CLIC"},
    {"BoutonCommentaireExplication", 0, "help | 0.068, 0 | 0.405 x 0.17 | 255,255,255,255 | 0, 0 | 0.015, 0.02 | T 0.013 x 0.016, 0.1; 255,255,255,255 | T 0.013 x 0.016, 0.1; 0,255,255,180 | "},
    {"BoutonCommentaireExplication", 1, "help | 0, 0 | 0.17 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,254,169,255 | "},
    {"BoutonCommentaireExplication", 2, "help | 0.01, 0.01 | 0.17 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,254,169,255 | "},
    {"BoutonCommentaireExplication2", 0, "help | 0.068, 0 | 0.35 x 0.08 | 255,255,255,255 | 1, 0 | 0.015, 0.02 | T 0.013 x 0.016, 0.1; 255,255,255,255 | T 0.013 x 0.016, 0.1; 0,255,255,180 | "},
    {"BoutonCommentaireExplication2", 1, "help | 0, 0 | 0.17 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,254,169,255 | "},
    {"BoutonCommentaireExplication2", 2, "help | 0.01, 0.01 | 0.17 x 0.05 | 255,255,255,255 | 0, 1 | 0.01, 0.01 | T 0.02 x 0.02, 0.1; 255,254,169,255 | T 0.02 x 0.02, 0.1; 255,254,169,255 | "},
    {"AffichageClassement", 0, "ALPHA | 0, 0 | 0.55 x 0.35 | 255,255,255,128 | 1, 1 | 0.01, 0.01 | T 0.03 x 0.03, 0.1; 255,255,0,255 | T 0.02 x 0.02, 0.1; 0,255,255,255 | "},
    {"AffichageProgress", 0, "Loading_fond | 0, 0 | 0.46 x 0.017 | 255,255,255,255 | 1, 1 | 0.01, 0.01 | T 0.04 x 0.04, 0.1; 255,255,0,255 | - | "},
};

// A style no item uses: the sprites of its states (one state: states 1 and 2 keep the defaults)
// and the sound of its pressed state.
struct MenuLookSpareRow {
  // Looked up the same way as the style of a MenuLookRow; it also labels the failures of its row.
  const char* style;
  // Indexed by state, so the first entry belongs to the normal state. The rows hold either three
  // names or one; a state past the end is compared with the defaults of a new style instead.
  std::vector<const char*> sprites;
  // Compared for state 2 alone, while states 0 and 1 of a three-state style must have no sound. In
  // a one-state row it is not read, as the default check already demands an empty sound there.
  const char* pressedSound;
};

// Completes kUsedStyles: 22 styles are described there and 18 here, which gives each of the 40
// names in kStyleOrder exactly one description. Keep that split when a style is added or when an
// item starts using one of these, or the style goes untested or is tested twice.
const MenuLookSpareRow kSpareStyles[] = {
    {"BoutonSousTitre", {"ALPHA", "ALPHA", "ALPHA"}, "CLIC"},
    {"BoutonSousTitre2", {"ALPHA", "ALPHA", "ALPHA"}, "CLIC"},
    {"BoutonLoading", {"Loading_fond", "Loading_fond", "Loading_fond"}, ""},
    {"BoutonChoixEnter", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonGo", {"ALPHA", "ALPHA", "ALPHA"}, "Start"},
    {"BoutonValidateWeb", {"ALPHA", "ALPHA", "ALPHA"}, "CLIC"},
    {"Warning", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonChoixNetSession", {"ALPHA", "ALPHA", "ALPHA"}, "CLIC"},
    {"BoutonChoix2", {"ALPHA", "ALPHA", "ALPHA"}, "CLIC"},
    {"BoutonChoixLong", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonChoixErreur", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonChoixExplain", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonChoixWeb", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonWeb", {"exit", "exit", "exit"}, ""},
    {"BoutonChoixEnum", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"BoutonChoixEnumNoEtat", {"ALPHA", "ALPHA", "ALPHA"}, ""},
    {"AffichageClassementGeneral", {"ALPHA"}, ""},
    {"AffichageClassementGeneralPetit", {"ALPHA"}, ""},
};

// A font as the look table writes it.
struct MenuLookFont {
  // Stays false for a cell holding "-"; ExpectFont then wants a font without a texture and ignores
  // the fields below.
  bool set = false;
  // The letter of the table, 'T' or 'F'. ExpectFont turns it into a texture name and takes
  // whatever is not 'T' as "FujiyamaLight".
  char texture = 0;
  float width = 0.0f;
  float height = 0.0f;
  float spacing = 0.0f;
  // Red, green, blue, alpha, on the table's scale of 0 to 255 and not 0 to 1.
  std::array<float, 4> colour{};
};

// One parsed row of kUsedStyles. The zero initialisers matter: a cell that fails to scan leaves
// them in place, so the comparisons that follow read defined values.
struct MenuLookState {
  std::string sprite;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  // Same order and scale as the font colours; it is compared with the state's own colour, not with
  // that of its text.
  std::array<float, 4> tint{};
  int alignH = 0;
  int alignV = 0;
  float marginH = 0.0f;
  float marginV = 0.0f;
  MenuLookFont label;
  MenuLookFont value;
  // Empty when the row ends right after its last bar, which means that the state must have no
  // sound.
  std::string sound;
};

// Strips blanks at both ends and keeps those inside, so "0.95 x 0.1" survives whole. Only the
// space character counts as blank.
std::string MenuLookTrimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text that is empty or all spaces has no first character to keep. Returning here also
  // guarantees that the search from the end below finds something.
  if (first == std::string_view::npos) return "";
  // For " ALPHA " the first letter is at 1 and the last at 5, so the length is 5 - 1 + 1 = 5.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Splits a row at its bars and trims each piece, so the tables can be spaced freely. A row with n
// bars gives n + 1 cells, empty ones included, which keeps every cell at a fixed index. The cells
// are copies and do not depend on the row's text afterwards.
std::vector<std::string> MenuLookCells(std::string_view row) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  // Each search resumes just after the previous bar. When a bar is the row's last character, start
  // equals the row's length, which find and substr both accept.
  for (std::size_t bar = row.find('|'); bar != std::string_view::npos; bar = row.find('|', start)) {
    cells.push_back(MenuLookTrimmed(row.substr(start, bar - start)));
    start = bar + 1;
  }
  // The text after the last bar has no bar to close it, so the loop leaves it over. In kUsedStyles
  // this is the sound.
  cells.push_back(MenuLookTrimmed(row.substr(start)));
  return cells;
}

// Reads the values a cell's format names; a cell that does not fit fails the test.
template <class... Values>
void MenuLookScan(const std::string& cell, const char* format, Values*... values) {
  // sscanf returns the number of values it stored and stops at the first mismatch: "0.95 x 0.1"
  // read with "%f x %f" gives 2, while "0.95, 0.1" would give 1 and fail. The pointers must match
  // the format in type and order: float for %f, int for %d, char for %c. The expectation does not
  // stop the test, so values not reached keep what the caller put in them.
  EXPECT_EQ(std::sscanf(cell.c_str(), format, values...), static_cast<int>(sizeof...(values))) << cell;
}

// Also called directly with a literal for the title font, so it has to accept a cell that did not
// come through MenuLookCells.
MenuLookFont MenuLookParseFont(const std::string& cell) {
  MenuLookFont font;
  if (cell == "-") return font;
  font.set = true;
  // "F 0.04 x 0.1, 0.5; 220,220,255,120" gives the letter F, a width of 0.04, a height of 0.1, a
  // spacing of 0.5 and the four colour channels, eight values in all. Unlike %f, %c does not skip
  // blanks, so the cell must start with the letter itself; the trimming in MenuLookCells sees to
  // that.
  MenuLookScan(cell, "%c %f x %f, %f; %f,%f,%f,%f", &font.texture, &font.width, &font.height, &font.spacing,
               &font.colour[0], &font.colour[1], &font.colour[2], &font.colour[3]);
  return font;
}

// Turns the look of one row into values to compare. A malformed row is reported as a test failure
// here, and the caller still receives a usable state.
MenuLookState MenuLookParse(const char* row) {
  const std::vector<std::string> cells = MenuLookCells(row);
  MenuLookState state;
  // Checked before any cell is read, as the indices up to 8 below are not checked again. The
  // failure prints the row, and the zeroed state returned with it will usually bring further
  // mismatches under the same trace.
  if (cells.size() != 9) {
    ADD_FAILURE() << row;
    return state;
  }
  state.sprite = cells[0];
  MenuLookScan(cells[1], "%f, %f", &state.offsetX, &state.offsetY);
  MenuLookScan(cells[2], "%f x %f", &state.width, &state.height);
  MenuLookScan(cells[3], "%f,%f,%f,%f", &state.tint[0], &state.tint[1], &state.tint[2], &state.tint[3]);
  MenuLookScan(cells[4], "%d, %d", &state.alignH, &state.alignV);
  MenuLookScan(cells[5], "%f, %f", &state.marginH, &state.marginV);
  state.label = MenuLookParseFont(cells[6]);
  state.value = MenuLookParseFont(cells[7]);
  state.sound = cells[8];
  return state;
}

void MenuLookExpectColour(const std::array<float, 4>& actual, const std::array<float, 4>& expected) {
  // Naming the channel tells which of the four differs, since the loop would otherwise report the
  // same line for each.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "channel " << i;
}

}  // namespace

// Adds the comparisons shared by the tests to the fixture that holds the generated folder, the
// link and the manager. The helpers read what the last Build left behind, so a test has to call
// Build before it uses them. Their ASSERT checks leave only the helper, not the test that called
// it.
class GeneratedMenuLookTest : public GeneratedMenuTreeFixture {
 protected:
  // The sprite of a sub-texture of "maps_menus256", or of the texture "ql_logo", as the loader
  // gives it.
  void ExpectSprite(const CSpriteRef& actual, const std::string& name) {
    CSpriteRef expected;
    // The expected sprite goes through the same loader as the menus, so no texture coordinates are
    // written down here. The bar separates the atlas from its sub-texture: "exit" becomes
    // "maps_menus256|exit", while "ql_logo" is a texture of its own and is passed unchanged.
    ASSERT_TRUE(frontend::LoadSprite(expected, name == "ql_logo" ? name : "maps_menus256|" + name)) << name;
    // Compares pointers, so it holds only when both loads end at the same texture object, not
    // merely at equal pixels.
    EXPECT_EQ(actual.texture.Get(), expected.texture.Get()) << name;
    // Sub-textures of the atlas share its texture, so these four coordinates are what tells one of
    // them from another.
    EXPECT_FLOAT_EQ(actual.u0, expected.u0) << name;
    EXPECT_FLOAT_EQ(actual.v0, expected.v0) << name;
    EXPECT_FLOAT_EQ(actual.u1, expected.u1) << name;
    EXPECT_FLOAT_EQ(actual.v1, expected.v1) << name;
  }
  void ExpectFont(const CSizableFont& actual, const MenuLookFont& expected) {
    // A font left at the default is recognised by its missing texture; its sizes and colour are
    // not compared.
    if (!expected.set) {
      EXPECT_EQ(actual.GetTexture(), nullptr) << "left at the default";
      return;
    }
    EXPECT_EQ(actual.GetTexture(), link.AcquireTexture(expected.texture == 'T' ? "typo_ql_blanc" : "FujiyamaLight"));
    EXPECT_FLOAT_EQ(actual.GetCharWidth(), expected.width);
    EXPECT_FLOAT_EQ(actual.GetCharHeight(), expected.height);
    EXPECT_FLOAT_EQ(actual.GetSpacing(), expected.spacing);
    MenuLookExpectColour(actual.GetColour(), expected.colour);
  }
  // A state left at the defaults of a new style.
  void ExpectDefaultState(const CButtonState& actual, const CButtonState& fresh) {
    // A texture and a sound must simply be absent, whereas the numbers are taken from a new style,
    // so this check follows a change of the defaults by itself.
    EXPECT_EQ(actual.sprite.texture.Get(), nullptr);
    EXPECT_FLOAT_EQ(actual.width, fresh.width);
    EXPECT_FLOAT_EQ(actual.height, fresh.height);
    EXPECT_FLOAT_EQ(actual.offsetX, fresh.offsetX);
    MenuLookExpectColour(actual.colour, fresh.colour);
    EXPECT_FLOAT_EQ(actual.labelFont.GetCharHeight(), fresh.labelFont.GetCharHeight());
    EXPECT_EQ(actual.labelFont.GetTexture(), nullptr);
    EXPECT_TRUE(actual.sound.empty());
  }
  // The styles whose normal state has its sprite: the ones the build defined.
  std::vector<std::string_view> DefinedStyles() {
    std::vector<std::string_view> defined;
    // The result follows kStyleOrder and not the order in which the build worked, so on its own it
    // shows which styles exist. The order is proved by the test that stops the build at different
    // places.
    for (std::string_view name : kStyleOrder) {
      // A name that was not defined still yields a style, at its defaults, and a default state has
      // no texture.
      if (SelectButtonStyle(name).states[0].sprite.texture) defined.push_back(name);
    }
    return defined;
  }
  // The atlas side file without the line of that sub-texture.
  void RemoveSubTexture(const std::string& original, const std::string& name) {
    // Copies the side file line by line and leaves out those of the sub-texture. It always starts
    // from the text passed in, so nothing removed earlier carries over.
    std::string kept;
    std::size_t start = 0;
    while (start < original.size()) {
      // One past the line's newline. On a last line without a newline, find gives npos, which is
      // cut down to the last character: in a text of 9 characters min gives 8 and end becomes 9.
      // The end always moves past start, so the loop finishes.
      const std::size_t end = std::min(original.find('\n', start), original.size() - 1) + 1;
      const std::string line = original.substr(start, end - start);
      // Searching backwards from position 0 tests only the start of the line. The added space
      // demands the complete name, so removing "exit" leaves "fondexit" alone, as well as any
      // longer name that begins with "exit".
      if (line.rfind(name + " ", 0) != 0) kept += line;
      start = end;
    }
    // Equal sizes mean that no line matched. The build would then find the sprite after all, and
    // the case would fail for a misleading reason.
    ASSERT_NE(kept.size(), original.size()) << name;
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Folder() / "maps_menus256.cuv", std::string_view(kept)));
  }
};

// Compares the styles as they stand after the complete build, including changes made between
// items. The build is asserted, since a failed one leaves styles undefined and would bury its
// cause under mismatches from every row.
TEST_F(GeneratedMenuLookTest, TheStylesTheItemsUseHaveEveryValueOfTheirStates) {
  ASSERT_TRUE(Build());
  for (const MenuLookRow& row : kUsedStyles) {
    // The helpers fail on lines shared by all rows; the trace adds which style and state was being
    // compared.
    SCOPED_TRACE(std::string(row.style) + " state " + std::to_string(row.state));
    const MenuLookState expected = MenuLookParse(row.look);
    const CButtonState& actual = SelectButtonStyle(row.style).states[static_cast<std::size_t>(row.state)];
    ExpectSprite(actual.sprite, expected.sprite);
    EXPECT_FLOAT_EQ(actual.offsetX, expected.offsetX);
    EXPECT_FLOAT_EQ(actual.offsetY, expected.offsetY);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
    MenuLookExpectColour(actual.colour, expected.tint);
    EXPECT_EQ(actual.textAlignH, expected.alignH);
    EXPECT_EQ(actual.textAlignV, expected.alignV);
    EXPECT_FLOAT_EQ(actual.textMarginH, expected.marginH);
    EXPECT_FLOAT_EQ(actual.textMarginV, expected.marginV);
    {
      SCOPED_TRACE("label font");
      ExpectFont(actual.labelFont, expected.label);
    }
    {
      SCOPED_TRACE("value font");
      ExpectFont(actual.valueFont, expected.value);
    }
    EXPECT_EQ(actual.sound, expected.sound);
  }
  // Any name that no style has gives the defaults. It is kept as a copy, so it does not depend on
  // what the later calls to SelectButtonStyle do.
  const CButtonStyle fresh = SelectButtonStyle("a style of no one");
  // These are the styles that have a row for state 0 alone in kUsedStyles.
  for (const char* oneState : {"BoutonChoixQLLogo", "BoutonPictoHelp2", "AffichageClassement", "AffichageProgress"}) {
    SCOPED_TRACE(oneState);
    for (std::size_t state = 1; state < 3; ++state) {
      ExpectDefaultState(SelectButtonStyle(oneState).states[state], fresh.states[state]);
    }
  }
}

// Visits three states of each style, however many sprites its row lists, so a state that should
// have been left alone is checked as well.
TEST_F(GeneratedMenuLookTest, TheStylesNoItemUsesHaveTheirSpritesAndSounds) {
  ASSERT_TRUE(Build());
  const CButtonStyle fresh = SelectButtonStyle("a style of no one");
  for (const MenuLookSpareRow& row : kSpareStyles) {
    SCOPED_TRACE(row.style);
    const CButtonStyle& style = SelectButtonStyle(row.style);
    for (std::size_t state = 0; state < 3; ++state) {
      if (state >= row.sprites.size()) {
        ExpectDefaultState(style.states[state], fresh.states[state]);
        continue;
      }
      ExpectSprite(style.states[state].sprite, row.sprites[state]);
      // Only the pressed state may carry a sound, so one set by mistake on state 0 or 1 fails
      // here.
      EXPECT_EQ(style.states[state].sound, state == 2 ? row.pressedSound : "") << "state " << state;
    }
  }
}

// Each sprite missing in turn: the styles defined before the first one that names it (or before
// the look read right after a style) have their sprites, the others are not defined.
TEST_F(GeneratedMenuLookTest, TheStylesAreDefinedInTheirOrder) {
  struct Case {
    std::string sprite;
    std::string_view firstUndefined;  // empty: all 40 defined
  };
  // A style further down that names the same sprite does not matter: "exit" also belongs to
  // BoutonWeb, but BoutonChoixFondExit comes first and leaves 25 styles defined. "slider" and
  // "curseur" are no style's sprite; they are read after BoutonMapperSlide, so BoutonLoading is
  // the first style missing and 12 are defined. "Loading_prog" is read after the last style, so
  // the build fails although all 40 exist.
  const Case cases[] = {
      {"ql_logo", "BoutonChoixQLLogo"},      {"TTTT", "BoutonGold"},
      {"slider", "BoutonLoading"},           {"curseur", "BoutonLoading"},
      {"Loading_fond", "BoutonLoading"},     {"Pictohelp2", "BoutonPictoHelp2"},
      {"exit", "BoutonChoixFondExit"},       {"help", "BoutonCommentaireExplication"},
      {"Loading_prog", ""},
  };
  // Read before the first case touches the folder; each case edits this text and puts it back at
  // its end.
  const std::vector<std::uint8_t> side = Bytes("maps_menus256.cuv");
  const std::string original(side.begin(), side.end());
  // The name on disk may differ in case from the one written here, and removing and restoring the
  // file needs the real one.
  const std::filesystem::path logo = *platform::fs::ResolveCaseInsensitive(Folder() / "ql_logo.tga");
  const std::vector<std::uint8_t> logoBytes = Bytes(logo.filename());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    // The logo has a file of its own, so that file is deleted. The other sprites are lines in the
    // atlas's side file, and the atlas's image stays as it is.
    if (c.sprite == "ql_logo") {
      std::filesystem::remove(logo);
    } else {
      RemoveSubTexture(original, c.sprite);
    }
    EXPECT_FALSE(Build());
    std::vector<std::string_view> expected;
    for (std::string_view name : kStyleOrder) {
      // The first undefined style is itself left out. For "TTTT" the loop stops at BoutonGold, the
      // fifth name, and expects the four before it.
      if (name == c.firstUndefined) break;
      expected.push_back(name);
    }
    // Also needs each Build to start without the styles of the one before: the logo's case leaves
    // 21 defined, and the next one expects only 4.
    EXPECT_EQ(DefinedStyles(), expected);
    // Both files are written back whichever was changed. These are asserts because a folder left
    // incomplete would spoil every later case.
    ASSERT_TRUE(platform::fs::WriteFileAtomic(logo, logoBytes));
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Folder() / "maps_menus256.cuv", std::string_view(original)));
  }
  // With everything restored the build succeeds again, which shows that the failures above came
  // from the missing sprites and not from a damaged folder.
  ASSERT_TRUE(Build());
  EXPECT_EQ(DefinedStyles().size(), kStyleOrder.size());
}

// Covers the part of the look that belongs to no button style and is read from the manager. These
// too are the values left at the end of the build.
TEST_F(GeneratedMenuLookTest, TheTitlesSlidersAndProgressBarsHaveTheirLooks) {
  ASSERT_TRUE(Build());
  const MenuLook& look = manager->GetLook();
  {
    SCOPED_TRACE("title font");
    // The same notation as in kUsedStyles, and the same font as the one BoutonSousTitre3 has
    // there.
    ExpectFont(look.titleFont, MenuLookParseFont("F 0.04 x 0.1, 0.5; 220,220,255,120"));
  }
  EXPECT_EQ(look.titleAlignH, 0);
  EXPECT_EQ(look.titleAlignV, 0);
  ExpectSprite(look.trackSprite, "slider");
  ExpectSprite(look.knobSprite, "curseur");
  ExpectSprite(look.barSprite, "Loading_prog");
  // Pairs each number with a name, so that one loop can compare them all and a failure still says
  // which setting is wrong.
  struct Setting {
    const char* name;
    float actual;
    float expected;
  };
  for (const Setting& setting : {Setting{"title margin across", look.titleMarginH, 0.05f},
                               Setting{"title margin down", look.titleMarginV, 0.02f},
                               Setting{"track length", look.trackLength, 0.07f},
                               Setting{"track height", look.trackHeight, 0.025f},
                               Setting{"knob width", look.knobWidth, 0.01f},
                               Setting{"knob height", look.knobHeight, 0.03f},
                               Setting{"knob's first step", look.sliderStartSpeed, 0.05f},
                               Setting{"knob's largest step", look.sliderMaxSpeed, 0.25f},
                               Setting{"knob's step growth", look.sliderAcceleration, 0.5f},
                               Setting{"bar length", look.barLength, 0.45f},
                               Setting{"bar thickness", look.barHeight, 0.013f}}) {
    EXPECT_FLOAT_EQ(setting.actual, setting.expected) << setting.name;
  }
  MenuLookExpectColour(look.barTint, {255.0f, 255.0f, 255.0f, 255.0f});
  {
    SCOPED_TRACE("the page colour of the in-race menu and the pages after it");
    // The colour can change while the tree is built; the one found here is the last that was set.
    MenuLookExpectColour(look.pageColour, {255.0f, 255.0f, 255.0f, 190.0f});
  }
  for (bool shown : look.itemMask) EXPECT_TRUE(shown) << "every position code again after the in-race menu";
}

// The pictures the question pages draw through the choice entries' style, changed between items,
// and the entries built after them: a normal state 0.4 wide, the others 0.42.
TEST_F(GeneratedMenuLookTest, TheQuestionPagesChangeStylesBetweenTheirItems) {
  struct Case {
    const char* page;
    // Counts every item of the page, so an item inserted before the one meant shifts the index.
    std::size_t item;  // 0-based, in page order
    int state;
    // Only three cells, so it is split with MenuLookCells directly; MenuLookParse would refuse it.
    const char* look;  // sprite | offset | width x height
  };
  const Case cases[] = {
      {"Quitter", 1, 0, "fondexit | 0, 0 | 1 x 1"},      {"Quitter", 2, 0, "exit | 0.25, 0.25 | 0.5 x 0.5"},
      {"Internet", 1, 0, "fondexit | 0, 0 | 1 x 1"},     {"Internet", 2, 0, "exit | 0.25, 0.25 | 0.5 x 0.5"},
      {"ERREUR_LOAD", 1, 0, "fondexit | 0, 0 | 1 x 1"},  {"ERREUR_LOAD", 2, 0, "exit | 0.25, 0.25 | 0.5 x 0.5"},
      {"Config", 1, 0, "ALPHA | 0, 0 | 0.4 x 0.05"},     {"Config", 1, 1, "ALPHA | 0.01, 0 | 0.42 x 0.05"},
      {"MenuEndGame", 2, 0, "ALPHA | 0, 0 | 0.4 x 0.05"}, {"MenuEndGame", 2, 2, "ALPHA | 0.01, 0 | 0.42 x 0.05"},
  };
  ASSERT_TRUE(Build());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " item " + std::to_string(c.item) + " state " + std::to_string(c.state));
    const CMenuMain* page = manager->FindMenu(c.page);
    // This and the next check guard the pointer and the index used below. They stand in the test's
    // own body, so a missing page or item ends the whole test and skips the remaining cases.
    ASSERT_NE(page, nullptr);
    ASSERT_LT(c.item, page->GetItems().size());
    const CButtonState& actual = page->GetItems()[c.item]->GetStateLook(c.state);
    const std::vector<std::string> cells = MenuLookCells(c.look);
    ExpectSprite(actual.sprite, cells[0]);
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    MenuLookScan(cells[1], "%f, %f", &x, &y);
    MenuLookScan(cells[2], "%f x %f", &width, &height);
    EXPECT_FLOAT_EQ(actual.offsetX, x);
    EXPECT_FLOAT_EQ(actual.offsetY, y);
    EXPECT_FLOAT_EQ(actual.width, width);
    EXPECT_FLOAT_EQ(actual.height, height);
    MenuLookExpectColour(actual.colour, {255.0f, 255.0f, 255.0f, 255.0f});
  }
}

// The loading page must already be current when Build returns, before any Update.
TEST_F(GeneratedMenuLookTest, TheManagerOpensTheLoadingAndEndOfRacePagesOfTheTree) {
  ASSERT_TRUE(Build());
  ASSERT_NE(manager->GetCurrentPage(), nullptr);
  EXPECT_EQ(manager->GetCurrentPage()->GetName(), "Chargement");
  manager->Update();
  manager->ShowEndGameMenu();
  // A depth of 1 with the end page on top shows that the loading page was replaced and does not
  // remain beneath it.
  ASSERT_EQ(manager->GetStackDepth(), 1u);
  EXPECT_EQ(manager->GetCurrentPage()->GetName(), "MenuEndGame");
}

}  // namespace generated_menu_look
