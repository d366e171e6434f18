// The race-message overlay: its sprites and help file, the queue of messages by priority, a message
// faded out after its duration, the alert sound, the categories and the message setting, one-frame
// texts, the country flags, and the sailing world's posts.
#include "frontend/CContextInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/CMenuMain.h"
#include "frontend/CMenuManager.h"
#include "frontend/tests/HudFixture.h"
#include "platform/fs/Fs.h"
#include "tests/support/InputTestSupport.h"

namespace {

// Posts messages to a race overlay and checks which one is current, which wait, and what a frame
// draws or sounds. A lower priority number is more important; a message lasts its duration and
// then fades over a hold, here 1000 ms. Posting stamps the clock's time and drawing moves the
// queue on, so the tests set the clock before either. Build is called where sprites or glyphs
// matter; the queue and filters are also tested without it. The later tests cover a menu page over
// the race, the flag slots shared among boats, and the posts of the sailing world.
constexpr std::uint32_t kHold = 1000;

class ContextInfoTest : public frontend_test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    AddMessageTextures();
  }
  // Fixes colour, size and hold so that a test names just what it varies. By default a message has
  // every category bit set and is not optional, so neither filter drops it.
  void Post(std::uint32_t priority, const std::string& text, std::uint32_t duration = 3000,
            std::int32_t categories = -1, bool optional = false) {
    PostContextMessage(priority, text, "", MsgColourRed, MsgSizeNormal, categories, duration, kHold, false, optional);
  }
  // One drawn frame at the game time (ms); the glyphs drawn at once.
  void RenderAt(std::int32_t ms) {
    // The clock goes first because Render works out a message's age from it.
    clock.GameTime = ms;
    device.ClearRecord();
    overlay->Render(device);
  }
  std::uint32_t Current() const { return overlay->GetCurrent().priority; }

  NodRef<CContextInfo> overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
};

TEST_F(ContextInfoTest, BuildLaysOutTheHiddenSpritesTheFontAndTheFlagSlots) {
  EXPECT_EQ(CContextInfo::Get(), overlay.Get());
  ASSERT_TRUE(overlay->Build());
  const CQuads2D& quads = overlay->GetQuads();
  ASSERT_EQ(quads.GetCount(), 31u) << "23 fixed sprites and 8 flag slots";
  for (const CQuad2D& quad : quads.GetQuads()) EXPECT_EQ(quad.visible, 0);
  EXPECT_FLOAT_EQ(quads.GetQuads()[8].corners[0].x, 730.0f / 800.0f);
  EXPECT_FLOAT_EQ(quads.GetQuads()[17].corners[0].y, 130.0f / 600.0f);
  // The flag slots follow the fixed sprites, so they have the indices 23 to 30.
  EXPECT_EQ(overlay->GetFirstFlag(), 23);
  EXPECT_NE(overlay->GetMessageFont().GetTexture(), nullptr);
  EXPECT_TRUE(overlay->GetHelpTexts()[0].empty()) << "no help file";

  // Overwrites the side file with a single sprite, so the second overlay fails part of the way. It
  // must then keep neither quads nor font: a build succeeds as a whole or leaves nothing.
  engine.WriteSideFile("LONGUEURS_COQUES", ".cuv", "2Longueur 0 0 31 7\n");
  NodRef<CContextInfo> second = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
  EXPECT_FALSE(second->Build());
  EXPECT_EQ(second->GetQuads().GetCount(), 0u);
  EXPECT_EQ(second->GetMessageFont().GetTexture(), nullptr);
}

TEST_F(ContextInfoTest, TheHelpLinesShowWhileTIsHeld) {
  // The first line is the height of the first text; after it, each text follows a line with its
  // font, glyph size and colour. With glyphs 16 high, a text at 80 puts the next one at 96.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(engine.Base() / "messages_moteur.CFG",
                                            "80\r\nTYPO_QL_blanc 16 16 10 70 255 255 255 255\r\nAB\r\n"
                                            "TYPO_QL_blanc 16 16 10 70 255 200 0 255\r\nC\r\n"));
  ASSERT_TRUE(overlay->Build());
  EXPECT_EQ(overlay->GetHelpY(), 80);
  EXPECT_EQ(overlay->GetHelpTexts()[0], "AB\n");
  input_test::InputRig input;
  RenderAt(0);
  EXPECT_TRUE(device.quads.empty());
  input.source.Press(platform::key::kT);
  // A key press reaches the overlay through a poll; pressing alone would leave it unseen.
  input.Poll();
  RenderAt(0);
  // The line break stored at the end of each text draws no glyph.
  ASSERT_EQ(device.quads.size(), 3u) << "A, B and C";
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 80.0f);
  EXPECT_FLOAT_EQ(device.quads[2].topLeft.y, 96.0f) << "the second line under the first one's glyph height";
  EXPECT_EQ(device.quads[2].green, 200);
}

TEST_F(ContextInfoTest, TheQueueShowsTheMostImportantMessage) {
  struct Step {
    std::int32_t at;
    std::uint32_t priority;  // 0: a frame drawn, no post
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::uint32_t current;
    std::size_t queued;
  };
  // A message posted at 0 is whole until 3000, fades until 4000 and is then gone. So 144 posted at
  // 10 waits and takes over at 4000, while the same message posted at 3500 meets one already
  // fading and is lost. In the first case the arrival of 8 also throws out the waiting 144.
  const Case cases[] = {
      {"a more important message replaces the current one and empties the queue", {{0, 16}, {10, 144}, {20, 8}}, 8, 0},
      {"a less important one waits", {{0, 16}, {10, 144}}, 16, 1},
      {"and becomes current after the first's duration and hold", {{0, 16}, {10, 144}, {4000, 0}}, 144, 0},
      {"one arriving while the current one fades is dropped", {{0, 16}, {3500, 144}}, 16, 0},
      {"the countdown never waits", {{0, 16}, {10, 112}}, 16, 0},
      {"a message of priority 4096 gives way to any", {{0, 4096}, {10, 4000}}, 4000, 0},
      {"nothing shown after the last message's time", {{0, 16}, {4000, 0}}, CContextInfo::kNothingShown, 0},
  };
  for (const Case& c : cases) {
    overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
    for (const Step& step : c.steps) {
      // Set before the post, since the message's start is read from the clock.
      clock.GameTime = step.at;
      if (step.priority != 0) {
        Post(step.priority, "M" + std::to_string(step.priority));
      } else {
        // Messages run out and the queue moves on when a frame is drawn, so a step without a post
        // has to render.
        RenderAt(step.at);
      }
    }
    EXPECT_EQ(Current(), c.current) << c.name;
    EXPECT_EQ(overlay->GetQueue().size(), c.queued) << c.name;
  }
}

TEST_F(ContextInfoTest, AMessageRepeatedEveryFrameUnderAnotherWaitsOnce) {
  Post(16, "PENALTY");
  // The 180 posts span 0 to 1790 ms, all within the 3000 ms of the first message, so none of them
  // can become current. Without the check for a text already waiting, the queue would grow to 180.
  for (int frame = 0; frame < 180; ++frame) {
    clock.GameTime = 10 * frame;
    Post(128, "DEPART_LOF");
  }
  EXPECT_EQ(overlay->GetQueue().size(), 1u);
  Post(128, "OTHER");
  EXPECT_EQ(overlay->GetQueue().size(), 2u) << "another text waits too";
}

TEST_F(ContextInfoTest, AMessageFadesOutOverItsHoldAfterItsDuration) {
  ASSERT_TRUE(overlay->Build());
  // Posted directly because the test needs the white colour.
  PostContextMessage(16, "A", "", MsgColourWhite, MsgSizeNormal, -1, 3000, kHold, false, false);
  struct Case {
    std::int32_t at;
    int alpha;  // -1: nothing drawn
  };
  // The alpha falls in a straight line over the hold: at 3500 half is left, 127.5 cut to 127. At
  // 3999 it is already 0, yet the glyph is still drawn; from 4000 nothing is drawn at all.
  const Case cases[] = {{0, 255}, {2999, 255}, {3500, 127}, {3999, 0}, {4000, -1}};
  for (const Case& c : cases) {
    RenderAt(c.at);
    if (c.alpha < 0) {
      EXPECT_TRUE(device.quads.empty()) << c.at;
      EXPECT_EQ(Current(), CContextInfo::kNothingShown);
    } else {
      ASSERT_EQ(device.quads.size(), 1u) << c.at;
      EXPECT_EQ(device.quads[0].alpha, c.alpha) << c.at;
      EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 50.0f);
    }
  }
  // The fade works through the font's own colour, so without restoring it the next text would
  // start out faded.
  EXPECT_FLOAT_EQ(overlay->GetMessageFont().GetColour()[3], 255.0f) << "the font's alpha back";
}

TEST_F(ContextInfoTest, AlertSoundsOnlyWhenAnImportantMessageAppears) {
  ASSERT_TRUE(overlay->Build());
  struct Step {
    std::uint32_t priority;
    const char* text;
    bool alert;
  };
  // An alert needs a priority below 32 and a text other than the one on screen. 32 with a new text
  // is silent, 31 with the same text is too, and 31 with a new text sounds. Raising the importance
  // of a text already shown, as from 31 to 16, does not sound again.
  const Step steps[] = {
      {40, "LOW", false},  {32, "LESS", false}, {31, "LESS", false}, {31, "MORE", true},
      {16, "MORE", false}, {8, "OTHER", true},  {8, "OTHER", false},
  };
  std::int32_t now = 0;
  for (const Step& step : steps) {
    // The seven posts fall within 700 ms and never lose importance, so each replaces the one
    // before instead of waiting.
    now += 100;
    clock.GameTime = now;
    engine.sounds.clear();
    PostContextMessage(step.priority, step.text, "", MsgColourWhite, MsgSizeNormal, -1, 3000, kHold, false, false);
    RenderAt(now);
    // A second frame of the same message; the sound must not be repeated, so the list may hold one
    // entry at most.
    RenderAt(now + 10);
    EXPECT_EQ(engine.sounds, step.alert ? std::vector<std::string>{"Alert"} : std::vector<std::string>{})
        << step.priority << " " << step.text;
  }
}

TEST_F(ContextInfoTest, CategoriesAndTheMessageSettingFilterMessages) {
  overlay->SetDisplayMask(2);
  Post(100, "GUIDANCE", 3000, 1);
  EXPECT_EQ(Current(), CContextInfo::kNothingShown) << "category 1 hidden by the mask 2";
  // -1 has every bit set, so it shares one with the mask 2, while category 1 shares none.
  Post(100, "WARNING", 3000, -1);
  EXPECT_EQ(overlay->GetCurrent().text1, "WARNING");
  overlay->SetMessageSetting(1);
  // 50 would replace the current 100 on importance, so it is the setting alone that keeps it out.
  // The same post goes through once the setting is 0.
  Post(50, "OPTIONAL", 3000, -1, true);
  EXPECT_EQ(overlay->GetCurrent().text1, "WARNING") << "an optional message dropped";
  overlay->SetMessageSetting(0);
  Post(50, "OPTIONAL", 3000, -1, true);
  EXPECT_EQ(overlay->GetCurrent().text1, "OPTIONAL");
}

TEST_F(ContextInfoTest, AFrameTextIsDrawnOnceAtItsPlace) {
  ASSERT_TRUE(overlay->Build());
  overlay->AddFrameText("LAPS", MsgColourYellow, 300, 530, MsgSizeNormal, 2000, false);
  RenderAt(0);
  ASSERT_EQ(device.quads.size(), 4u);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 530.0f);
  EXPECT_EQ(device.quads[0].green, 198);
  // A frame text is given up after the frame that draws it, so a lasting one must be added again
  // for each frame.
  RenderAt(10);
  EXPECT_TRUE(device.quads.empty());
}

TEST_F(ContextInfoTest, AMenuPageOverTheRaceHidesEverythingWhileTheMessagesKeepTheirTime) {
  ASSERT_TRUE(overlay->Build());
  PostContextMessage(16, "A", "", MsgColourWhite, MsgSizeNormal, -1, 3000, kHold, false, false);
  overlay->AddFrameText("LAPS", MsgColourYellow, 300, 530, MsgSizeNormal, 2000, false);
  NodRef<CMenuManager> menus = NodRef<CMenuManager>::Adopt(new CMenuManager());
  auto* page = new CMenuMain("P");
  menus->AddMenu(page);
  // Opens the page over the race before the first frame, so neither the message nor the frame text
  // has been drawn yet.
  menus->OpenMenu(page, CMenuManager::kKeepPositionCode, false);
  RenderAt(0);
  EXPECT_TRUE(device.quads.empty()) << "no message, no frame text";
  EXPECT_TRUE(device.lists.empty()) << "no icon";
  EXPECT_TRUE(overlay->GetFrameTexts().empty()) << "the frame text is gone with its frame";
  // 3000 of duration and 1000 of hold are over. Rendering behind a page draws nothing but still
  // has to expire messages, or old ones would appear when it closes.
  RenderAt(4000);
  EXPECT_EQ(Current(), CContextInfo::kNothingShown) << "the message's time ran out behind the page";
  menus->CloseMenus();
  PostContextMessage(16, "B", "", MsgColourWhite, MsgSizeNormal, -1, 3000, kHold, false, false);
  RenderAt(4010);
  // One glyph, the B: neither the expired A nor the old frame text comes back.
  EXPECT_EQ(device.quads.size(), 1u) << "shown again once the page is closed";
  EXPECT_EQ(device.lists.size(), 1u);
}

TEST_F(ContextInfoTest, EachCountryFlagGoesToOneBoatAtMostEight) {
  ASSERT_TRUE(overlay->Build());
  std::vector<CBateau*> boats;
  for (int i = 0; i < 9; ++i) {
    CBateau* boat = AddBoat("B" + std::to_string(i));
    // -1 stands for no slot yet, so AssignFlag has to take a free one.
    boat->SetFlagSlot(-1);
    boat->SetCountry(-1, i);
    boats.push_back(boat);
  }
  EXPECT_TRUE(overlay->AssignFlag(*boats[0]));
  EXPECT_EQ(boats[0]->GetFlagSlot(), 23);
  EXPECT_TRUE(overlay->AssignFlag(*boats[0])) << "again: its own slot";
  // Asking again used up no slot: the next free one is 24, right after the boat's own 23.
  EXPECT_EQ(overlay->GetNextFlag(), 24);
  // Boats 1 to 7 take the slots 24 to 30, which leaves none for the ninth.
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(overlay->AssignFlag(*boats[i])) << i;
  EXPECT_FALSE(overlay->AssignFlag(*boats[8])) << "the ninth boat";
  EXPECT_EQ(overlay->GetBoatFlag(*boats[8]), nullptr);
  CQuad2D* flag = overlay->GetBoatFlag(*boats[3]);
  ASSERT_NE(flag, nullptr);
  EXPECT_FLOAT_EQ(flag->corners[0].u, 24.0f / 128.0f) << "the atlas's fourth flag, Belgique";
  // The boat still has its slot, but without a country there is no picture for it, so both the
  // lookup and a new assignment fail.
  boats[3]->SetCountry(-1, CContextInfo::kNoCountry);
  EXPECT_EQ(overlay->GetBoatFlag(*boats[3]), nullptr) << "no country, no flag";
  EXPECT_FALSE(overlay->AssignFlag(*boats[3]));

  overlay->ShowFlags();
  // Slot 30 is the last one, held by the eighth boat.
  EXPECT_EQ(overlay->GetQuads().GetQuads()[30].visible, 1);
  overlay->ClearFlags();
  // Clearing hides the sprites and starts the slots over at 23, so the next race can hand out all
  // eight again.
  EXPECT_EQ(overlay->GetNextFlag(), 23);
  EXPECT_EQ(overlay->GetQuads().GetQuads()[23].visible, 0);
}

TEST_F(ContextInfoTest, TheSailingWorldPostsBoatMessagesAndMessagesWithTheirPresets) {
  overlay->PostBoatMessage("VOILES_CHOQUEES");
  EXPECT_EQ(overlay->GetCurrent().text1, "VOILES_CHOQUEES");
  EXPECT_EQ(overlay->GetCurrent().priority, 128u);
  EXPECT_EQ(overlay->GetCurrent().colour, MsgColourWhite);
  // The sailing world has its own colour and size values, which the overlay turns into its
  // presets. At 100 the message is more important than the boat message at 128 and replaces it at
  // once.
  simulation::RaceMessage message;
  message.priority = 100;
  message.text = "PENO_SOLVE1";
  message.colour = simulation::MessageColour::kBlue;
  message.size = simulation::MessageSize::kLarge;
  message.duration = 2000;
  overlay->PostContextMessage(message);
  EXPECT_EQ(overlay->GetCurrent().text1, "PENO_SOLVE1");
  EXPECT_EQ(overlay->GetCurrent().colour, MsgColourBlue);
  EXPECT_EQ(overlay->GetCurrent().size, MsgSizeLarge);
  EXPECT_EQ(overlay->GetCurrent().duration, 2000u);
  overlay->SetDisplayMask(2);
  overlay->PostBoatMessage("VOILES_BORDEES");
  EXPECT_EQ(overlay->GetCurrent().text1, "PENO_SOLVE1") << "guidance hidden";
  // Without a table the lookup gives an empty string, while a posted message keeps its key as
  // text.
  EXPECT_EQ(overlay->ResolveText("KEY|1"), "") << "no language table";
}

}  // namespace
