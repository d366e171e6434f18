// The front end's engine link: installed for the engine's lifetime, answering with the engine's
// session, championship, overlay, progress and screen, asking the main window to close, and
// carrying the menus' options (a choice or slider of the front end, through the link) to the
// command manager, the engine's detail setting, the music's volume, the engine's championship and
// its racing-rules manager.
#include "app/FrontendEngineLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/EngineTestDoubles.h"
#include "frontend/CButtonStyle.h"
#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemSlide.h"
#include "frontend/CMenuMain.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"
#include "platform/window/Window.h"
#include "race/championship/CChampionnat.h"
#include "race/rules/CISAFRuleManager.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"

namespace engine_test {
namespace {

// Drives real front-end items and checks what reaches the engine behind the installed link. Choose
// and Slide each add a new item to one lazily made page and commit it, and the tests then read the
// value back from the command manager, music, championship or rules. MakeEngine must come first,
// since the link exists only while an engine does. Most tests stop at Init; the first also Starts
// the engine, to compare answers with and without a device.
class FrontendEngineLinkTest : public EngineFixture {
 protected:
  void TearDown() override {
    // The page and its items go first, while the button styles and the engine's link still exist;
    // the base TearDown then releases the engine.
    page.Reset();
    DestroyButtonStyles();
    EngineFixture::TearDown();
  }
  // Dereferences without a check, so it is valid only between MakeEngine and ReleaseEngine; after
  // that the installed link is null.
  frontend::EngineLink& Link() { return *frontend::GetEngineLink(); }
  // A page of option items, as the menu tree makes them.
  CMenuMain& Page() {
    // Made on first use and shared by every later call of the test, so a style is selected before
    // the first item is constructed.
    if (!page) {
      page = NodRef<CMenuMain>::Adopt(new CMenuMain("options"));
      SelectButtonStyle("");
    }
    return *page;
  }
  // A choice of `count` values, with value `index` committed once.
  void Choose(const std::string& identifier, int count, int index) {
    std::string values;
    // A count of 3 gives "0|1|2", so each value's text equals its index.
    for (int i = 0; i < count; ++i) values += (i > 0 ? "|" : "") + std::to_string(i);
    auto* choice = new CMenuItemEnum(&Page(), identifier, values, "", false);
    Page().AddItem(choice);
    // SelectIndex commits by itself when the index changes. A choice already at the wanted index
    // needs the explicit Commit, and calling both would commit twice.
    if (choice->GetIndex() == index) {
      choice->Commit();
    } else {
      choice->SelectIndex(index);
    }
  }
  // A slider at the fraction, as a profile gives it, then committed.
  void Slide(const std::string& identifier, float minValue, float maxValue, float fraction) {
    auto* slider = new CMenuItemSlide(&Page(), identifier, "", minValue, maxValue);
    ASSERT_TRUE(slider->Build(0.1f, 0.1f, -1, -1));
    Page().AddItem(slider);
    std::vector<std::uint8_t> record;
    platform::ByteWriter writer(record);
    slider->SaveToFile(writer);
    // The fraction is the last 4 bytes of the saved record. They are cut off and the wanted
    // fraction is appended through the same writer, leaving the rest as the slider wrote it.
    record.resize(record.size() - 4);
    writer.F32(fraction);
    platform::ByteReader reader(record);
    ASSERT_TRUE(slider->LoadFromFile(reader).IsRead());
    EXPECT_TRUE(slider->Commit());
  }

  NodRef<CMenuMain> page;
};

TEST_F(FrontendEngineLinkTest, TheEngineInstallsItsLinkWhichAnswersForIt) {
  MakeEngine(false);
  ASSERT_EQ(frontend::GetEngineLink(), &engine->GetFrontendLink());
  EXPECT_EQ(Link().GetScreenWidth(), 800) << "no device yet";
  EXPECT_EQ(Link().GetSession(), engine->GetSession());
  ASSERT_NE(Link().GetChampionship(), nullptr);
  EXPECT_EQ(Link().GetChampionship(), engine->GetChampionship());
  // Started by hand rather than by MakeEngine(true), so that the 800 fallback could be seen before
  // the device's 1024 x 768.
  engine->SetRendererKind(4);
  ASSERT_EQ(engine->Start(), 0);
  EXPECT_EQ(Link().GetScreenWidth(), 1024);
  EXPECT_EQ(Link().GetScreenHeight(), 768);
  EXPECT_EQ(Link().GetContextInfo(), engine->GetContextInfo());
  ASSERT_NE(Link().GetContextInfo(), nullptr);
  engine->SetLoadingProgress(0.5f);
  EXPECT_FLOAT_EQ(Link().GetProgress(), 0.5f);
  Link().ResetProgress();
  EXPECT_EQ(engine->GetProgress(), 0.0f);
  std::vector<std::string> boxes;
  Link().ShowMessageBox("Menu", "nowhere");
  // Replaces the recorder that TestEngine installed, so "nowhere" went to the engine's own list
  // and only "shown" lands in the local one.
  engine->GetFrontendLink().SetMessageBox(
      [&boxes](const std::string& caption, const std::string& text) { boxes.push_back(caption + ": " + text); });
  Link().ShowMessageBox("Menu", "shown");
  EXPECT_EQ(boxes, std::vector<std::string>{"Menu: shown"});
  ReleaseEngine();
  EXPECT_EQ(frontend::GetEngineLink(), nullptr);
}

TEST_F(FrontendEngineLinkTest, ACloseRequestWaitsInTheMainWindowsEvents) {
  std::string error;
  auto window = platform::Window::Open("menus", 64, 48, &error);
  ASSERT_NE(window, nullptr) << error;
  MakeEngine(false);
  // With no main window set this request leaves no event, hence the count of 1 after two requests.
  Link().RequestClose();
  engine->SetMainWindow(window.get());
  Link().RequestClose();
  std::vector<platform::WindowEventType> events;
  while (const std::optional<platform::WindowEvent> event = window->PollEvent()) events.push_back(event->type);
  EXPECT_EQ(std::count(events.begin(), events.end(), platform::WindowEventType::CloseRequest), 1);
  // The window is destroyed at the end of this body but the engine lives until TearDown, so the
  // engine must let go of it here.
  engine->SetMainWindow(nullptr);
}

TEST_F(FrontendEngineLinkTest, TheMenusOptionsReachTheCommandManagerTheDetailAndTheMusic) {
  MakeEngine(false);
  CCommandManager& commands = *engine->GetCommandManager();
  Slide("MOUSE_SENSIBILTY", 0.3f, 1.5f, 0.5f);
  // Halfway from 0.3 to 1.5: 0.3 + 0.5 * 1.2 = 0.9.
  EXPECT_NEAR(commands.GetMouseFactor(), 0.9f, 1e-5f);
  Choose("MOUSE_INVERT", 2, 1);
  EXPECT_NEAR(commands.GetMouseFactor(), -0.9f, 1e-5f) << "inverted: negative";
  Choose("BARRE_INPUT", 3, 1);
  EXPECT_TRUE(commands.IsMouseHelm());
  Choose("NIVEAU_DETAIL", 4, 2);
  EXPECT_FLOAT_EQ(engine->GetAspect(), 0.5f);
  Slide("MUSIC", 0.0f, 1.0f, 0.5f);
  EXPECT_EQ(engine->GetCdAudio().GetVolume(), 0.0f) << "no disc: nothing to set";
  test_support::TempFolder disc;
  std::filesystem::create_directories(disc / "Music");
  ASSERT_TRUE(platform::fs::WriteFileAtomic(disc / "Music" / "Track02.wav",
                                            soundtest::MakeWave(soundtest::Pcm(1, 16), std::vector<uint8_t>(4410))));
  ASSERT_EQ(engine->GetCdAudio().Open(nullptr, disc / "Music"), 0);
  Slide("MUSIC", 0.0f, 1.0f, 0.5f);
  // The volume is held in 16-bit steps: 0.5 * 65535 = 32767.5, cut to 32767, so the result is just
  // under 0.5.
  EXPECT_FLOAT_EQ(engine->GetCdAudio().GetVolume(), 32767.0f / 65535.0f);
}

TEST_F(FrontendEngineLinkTest, TheRaceOptionsReachTheEnginesChampionshipAndRules) {
  MakeEngine(false);
  CChampionnat& championship = *engine->GetChampionship();
  CISAFRuleManager& rules = *engine->GetRulesManager();
  Choose("DEPART", 4, 1);
  EXPECT_EQ(championship.GetStartDelay(), 60000);
  Choose("NIVEAU_BATEAU", 3, 0);
  EXPECT_EQ(championship.GetBoatFlags() & 0x30, 0x20);
  EXPECT_TRUE(rules.IsRelaxed());
  // Going from 0 to 2 on the same championship shows that the old 0x20 bit is cleared, not merely
  // joined by 0x10.
  Choose("NIVEAU_BATEAU", 3, 2);
  EXPECT_EQ(championship.GetBoatFlags() & 0x30, 0x10);
  EXPECT_FALSE(rules.IsRelaxed());
  // The game type comes from the page's position code, with no item or commit involved.
  Page().SetPositionCode(5);
  EXPECT_EQ(championship.GetGameType(), 5);
}

}  // namespace
}  // namespace engine_test
