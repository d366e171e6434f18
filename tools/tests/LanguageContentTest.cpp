// The generated language files: Windows-1252 with CRLF lines, the same keys in both languages,
// every key the menus and the race overlays look up with its argument markers, loaded by the menu
// manager; entries under the grid font refused when they hold a character it cannot draw; the same
// bytes on every run.
#include "tools/basegen/LanguageContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "frontend/CMenuManager.h"
#include "frontend/LanguageText.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/tests/GeneratedMenuLink.h"

namespace {

namespace stdfs = std::filesystem;

// Every key the system looks up, with the number of "#" markers its text takes (0 unless listed).
const char* const kKeys[] = {
    // Page titles.
    "CONFIGURATION1",
    "REGLAGES1",
    "COMMANDES1",
    "OPTIONSAFFICHAGE",
    "BATEAUX",
    "CAMERAS",
    "AUTRESCONFIG",
    "INSTRUMENTSCONFIG",
    "MenuInGame",
    "MENU_AIDES",
    "CREDITS",
    // Labels.
    "CHARGEMENT",
    "ENTRAINEMENT",
    "QUICK_RACE",
    "MONOJOUEUR",
    "MULTI",
    "ONLINE",
    "CONFIGURATION",
    "QUITTER",
    "QUITTER?",
    "INTERNET?",
    "NON",
    "OUI",
    "GOBACK",
    "RETOUR",
    "COMMANDES",
    "RESTAURER",
    "BATEAUCONFIG",
    "CAMERASCONFIG",
    "LANGUE",
    "MOUSE_SENSIBILTY",
    "MOUSE_INVERT",
    "MUSIC",
    "VKEY_BARRE_P1",
    "VKEY_BARRE_M1",
    "VKEY_BARRE_ZERO1",
    "VKEY_VIREMENT",
    "VKEY_BARRE_P30",
    "VKEY_BARRE_M30",
    "VKEY_VOILE",
    "VKEY_CHOQUER",
    "VKEY_BORDER",
    "VKEY_MAKE_PENALTY",
    "VKEY_CAM_1",
    "VKEY_CAM_2",
    "VKEY_CAM_3",
    "VKEY_CAM_4",
    "VKEY_CAM_5",
    "VKEY_ORBIT_RIGHT",
    "VKEY_ORBIT_LEFT",
    "VKEY_ORBIT_RESET",
    "VKEY_SEE_LEFT",
    "VKEY_SEE_RIGHT",
    "VKEY_BOATNAME",
    "VKEY_PAUSE",
    "VKEY_CHAT_MODE",
    "VKEY_SCREENSHOT",
    "VKEY_HELP",
    "VKEY_QUIT",
    "VKEY_INTERFACE",
    "VKEY_RADAR_1",
    "VKEY_RADAR_2",
    "VKEY_RADAR_3",
    "VKEY_RADAR_4",
    "VKEY_RADAR_5",
    "VKEY_WIND_ARROW",
    "FIN_DE_PARTIE",
    "CLASSEMENT",
    "CONTINUER",
    "PARTIE_NON_TROUVEE",
    "OK",
    "CREDIT1",
    "CREDIT2",
    "CREDIT3",
    "CREDIT4",
    "CREDIT5",
    "CREDIT6",
    // Help lines.
    "INFO_NOT_IN_THIS_VERSION",
    "ACCUEIL_QUICK",
    "ACCUEIL_ONLINE",
    "ACCUEIL_CONFIGURATION",
    "ACCUEIL_CREDITS",
    "ACCUEIL_QUITTER",
    "RETOUR1",
    "OPTIONSAFFICHAGE1",
    "RESTAURER1",
    "INFO_BATEAUCONFIG",
    "INFO_CAMERASCONFIG",
    "INFO_INSTRUMENTSCONFIG",
    "INFO_AUTRESCONFIG",
    "INFO_SENSI",
    "MUSIC1",
    "CHANGER_PARAMETRES",
    "LEFTDES1",
    "RIGHTDES1",
    "ZEROBARREDES",
    "EMPANNER1",
    "LEFT45",
    "RIGHT45",
    "SPINNAKER",
    "CHOQUERDES",
    "BORDERDES",
    "PENALITEDES",
    "CAMERADES1",
    "CAMERADES2",
    "CAMERADES3",
    "CAMERADES4",
    "CAMERADES5",
    "PIVOTDROIT1",
    "PIVOTGAUCHE1",
    "PIVOTCENTRE",
    "LOOKGAUCHE1",
    "LOOKDROIT1",
    "PAUSE1",
    "INFO_VKEY_CHAT_MODE",
    "INFO_VKEY_SCREENSHOT",
    "INFO_VKEY_HELP",
    "INFO_VKEY_QUIT",
    "INFO_VKEY_INTERFACE",
    "INFO_VKEY_RADAR_1",
    "INFO_VKEY_RADAR_2",
    "INFO_VKEY_RADAR_3",
    "INFO_VKEY_RADAR_4",
    "INFO_VKEY_RADAR_5",
    "INFO_VKEY_WIND_ARROW",
    "INFO_LISTEN_KEY",
    // Choices, tables and results.
    "RIGHTMOUSE",
    "LEFTMOUSE",
    "RIGHTMOUSE1",
    "LEFTMOUSE1",
    "FRANCAIS",
    "ANGLAIS",
    "INFO_FRANCAIS",
    "INFO_ANGLAIS",
    "PLACE",
    "SKIPPER",
    "TEMPS",
    "POINTS",
    "NB_COURSE",
    "COULE",
    // Race messages.
    "60_SECONDES_TO_RESOLVE_PENALTY!",
    "30_SECONDES_TO_RESOLVE_PENALTY",
    "EXECUTE_PENALTY",
    "360",
    "720",
    "REPASSEZ_LA_LIGNE",
    "PAR_L_EXTERIEUR",
    "PENALITE_!",
    "MAUVAIS_DEPART_!",
    "PENALITE_360_!",
    "PENALITE_720_!",
    "MSG_TAKE_PENALTY",
    "FIRST_COLLISION",
    "RESOLVE_PENALTY_AFTER_START",
    "RESOLVE_PENALTY_AFTER_START2",
    "FATAL_COLLISON",
    "EXCLUSION_!",
    "PENALTY_360_NOT_RESOLVED",
    "PENALTY_720_NOT_RESOLVED",
    "PENALTY_NOT_RESOLVED",
    "BAD_PASS_MARK_!",
    "BOUEE_BAD_NEXT_MSG",
    "BOUEE_ATTEINDRE",
    "ARROW",
    "LENGTH4",
    "ARROW2",
    "_ER_",
    "_ND_",
    "_EME_",
    "_EME2_",
    "CROSSLINE",
    "HOST_START_1",
    "HOST_START_BIS",
    "OPPONENT_LINE_PENALITE_!",
    "OPPONENT_PENALITE_!",
    "OPPONENT",
    "QUITTE_JEU",
    "EXCLUSION_DE",
    "CONCURENT_WRECK",
    "_CONC_ER_",
    "_CONC_ND_",
    "_CONC_EME_",
    "_CONC_EME2_",
    "DEPART_LOF",
    "CONGRATULATIONS",
    "WINNER",
    "PAUSE",
    // Other race texts, and the site names shown during a fly-by.
    "LIGNEVERTE1",
    "LIGNEVERTE2",
    "COUNTDOWN",
    "TIME",
    "GO",
    "ESC_FLYBY",
    "AUCKLAND2",
    "TUTORIAL",
    "NEWBESTTIME",
    "BESTTIME",
    "NONEWBESTTIME",
    "NOBESTTIME",
    "VOILES_CHOQUEES",
    "VOILES_BORDEES",
    "LOADING",
    "CONNECT",
    "PENO_SOLVE1",
    "PENO_SOLVE2",
    "PENO_ABORT1",
    "PENO_ABORT2",
    "PENO_IN_PROGRESS1",
    "PENO_IN_PROGRESS2",
};

// A key of kKeys that is missing here must have no marker at all, so a stray "#" in its text fails
// the test too. The counts apply to both languages. The check walks kKeys and only consults this
// map, so a new text with arguments needs an entry in both places.
const std::map<std::string, int> kMarkers{
    {"_ER_", 2},
    {"_ND_", 2},
    {"_EME_", 2},
    {"_EME2_", 2},
    {"OPPONENT_LINE_PENALITE_!", 1},
    {"OPPONENT", 1},
    {"CONCURENT_WRECK", 1},
    {"_CONC_ER_", 2},
    {"_CONC_ND_", 2},
    {"_CONC_EME_", 2},
    {"_CONC_EME2_", 2},
    {"OPPONENT_PENALITE_!", 2},
    {"TIME", 1},
    {"BESTTIME", 1},
    {"LOADING", 1},
    {"CONNECT", 1},
    {"PENO_SOLVE2", 1},
};

// GoogleTest builds a new fixture object for each test, so each test writes and reads its own
// temporary folder and cannot see files left by another.
class LanguageContentTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can take it that the
  // generator reported success.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(basegen::WriteLanguageFiles(Base(), &error)) << error;
  }
  stdfs::path Base() const { return m_temp.Path() / "base"; }
  // The bytes go into the string unchanged, with no newline or character conversion, which the
  // CRLF and Windows-1252 checks depend on. A file that cannot be read gives an empty string, the
  // same as an empty file.
  std::string File(const char* name) const {
    const auto bytes = platform::fs::ReadWholeFile(Base() / "Menu" / name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // EXPECT_TRUE is used because the ASSERT macros return without a value and so do not compile in
  // a function that returns a table. After a parse failure the test is marked failed but goes on
  // with whatever the table holds.
  frontend::TextTable Table(const char* name) const {
    frontend::TextTable table;
    frontend::LanguageFault fault;
    EXPECT_TRUE(frontend::ReadLanguageText(File(name), table, fault)) << name << " line " << fault.line;
    return table;
  }

  test_support::TempFolder m_temp;
};

TEST_F(LanguageContentTest, BothFilesAreWindows1252WithCrLfLines) {
  for (const char* name : {"ANGLAIS.txt", "FRANCAIS.txt"}) {
    SCOPED_TRACE(name);
    const std::string file = File(name);
    // This has to stop the test on an empty file: size() - 2 is unsigned, so it would wrap to a
    // huge position and substr would throw.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '\n') {
        // The i > 0 test comes first so that a file starting with a line feed fails here instead
        // of reading before the start of the string.
        ASSERT_TRUE(i > 0 && file[i - 1] == '\r') << "at " << i;
      }
    }
  }
  // In UTF-8 the accented letter would be the two bytes C3 A9 and this search would find nothing.
  // The escape ends after E9 because "g" is not a hexadecimal digit.
  const std::string french = File("FRANCAIS.txt");
  EXPECT_NE(french.find("R\xE9glages"), std::string::npos) << "an accent as one Windows-1252 byte";
}

TEST_F(LanguageContentTest, BothLanguagesHaveTheSameKeysAndEveryKeyLookedUpWithItsMarkers) {
  const frontend::TextTable english = Table("ANGLAIS.txt");
  const frontend::TextTable french = Table("FRANCAIS.txt");
  // The sizes must match before the comparison below, since std::equal is given no end for the
  // French table and would run past it if that were shorter. Keys are compared position by
  // position and the texts are ignored.
  ASSERT_EQ(english.size(), french.size());
  EXPECT_TRUE(std::equal(english.begin(), english.end(), french.begin(),
                         [](const auto& a, const auto& b) { return a.first == b.first; }));
  for (const char* key : kKeys) {
    SCOPED_TRACE(key);
    const auto markers = kMarkers.find(key);
    // For example "_ER_" needs two markers in each language, while "PAUSE" is not in the map and
    // needs none. The type is signed to match what std::count returns.
    const long wanted = markers != kMarkers.end() ? markers->second : 0;
    for (const frontend::TextTable* table : {&english, &french}) {
      const auto entry = table->find(key);
      // This one is fatal because the next lines dereference the entry. A missing key therefore
      // ends the whole test, whereas an empty text or a wrong marker count is reported and the
      // loop goes on.
      ASSERT_NE(entry, table->end());
      EXPECT_FALSE(entry->second.empty());
      EXPECT_EQ(std::count(entry->second.begin(), entry->second.end(), '#'), wanted) << entry->second;
    }
  }
}

TEST_F(LanguageContentTest, TheMenuManagerLoadsBothLanguages) {
  // The link is built before the manager and, as a local, lasts until after the last call on it.
  generated_menu::FolderLink link(Base());
  CMenuManager* manager = new CMenuManager();
  manager->AddRef();
  manager->ListLanguages();
  EXPECT_EQ(manager->GetLanguageList(), "ANGLAIS|FRANCAIS");
  ASSERT_TRUE(manager->LoadLanguageFile("FRANCAIS"));
  // The part before the first bar is the key and the rest are its arguments, put in for the
  // markers in order: POSITION for the first, 1 for the second. The French text has a space before
  // the colon and the English one has not, so the two results also show that the second load
  // replaced the first language.
  EXPECT_EQ(manager->ResolveMenuText("_ER_|POSITION|1"), "POSITION : 1ER");
  EXPECT_EQ(manager->ResolveMenuText("REGLAGES1"), "R\xE9glages");
  ASSERT_TRUE(manager->LoadLanguageFile("ANGLAIS"));
  EXPECT_EQ(manager->ResolveMenuText("_ER_|POSITION|1"), "POSITION: 1ST");
  EXPECT_TRUE(link.boxes.empty());
  manager->Release();
}

TEST_F(LanguageContentTest, TheGridFontsEntriesHoldOnlyCharactersItDraws) {
  struct Case {
    const char* source;
    bool accepted;
  };
  // The sources are UTF-8. Accented letters and the oe ligature pass under the first font, but a
  // tab inside a text does not, while the same tab in a comment is ignored. The arrow of the last
  // case, E2 86 92, has no Windows-1252 code either.
  for (const Case& c : {Case{"// font: typo_ql_blanc\nK(\"Quit now? 1-2, a_b {x}\")\n", true},
                        Case{"// font: typo_ql_blanc\nK(\"R\xC3\xA9glages \xC5\x93 \xC3\xA7\")\n", true},
                        Case{"// font: typo_ql_blanc\nK(\"tab\there\")\n", false},
                        Case{"// font: typo_ql_blanc\n// a tab\tin a comment\n", true},
                        Case{"// font: FujiyamaLight\nK(\"R\xC3\xA9glages \xC5\x93\")\n", true},
                        Case{"// font: TYPO_QL_OMB\nK(\"\xE2\x86\x92\")\n", false}}) {
    SCOPED_TRACE(c.source);
    std::string error;
    const std::optional<std::string> file = basegen::LanguageFileOf(c.source, &error);
    EXPECT_EQ(file.has_value(), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_EQ(error.rfind("line 2", 0), 0u) << error;
    }
  }
  std::string error;
  // The whole output is compared: the font comment is kept, each LF becomes CRLF, and the ligature
  // shrinks from the bytes C5 93 to the single byte 9C. A refused source would give an empty
  // optional, which never equals a string, so it needs no separate check.
  EXPECT_EQ(basegen::LanguageFileOf("// font: FujiyamaLight\nK(\"\xC5\x93\")\n", &error),
            "// font: FujiyamaLight\r\nK(\"\x9C\")\r\n");
}

TEST_F(LanguageContentTest, TheFilesAreTheSameOnEveryRun) {
  // Both files are copied into memory first because the second run writes to the same folder.
  // Running over existing files also shows that they are replaced, not appended to.
  const std::string english = File("ANGLAIS.txt");
  const std::string french = File("FRANCAIS.txt");
  std::string error;
  ASSERT_TRUE(basegen::WriteLanguageFiles(Base(), &error)) << error;
  EXPECT_EQ(File("ANGLAIS.txt"), english);
  EXPECT_EQ(File("FRANCAIS.txt"), french);
}

}  // namespace
