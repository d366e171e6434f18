// The menu manager's languages: the language files of the default base's "Menu" folder whatever
// the working folder, the choice by "LANG" (read without opening the key for writing, "EN" written
// only where the key exists), the boxes of a missing or faulty file, and what a loaded language
// sets in the input manager and the race session.
#include "frontend/CMenuManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "frontend/tests/FrontendTestDoubles.h"
#include "platform/registry/RegistryStore.h"
#include "race/CPartie.h"
#include "tests/support/InputTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace stdfs = std::filesystem;
using platform::registry::QueryResult;
using platform::registry::RegistryStore;
using platform::registry::Root;
using platform::registry::Status;
using platform::registry::Value;

class MenuLanguageTest : public ::testing::Test {
 protected:
  // The two files differ in the capitals of their names, which the tests rely on when they ask for
  // a language in other capitals.
  void SetUp() override {
    engine.WriteLanguageFile("anglais.txt", "QUITTER(\"Quit\")\r\n");
    engine.WriteLanguageFile("Francais.txt", "QUITTER(\"Quitter\")\r\n");
    manager = new CMenuManager();
    manager->AddRef();
  }
  void TearDown() override { manager->Release(); }
  // A new store is opened on the folder for each use, so a test reads what was really written
  // there.
  RegistryStore Store() const { return RegistryStore(m_registry.Path()); }
  // The key setup makes, with "LANG" set to a value or missing.
  void InstallKey(const std::optional<Value>& lang) {
    RegistryStore store = Store();
    ASSERT_EQ(store.CreateKey(Root::Machine, CMenuManager::kLanguageKey), Status::Ok);
    if (lang) {
      ASSERT_EQ(store.SetValue(Root::Machine, CMenuManager::kLanguageKey, "LANG", *lang), Status::Ok);
    }
  }
  QueryResult ReadLang() const { return Store().Query(Root::Machine, CMenuManager::kLanguageKey, "LANG", 64); }

  test_support::TempFolder m_registry;
  // Declared after the folder because it takes its path. Members are destroyed in reverse order,
  // so the variable is put back before the folder object goes.
  test_support::ScopedEnv m_registryEnv{"QUARNEL_REGISTRY", m_registry.Path().c_str()};
  frontend_test::FakeEngineLink engine;
  CMenuManager* manager = nullptr;
};

TEST_F(MenuLanguageTest, TheLanguagesAreTheFileNamesInCapitalsSortedWithoutCase) {
  engine.WriteLanguageFile("Deutsch.TXT", "");
  engine.WriteLanguageFile("notes.md", "");
  // A folder with a fitting ending must not be taken for a language; the ending itself is matched
  // without regard to capitals, as "Deutsch.TXT" shows.
  stdfs::create_directories(engine.Base() / "Menu/folder.txt");
  manager->ListLanguages();
  EXPECT_EQ(manager->GetLanguageList(), "ANGLAIS|DEUTSCH|FRANCAIS");
}

TEST_F(MenuLanguageTest, LangChoosesTheLanguageAndIsReplacedWhenUnreadable) {
  struct Case {
    const char* name;
    bool key;
    std::optional<Value> stored;
    const char* language;
    std::optional<Value> after;  // nullopt: no value
  };
  // "fr" can be read but matches no language, so English is used and the value is left alone.
  // "FRA" and the number are not accepted as a code and are overwritten with "EN". Without the key
  // nothing is written.
  const Case cases[] = {
      {"missing", true, std::nullopt, "ANGLAIS", Value::String("EN")},
      {"FR", true, Value::String("FR"), "FRANCAIS", Value::String("FR")},
      {"fr", true, Value::String("fr"), "ANGLAIS", Value::String("fr")},
      {"FRA", true, Value::String("FRA"), "ANGLAIS", Value::String("EN")},
      {"a number", true, Value::Dword(1), "ANGLAIS", Value::String("EN")},
      {"no key", false, std::nullopt, "ANGLAIS", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty registry. The result is dropped because there may be nothing
    // to delete, as in the first case.
    static_cast<void>(Store().DeleteTree(Root::Machine, "Software"));
    if (c.key) InstallKey(c.stored);
    EXPECT_EQ(manager->ListLanguages(), c.language);
    const QueryResult after = ReadLang();
    EXPECT_EQ(after.status == Status::Ok, c.after.has_value());
    if (c.after) {
      EXPECT_EQ(after.value, *c.after);
    }
  }
  // Relies on "no key" being the last case: nothing has made the key since the tree was deleted.
  EXPECT_EQ(Store().OpenKey(Root::Machine, CMenuManager::kLanguageKey), Status::NotFound)
      << "only setup creates the key";
}

TEST_F(MenuLanguageTest, AFileIsFoundWithoutCaseWhateverTheWorkingFolder) {
  const stdfs::path start = stdfs::current_path();
  test_support::TempFolder elsewhere;
  stdfs::current_path(elsewhere.Path());
  const bool loaded = manager->LoadLanguageFile("FRANCAIS");
  // The folder is restored before the ASSERT, which would leave the test at once on a failure.
  stdfs::current_path(start);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(manager->ResolveMenuText("QUITTER"), "Quitter");
  EXPECT_TRUE(engine.boxes.empty());
}

TEST_F(MenuLanguageTest, AMissingFileShowsItsPathAndKeepsTheTexts) {
  // English is loaded first so that there is a text to keep when the second load fails.
  ASSERT_TRUE(manager->LoadLanguageFile("ANGLAIS"));
  EXPECT_FALSE(manager->LoadLanguageFile("ESPANOL"));
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].first, "Menu");
  EXPECT_EQ(engine.boxes[0].second, "Fichier \"" + (engine.Base() / "Menu/ESPANOL.txt").string() + "\" non trouve");
  EXPECT_EQ(manager->ResolveMenuText("QUITTER"), "Quit");
}

TEST_F(MenuLanguageTest, AFaultyLineShowsItsNumberTheLineAndTheError) {
  // The first two lines load in spite of spaces, commas and trailing words, and the backslash and
  // n become a line break. The comment line is skipped but still counted, so the faulty line is
  // number 4.
  engine.WriteLanguageFile("BAD.txt", "A ( \"x\\ny\" ) junk\r\nB,\"t\",\r\n// C, \"z\"\r\nD \"bad\"\r\n");
  EXPECT_FALSE(manager->LoadLanguageFile("BAD"));
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].first, "Menu : " + (engine.Base() / "Menu/BAD.txt").string());
  const std::string& text = engine.boxes[0].second;
  // The literal is split after \xB0 because a hexadecimal escape takes in every hexadecimal digit
  // that follows, and the 4 would become part of it.
  EXPECT_EQ(text,
            "Line n\xC2\xB0"
            "4 : \nD \"bad\"\nChaine non reconnue");
  // Texts read before the faulty line remain although the load answers false. A name that was not
  // found comes back with "!" in front.
  EXPECT_EQ(manager->ResolveMenuText("A"), "x\ny");
  EXPECT_EQ(manager->ResolveMenuText("B"), "t");
  EXPECT_EQ(manager->ResolveMenuText("D"), "!D");
}

TEST_F(MenuLanguageTest, AFaultyLineIsQuotedUpTo200CharactersWithAnEllipsis) {
  struct Case {
    std::size_t length;
    std::string quoted;
  };
  // 200 characters are quoted whole; from 201 on, 197 and the three dots make 200 again.
  const Case cases[] = {
      {200, std::string(200, 'x')},
      {201, std::string(197, 'x') + "..."},
      {100000, std::string(197, 'x') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    engine.boxes.clear();
    engine.WriteLanguageFile("BAD.txt", "A(\"a\")\r\n" + std::string(c.length, 'x') + "\r\n");
    EXPECT_FALSE(manager->LoadLanguageFile("BAD"));
    ASSERT_EQ(engine.boxes.size(), 1u);
    EXPECT_EQ(engine.boxes[0].second, std::string("Line n\xC2\xB0") + "2 : \n" + c.quoted + "\nChaine non reconnue");
  }
}

TEST_F(MenuLanguageTest, ALoadedLanguageNamesKeysAndTellsTheRaceSession) {
  input_test::InputRig input;
  CPartie* session = new CPartie();
  session->AddRef();
  engine.session = session;
  // French is loaded first and English after it, so the return to 0 shows that each load sets the
  // keyboard and the session anew.
  ASSERT_TRUE(manager->LoadLanguageFile("francais"));
  EXPECT_EQ(input.Keyboard().GetLanguage(), 1);
  EXPECT_EQ(session->GetLanguage(), CPartie::kFrench);
  ASSERT_TRUE(manager->LoadLanguageFile("ANGLAIS"));
  EXPECT_EQ(input.Keyboard().GetLanguage(), 0);
  EXPECT_EQ(session->GetLanguage(), CPartie::kEnglish);
  // The engine double is detached before the reference is given back, so that it does not keep a
  // pointer to a session that may be gone.
  engine.session = nullptr;
  session->Release();
}

}  // namespace
