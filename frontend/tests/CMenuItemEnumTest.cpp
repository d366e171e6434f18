// Choice items: stepping without commits until the focus leaves after a change, selection and
// list fills that commit, wrap-around, missing values, help lines per value and the binding kinds;
// and the language choice following "LANG" while the menus start up, then writing it and
// re-laying every page's texts.
#include "frontend/CMenuItemEnum.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/CMenuItemEnumLang.h"
#include "frontend/CMenuManager.h"
#include "frontend/tests/ItemFixture.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace keys = input_test::keys;
using frontend_test::ItemFixture;
using platform::registry::QueryResult;
using platform::registry::RegistryStore;
using platform::registry::Root;
using platform::registry::Status;
using platform::registry::Value;

// A choice whose apply binding records every index it is given and answers `answer`.
class RecordedChoice : public CMenuItemEnum {
 public:
  // The answer is what the binding returns for each commit: 0 lets Commit() succeed, while the -1
  // used further down makes it report failure.
  RecordedChoice(CMenuMain* page, std::string values, std::string helps = "", int answer = 0)
      : CMenuItemEnum(page, "CHOICE", std::move(values), std::move(helps), false) {
    // The lambda keeps `this`, so the binding may be called only while the item lives.
    // std::get<int> accepts only a value holding an int, so a commit that hands over another kind
    // cannot pass unnoticed.
    m_applyBinder.Set6([this, answer](const MenuValue& index) {
      commits.push_back(std::get<int>(index));
      return answer;
    });
  }
  std::vector<int> commits;
};

class ChoiceTest : public ItemFixture {
 protected:
  // OnKey is the key's release, called on the item directly: no page has to be open and no input
  // frame has to run.
  void Tap(CMenuItem& item, int key) { item.OnKey(key, 0, ""); }
};

// The index runs 1, 2, 3 and back 2, 1, 0, so the first focus ends where it began. What counts is
// the index on leaving against the one on entering, not whether steps were taken.
TEST_F(ChoiceTest, StepsCommitNothingUntilTheFocusLeavesAfterAChange) {
  auto* choice = Add(new RecordedChoice(page, "a|b|c|d"));
  choice->SetState(CMenuItem::kFocused);
  for (int i = 0; i < 3; ++i) Tap(*choice, keys::kRight);
  for (int i = 0; i < 3; ++i) Tap(*choice, keys::kLeft);
  choice->SetState(CMenuItem::kNormal);
  EXPECT_TRUE(choice->commits.empty()) << "back where it was";
  choice->SetState(CMenuItem::kFocused);
  // A mouse release steps forward like the right arrow, here from index 0 to 1, which is "b".
  choice->OnMouseUp(0, 0, 0, 0);
  EXPECT_TRUE(choice->commits.empty()) << "a step shows the value at once but does not commit it";
  EXPECT_EQ(choice->GetValueText(), "b");
  choice->SetState(CMenuItem::kNormal);
  EXPECT_EQ(choice->commits, std::vector<int>{1});
  // Going from focused to pressed also leaves the focus, but the index is still the 1 it entered
  // with, so no second commit follows.
  choice->SetState(CMenuItem::kFocused);
  choice->SetState(CMenuItem::kPressed);
  EXPECT_EQ(choice->commits, std::vector<int>{1}) << "leaving unchanged";
}

TEST_F(ChoiceTest, StepsWrapBothWaysAndPlayTheFocusedSound) {
  auto* choice = Add(new RecordedChoice(page, "a|b|c"));
  // Done right before the taps because the sounds are compared as an exact count at the end.
  sounds->ReleaseAllSounds();
  Tap(*choice, keys::kLeft);
  EXPECT_EQ(choice->GetIndex(), 2) << "left on the first gives the last";
  Tap(*choice, keys::kRight);
  EXPECT_EQ(choice->GetIndex(), 0) << "right on the last gives the first";
  // A key that is no arrow neither steps nor sounds, so the three taps leave two sounds.
  Tap(*choice, keys::kA);
  EXPECT_EQ(choice->GetIndex(), 0);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(ChoiceTest, SelectionCommitsAChangeToAValueThatExists) {
  auto* choice = Add(new RecordedChoice(page, "a|b|c"));
  // Of these four calls only the first commits: the second changes nothing, 3 lies past the last
  // index of three values and -1 below the first.
  choice->SelectIndex(2);
  choice->SelectIndex(2);
  choice->SelectIndex(3);
  choice->SelectIndex(-1);
  EXPECT_EQ(choice->commits, std::vector<int>{2});
  choice->ResetToDefault();
  EXPECT_EQ(choice->commits, (std::vector<int>{2, 0}));
  // Unlike SelectIndex, a refill commits even an unchanged index, since the same number now stands
  // for another value. The fourth value also makes index 3 valid for the next selection.
  choice->SetValues("x|y|z|w", "");
  EXPECT_EQ(choice->commits, (std::vector<int>{2, 0, 0})) << "a refill keeps and commits the index";
  choice->SelectIndex(3);
  // Two values leave only the indexes 0 and 1, so 3 falls back to 0. The binding was last told 3
  // and now differs from what the item shows.
  choice->SetValues("x|y", "");
  EXPECT_EQ(choice->GetIndex(), 0) << "an index the new list lacks gives the first value";
  EXPECT_EQ(choice->commits, (std::vector<int>{2, 0, 0, 3})) << "without a commit";
}

TEST_F(ChoiceTest, AnEmptyListShowsTheMissingValueAndEveryValueGetsAHelpLine) {
  // An empty string still yields one value, a placeholder, so the current index has a text to
  // show.
  auto* empty = Add(new RecordedChoice(page, ""));
  EXPECT_EQ(empty->GetValueCount(), 1);
  EXPECT_EQ(empty->GetValueText(), "!!ValueMissing!!");
  auto* helped = Add(new RecordedChoice(page, "a|b|c", "TITLE"));
  // Two values meet three help texts. The value at index 1 takes "H2", and "H3" belongs to no
  // value.
  auto* leading = Add(new RecordedChoice(page, "|b", "H1|H2|H3"));
  manager->ApplyMenuTexts();
  // Three steps over three values check each index once and end on the first again.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(helped->GetHelpText(), "TITLE") << "one help text for every value";
    ASSERT_NE(helped->GetHelpView(), nullptr);
    // GetHelpText gives the key as written, while the view holds the text the key resolves to. The
    // view must exist at each index, not just at the one current when the texts were applied.
    EXPECT_EQ(helped->GetHelpView()->GetQuads().GetCount(), 5u) << "\"Sails\" through the help line";
    Tap(*helped, keys::kRight);
  }
  EXPECT_EQ(leading->GetValueCount(), 2);
  EXPECT_EQ(leading->GetValueText(), "") << "a leading \"|\" gives an empty value";
  Tap(*leading, keys::kRight);
  EXPECT_EQ(leading->GetHelpText(), "H2");
  EXPECT_TRUE(empty->commits.empty() && helped->commits.empty() && leading->commits.empty());
}

TEST_F(ChoiceTest, ACommitReportsWhatTheBindingSaysAndNothingGoesOutWithoutTheApplyFlag) {
  // The failing commit has still called the binding, so the index is recorded although Commit()
  // returns false.
  auto* refusing = Add(new RecordedChoice(page, "a|b", "", -1));
  EXPECT_FALSE(refusing->Commit());
  EXPECT_EQ(refusing->commits, std::vector<int>{0});
  auto* unbound = Add(new CMenuItemEnum(page, "UNBOUND", "a|b", "", false));
  EXPECT_TRUE(unbound->Commit());
  // With the flag off Commit() returns true without calling the binding, so true alone does not
  // prove that the value went out. Even the real change to index 1 below leaves the record at {0}.
  manager->SetApplyFlag(false);
  EXPECT_TRUE(refusing->Commit());
  refusing->SelectIndex(1);
  EXPECT_EQ(refusing->commits, std::vector<int>{0}) << "the menus are not shown: values stay in the menus";
}

TEST_F(ChoiceTest, TheCurrentValueIsDrawnInTheCurrentState) {
  auto* choice = Add(new RecordedChoice(page, "TITLE|B"));
  manager->ApplyMenuTexts();
  // The lists are picked by position, so the record has to be emptied before each draw.
  device.ClearRecord();
  choice->Draw(device);
  ASSERT_EQ(device.lists.size(), 3u) << "sprite, label, value";
  EXPECT_EQ(device.lists[2]->GetCount(), 5u) << "\"TITLE\" shown as it is";
  // The step leads to "B", and its single glyph shows that the value's view follows the index
  // without the texts being applied again.
  Tap(*choice, keys::kRight);
  device.ClearRecord();
  choice->Draw(device);
  EXPECT_EQ(device.lists[2]->GetCount(), 1u);
}

// The language choice over French and English files, with the registry in a folder of its own.
class LanguageChoiceTest : public ChoiceTest {
 protected:
  // Both files must exist before ListLanguages() looks for them. The words for "QUITTER" differ in
  // length, 4 against 7 glyphs, so a glyph count tells which language a label was laid out in.
  void SetUp() override {
    engine.WriteLanguageFile("ANGLAIS.txt", "QUITTER(\"Quit\")\r\nANGLAIS(\"English\")\r\nFRANCAIS(\"French\")\r\n");
    engine.WriteLanguageFile("FRANCAIS.txt",
                             "QUITTER(\"Quitter\")\r\nANGLAIS(\"Anglais\")\r\nFRANCAIS(\"Francais\")\r\n");
    manager->ListLanguages();
    // The label sits on a page that the tests never open, so a change in it shows that the new
    // layout reaches beyond the current page.
    other = Page("other");
    label = Add(new CMenuItem(other, "QUITTER"));
  }
  RegistryStore Store() const { return RegistryStore(m_registry.Path()); }
  void InstallKey(const char* lang) {
    RegistryStore store = Store();
    ASSERT_EQ(store.CreateKey(Root::Machine, CMenuManager::kLanguageKey), Status::Ok);
    ASSERT_EQ(store.SetValue(Root::Machine, CMenuManager::kLanguageKey, "LANG", Value::String(lang)), Status::Ok);
  }
  // A missing key and a missing value both give nullopt, which is how the tests express that
  // nothing was written.
  std::optional<std::string> Lang() const {
    const QueryResult read = Store().Query(Root::Machine, CMenuManager::kLanguageKey, "LANG", 64);
    return read.status == Status::Ok ? std::optional<std::string>(read.value.bytes) : std::nullopt;
  }
  // The label of the item on the other page: its glyph count in the focused state.
  std::uint32_t LabelGlyphs() {
    device.ClearRecord();
    label->Draw(device);
    // Sprite and label make two lists. Another number gives 0, which matches neither expected
    // count and avoids reading past the end.
    return device.lists.size() == 2 ? device.lists[1]->GetCount() : 0u;
  }

  // The folder must stay declared before the environment variable: members are initialised in this
  // order, and the variable's initialiser reads the folder's path.
  test_support::TempFolder m_registry;
  test_support::ScopedEnv m_registryEnv{"QUARNEL_REGISTRY", m_registry.Path().c_str()};
  CMenuMain* other = nullptr;
  CMenuItem* label = nullptr;
};

TEST_F(LanguageChoiceTest, WhileTheMenusStartUpTheChoiceFollowsLangWithoutWritingIt) {
  struct Case {
    const char* name;
    const char* lang;  // null: no key
    const char* language;
  };
  // The lower-case row shows that the comparison minds case: "fr" falls back to English just as a
  // missing key does.
  for (const Case& c : {Case{"FR", "FR", "FRANCAIS"}, Case{"EN", "EN", "ANGLAIS"}, Case{"fr", "fr", "ANGLAIS"},
                        Case{"no key", nullptr, "ANGLAIS"}}) {
    SCOPED_TRACE(c.name);
    // Clears the key of the row before. The result is dropped because the first row has nothing to
    // delete.
    static_cast<void>(Store().DeleteTree(Root::Machine, "Software"));
    if (c.lang != nullptr) InstallKey(c.lang);
    auto* choice = Add(new CMenuItemEnumLang(page, "LANGUE"));
    ASSERT_EQ(choice->GetValueCount(), 2);
    EXPECT_FALSE(choice->IsSaved());
    choice->Apply();
    EXPECT_EQ(choice->GetValueText(), c.language);
    EXPECT_EQ(Lang(), c.lang != nullptr ? std::optional<std::string>(c.lang) : std::nullopt);
    EXPECT_EQ(manager->ResolveMenuText("QUITTER"), c.language == std::string("FRANCAIS") ? "Quitter" : "Quit");
  }
}

TEST_F(LanguageChoiceTest, AfterStartUpAChangeWritesLangAndLaysEveryPageOut) {
  InstallKey("EN");
  auto* choice = Add(new CMenuItemEnumLang(page, "LANGUE"));
  // Opening the page and running one update ends the start-up phase. The item is added first so
  // that start-up still sets it from LANG.
  manager->OpenMenu(page, 8, true);
  manager->Update();
  ASSERT_FALSE(manager->IsStartingUp());
  EXPECT_EQ(choice->GetValueText(), "ANGLAIS");
  EXPECT_EQ(LabelGlyphs(), 4u) << "\"Quit\"";
  EXPECT_EQ(Lang(), "EN") << "start-up only read it";
  // Here the step writes at once, with no wait for the focus to leave as in a plain choice.
  Tap(*choice, keys::kRight);
  EXPECT_EQ(choice->GetValueText(), "FRANCAIS");
  EXPECT_EQ(Lang(), "FR");
  EXPECT_EQ(LabelGlyphs(), 7u) << "\"Quitter\" on another page";
  // A foreign value is planted behind the item's back, since rewriting "FR" over "FR" could not be
  // seen. Escape makes no step, so the language stays French.
  ASSERT_EQ(Store().SetValue(Root::Machine, CMenuManager::kLanguageKey, "LANG", Value::String("XX")), Status::Ok);
  Tap(*choice, keys::kEscape);
  EXPECT_EQ(Lang(), "FR") << "any key released applies the language again";
  choice->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(Lang(), "EN");
  EXPECT_EQ(LabelGlyphs(), 4u);
  // With the key gone, the step to French loads its texts but must not create the key again.
  static_cast<void>(Store().DeleteTree(Root::Machine, "Software"));
  Tap(*choice, keys::kRight);
  EXPECT_EQ(Store().OpenKey(Root::Machine, CMenuManager::kLanguageKey), Status::NotFound) << "only setup makes the key";
  EXPECT_EQ(LabelGlyphs(), 7u) << "the language still loads";
}

}  // namespace
