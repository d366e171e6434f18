// Tests of the chooser's page logic without any widget: the 4:3 sizes, the Direct3D, full-screen
// and windowed pages over a Direct3D module on a scripted display, the Glide and OpenGL pages, the
// Modes page and the pages the sheet shows.
#include <gtest/gtest.h>

#include "display_config/lumora/OpenGLCfg.h"
#include "display_config/modeprobe/CDiagModeprobeKRO.h"
#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/tests/GlideCfgDouble.h"
#include "display_config/tests/RecordingTestDisplay.h"
#include "display_config/tests/TessalyFixture.h"
#include "display_config/voxine/Voxine.h"

namespace {

using namespace display_config;
using display_config::test::FakeDisplaySystem;
using display_config::test::GlideCfgDouble;
using display_config::test::RecordingTestDisplay;
using platform::com::ComRef;
using platform::com::kOk;
using platform::display::DesktopMode;
using platform::ui::CheckItemLook;
using platform::ui::ControlState;

// The two desktops differ only in colour depth, which decides whether the OpenGL page offers
// windowed drawing.
constexpr DesktopMode kDesktop32{1024, 768, 32};
constexpr DesktopMode kDesktop16{1024, 768, 16};

// A created OpenGL or Glide module of this process.
ComRef<IOpenGLCfg> NewLumora() {
  void* object = nullptr;
  // The class's own Create is called directly, so no library has to be registered or loaded for
  // these tests.
  EXPECT_EQ(OpenGLCfg::Create(IOpenGLCfg::kIid, &object), kOk);
  auto module = ComRef<IOpenGLCfg>::Adopt(object);
  EXPECT_EQ(module->hrCreateOpenGLObject(), kOk);
  return module;
}

ComRef<IGlideCfgKRO> NewVoxine() {
  void* object = nullptr;
  EXPECT_EQ(Voxine::Create(IGlideCfgKRO::kIid, &object), kOk);
  auto module = ComRef<IGlideCfgKRO>::Adopt(object);
  EXPECT_EQ(module->hrCreateGlideObject(), kOk);
  return module;
}

// The texts keep the list's order, so comparing the result also catches a wrong order or an extra
// entry.
std::vector<std::string> Texts(const ControlState& list) {
  std::vector<std::string> texts;
  for (const platform::ui::ListItem& item : list.items) texts.push_back(item.text);
  return texts;
}

// Without a height the width alone decides: 1000 goes down to 992, which is 31 steps of 32, and
// 992 * 3 / 4 gives 744. A given height changes the result only when it is too small for that: 800
// by 900 stays 800 by 600, while 640 by 400 shrinks to 512 by 384.
TEST(FitTo4By3Test, RoundsTheWidthToStepsOf32AndTheHeightTo4By3) {
  struct Case {
    int width;
    std::optional<int> height;
    ScreenSize fitted;
  };
  const Case cases[] = {
      {1024, std::nullopt, {1024, 768}}, {800, 600, {800, 600}},    {1000, std::nullopt, {992, 744}},
      {1000, 700, {896, 672}},           {1280, 1024, {1280, 960}}, {640, 400, {512, 384}},
      {159, std::nullopt, {128, 96}},    {800, 900, {800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(FitTo4By3(c.width, c.height), c.fitted);
  }
}

// The fixture supplies a scripted display in m_display and one module through Cfg(), which is kept
// in m_cfg. Pages are driven by calling their handlers directly, and the tests then compare the
// controls with what the module holds.
class ChooserPagesTest : public display_config::test::TessalyFixture {
 protected:
  // Built with the constructor and not with Adopt, because the fixture goes on using its own
  // reference.
  ComRef<IDirect3DCfgKRO> Module() { return ComRef<IDirect3DCfgKRO>(&Cfg()); }
  // An 8-bit mode on the primary device and 8-bit rendering on its drivers.
  void OfferEightBits() {
    m_display.devices[0].modes.push_back(FakeDisplaySystem::Mode(640, 480, 8));
    // A driver with hardware colour models gets the depth in its hardware capabilities, any other
    // one in its software capabilities. The bit is added with |=, so the depths it had before
    // remain.
    for (platform::display::DriverInfo& driver : m_display.devices[0].drivers)
      (driver.hardware.colorModels != 0 ? driver.hardware : driver.software).renderDepths |= platform::display::kDepth8;
  }

  RecordingTestDisplay m_tests;
};

TEST_F(ChooserPagesTest, OnA1024x768ScreenTheDirect3DSliderHas27TicksAndPosition20For800x600) {
  CDiagD3dKRO page(Module(), kDesktop32, m_tests);
  page.OnInitDialog();
  // Positions are steps of 32 pixels from a width of 160: 0 is 160, 5 is 320 and 20 is 160 + 20 *
  // 32 = 800. By the same steps the maximum of 27 comes to 1024, the width of the desktop.
  const platform::ui::SliderState& slider = page.Controls()[kIdSizeSlider].slider;
  EXPECT_EQ(slider.firstTick, 0);
  EXPECT_EQ(slider.lastTick, 26);
  EXPECT_EQ(slider.minimum, 0);
  EXPECT_EQ(slider.maximum, 27);
  EXPECT_EQ(slider.position, 20);
  EXPECT_EQ(page.Controls()[kIdSizeText].text, "800x600");
  EXPECT_EQ(Texts(page.Controls()[kIdDeviceList]), (std::vector<std::string>{"Primary", "Second"}));
  EXPECT_TRUE(page.Controls()[kIdAccelerated].checked);
  EXPECT_FALSE(page.Controls()[kIdSoftware].checked);
  EXPECT_TRUE(page.Controls()[kIdSoftware].enabled);
  EXPECT_EQ(Texts(page.Controls()[kIdSizeList]),
            (std::vector<std::string>{"640 x 480 high color", "800 x 600 high color", "800 x 600 true color (32 bits)",
                                      "1024 x 768 true color (32 bits)"}));
  EXPECT_EQ(page.Controls()[kIdSizeList].selection, 1);
  EXPECT_TRUE(page.Controls()[kIdWindowed].enabled) << "windowed drawing fits the desktop and the driver";
  EXPECT_FALSE(page.Controls()[kIdSizeSlider].enabled) << "the module is full screen";

  // The slider is disabled in full screen, so Windowed has to be chosen before it is moved.
  page.Click(kIdWindowed);
  page.MoveSlider(kIdSizeSlider, 5);
  EXPECT_EQ(page.Controls()[kIdSizeText].text, "320x240");
  // Both values are read from the module: the page passes a change on at once, without waiting for
  // OK.
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingWidth), 320);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 1);
}

TEST_F(ChooserPagesTest, WithPalettizedRenderingListedOnA32BitDesktopNoWindowAndNoDeepModeIsOffered) {
  OfferEightBits();
  ASSERT_EQ(Cfg().hrAddROption(7, 0, 1), kOk);
  // The module is put into a window first, so that the page has something to undo: it must write
  // full screen back to the module and not just check the radio.
  ASSERT_EQ(Cfg().hrSetWindowedScreen(320, 240), kOk);
  CDiagD3dKRO page(Module(), kDesktop32, m_tests);
  page.OnInitDialog();
  EXPECT_FALSE(page.Controls()[kIdWindowed].enabled);
  EXPECT_FALSE(page.Controls()[kIdWindowed].checked);
  EXPECT_TRUE(page.Controls()[kIdFullScreen].checked);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 0) << "the module is set full screen";
  // Only the mode that OfferEightBits added is left; the high and true color modes are filtered
  // out.
  EXPECT_EQ(Texts(page.Controls()[kIdSizeList]), (std::vector<std::string>{"640 x 480 paletized"}));
}

TEST_F(ChooserPagesTest, ARequiredOptionTheDriversLackIsARedWarningThatCannotBeToggled) {
  ASSERT_EQ(Cfg().hrAddROption(9, 1, 0), kOk);
  ASSERT_EQ(Cfg().hrAddROption(3, 0, 1), kOk);
  CDiagD3dKRO page(Module(), kDesktop32, m_tests);
  page.OnInitDialog();
  // Items stand in the order in which the options were added, so 0 is the required option 9 and 1
  // the optional option 3.
  const std::vector<platform::ui::CheckItem>& items = page.Controls()[kIdOptionList].checkItems;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "HSR without ZBuffer");
  EXPECT_EQ(items[0].suffix, "      *** REQUIRED ***");
  EXPECT_EQ(items[0].look, CheckItemLook::kWarning);
  EXPECT_FALSE(items[0].enabled);
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(items[1].look, CheckItemLook::kBold);
  // The click has no effect at all: the check, the list's current item and the module's stored
  // option all stay as they were.
  page.ClickCheckItem(kIdOptionList, 0, true);
  EXPECT_FALSE(page.Controls()[kIdOptionList].checkItems[0].checked);
  EXPECT_EQ(page.Controls()[kIdOptionList].selection, -1) << "a disabled item does not even become current";
  EXPECT_EQ(OptionAt(0)->selected, 0);
  // A missing required option locks these controls, but the device list stays enabled so that
  // another device can still be picked.
  for (const int id : {kIdSoftware, kIdAccelerated, kIdWindowed, kIdFullScreen, kIdTest, kIdSizeSlider})
    EXPECT_FALSE(page.Controls()[id].enabled) << id;
  EXPECT_TRUE(page.Controls()[kIdDeviceList].enabled);
  EXPECT_TRUE(page.Controls()[kIdOptionList].enabled);
}

TEST_F(ChooserPagesTest, AnOptionalOptionsCheckIsStoredWhenItBecomesCurrentAndOnOK) {
  ASSERT_EQ(Cfg().hrAddROption(3, 0, 1), kOk);
  ASSERT_EQ(Cfg().hrAddROption(6, 0, 1), kOk);
  CDiagD3dKRO page(Module(), kDesktop32, m_tests);
  page.OnInitDialog();
  // Both options start checked. This click unchecks item 0 and makes it current, and that change
  // of the current item is what stores the 0 in the module.
  page.ClickCheckItem(kIdOptionList, 0, true);
  EXPECT_EQ(OptionAt(0)->selected, 0) << "unchecked and made current";
  // The first click only makes item 1 current; the second unchecks it. As the current item does
  // not change the second time, the module keeps the old 1 until OnOK stores the check.
  page.ClickCheckItem(kIdOptionList, 1, false);
  page.ClickCheckItem(kIdOptionList, 1, true);
  EXPECT_EQ(OptionAt(1)->selected, 1) << "the current item's check waits for OK";
  page.OnOK();
  EXPECT_EQ(OptionAt(1)->selected, 0);
}

TEST_F(ChooserPagesTest, TheDirect3DTestRunsWindowedAtThePageSizeOrFullScreenAt100x100) {
  CDiagD3dKRO page(Module(), kDesktop32, m_tests);
  page.OnInitDialog();
  page.Click(kIdTest);
  // The order matters to the user as well: the cursor is back before the window goes, and the
  // message appears only when the window is gone. The page starts in full screen, hence the 100 by
  // 100 window.
  EXPECT_EQ(m_tests.events, (std::vector<std::string>{"wait cursor", "window 100x100", "cursor restored",
                                                      "window destroyed", "message Test OK"}));
  EXPECT_EQ(m_display.record.levelWindow, 0x7E57u);
  page.Click(kIdWindowed);
  page.MoveSlider(kIdSizeSlider, 0);
  // The failure is scripted for the next such call, so it is set after the page has been arranged
  // and right before the click that should meet it.
  m_display.FailNext(Call::kSetCooperativeLevel, platform::display::kErrNoExclusiveMode);
  // Counted after the set-up steps, so that the one extra redraw below belongs to the test run
  // alone.
  const uint32_t redraws = page.Controls().Redraws();
  page.Click(kIdTest);
  // The first run left five events, 0 to 4; 5 is the second run's wait cursor and 6 its window, at
  // the slider's lowest size.
  EXPECT_EQ(m_tests.events[6], "window 160x120");
  EXPECT_EQ(m_tests.messages.back(), "Test failed :\n\nDDERR_NOEXCLUSIVEMODE");
  EXPECT_EQ(page.Controls().Redraws(), redraws + 1);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingWidth), 160) << "the test's size stays in the module";
}

// Each case arranges one obstacle over a new module and then opens the page, which works out the
// label while it is initialised. The last case arranges nothing and gets the plain, enabled Test
// button.
TEST_F(ChooserPagesTest, TheWindowedPagesTestLabelGivesTheFirstReasonThatApplies) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"Windowed not supported",
       [this] { m_display.FailNext(Call::kCreateSurface, platform::display::kErrOutOfMemory); }},
      {"Current color depth not supported",
       [this] {
         m_display.desktop.bitsPerPixel = 8;
         ASSERT_EQ(Cfg().hrAddROption(8, 0, 0), kOk);
       }},
      {"Current mode not accelerated",
       [this] {
         m_display.desktop = {1280, 1024, 32};
       }},
      {"Unadapted driver", [this] { ASSERT_EQ(Cfg().hrAddROption(9, 1, 0), kOk); }},
      {"Test", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // An earlier case may have changed the desktop, so it is put back before the module for this
    // case is made.
    m_display.desktop = {1024, 768, 32};
    // Makes the module before the case is arranged, so that a scripted failure is left for the
    // page and not used up while the module is created.
    Cfg();
    c.arrange();
    // The desktop is read after the arrangement, so the page sees the depth or size that the case
    // has set.
    CDiagWindowedKRO page(Module(), m_display.desktop, m_tests);
    page.OnInitDialog();
    EXPECT_EQ(page.Controls()[kIdTest].text, c.label);
    EXPECT_EQ(page.Controls()[kIdTest].enabled, std::string(c.label) == "Test");
    // The next Cfg() then makes a new module. Without this the options of one case, such as the
    // required option 9, would still be listed in the next.
    ASSERT_EQ(m_cfg->hrDestroyD3dObject(), kOk);
    m_cfg.Reset();
  }
}

TEST_F(ChooserPagesTest, TheWindowedTestUses200x200AndTheFullScreenPageListsModesCompactly) {
  CDiagWindowedKRO windowed(Module(), kDesktop32, m_tests);
  windowed.OnInitDialog();
  EXPECT_EQ(Texts(windowed.Controls()[kIdDriverList]), (std::vector<std::string>{"Software", "Hardware"}));
  EXPECT_EQ(windowed.Controls()[kIdDriverList].selection, 1);
  windowed.Click(kIdTest);
  EXPECT_EQ(m_tests.events[1], "window 200x200");
  EXPECT_EQ(m_tests.messages.back(), "Test OK");
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingWidth), 200);

  // This page works on the same module as the windowed one above, in the same test.
  CDiagFullScreenKRO full(Module(), kDesktop32, m_tests);
  full.OnInitDialog();
  EXPECT_EQ(Texts(full.Controls()[kIdModeList]),
            (std::vector<std::string>{"640x480 16", "800x600 16", "800x600 32", "1024x768 32"}));
  // Changing the device rebuilds both lists. The second device has one driver and no 800x600 16
  // mode, so index 2, picked below, now means 1024x768 32.
  full.SelectItem(kIdDeviceList, 1);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrDDrawDevice), 1);
  EXPECT_EQ(Texts(full.Controls()[kIdDriverList]), (std::vector<std::string>{"Software"}));
  EXPECT_EQ(Texts(full.Controls()[kIdModeList]), (std::vector<std::string>{"640x480 16", "800x600 32", "1024x768 32"}));
  full.SelectItem(kIdModeList, 2);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrDDrawMode), 2);
  // The option is added behind the page's back. Selecting a driver, even the only one, makes the
  // page look again and change the label.
  ASSERT_EQ(Cfg().hrAddROption(9, 1, 0), kOk);
  full.SelectItem(kIdDriverList, 0);
  EXPECT_EQ(full.Controls()[kIdTest].text, "Unadapted driver");
  EXPECT_FALSE(full.Controls()[kIdTest].enabled);
}

TEST(ScreenPagesTest, MovingTheGlideSliderToPosition3Sets400x300Windowed) {
  RecordingTestDisplay tests;
  // The plain pointer is kept so that the test can set and read the double's fields; the ComRef
  // below is what holds the object.
  GlideCfgDouble* glide = new GlideCfgDouble;
  const ComRef<IGlideCfgKRO> module(glide);
  glide->fullScreen = false;
  glide->width = 640;
  glide->height = 480;
  CDiagGlideKRO page(module, kDesktop16, tests);
  page.OnInitDialog();
  // Unlike on the Direct3D page, positions here match entries of the size list: position 3 is
  // entry 3, 400 by 300, and not a number of steps of 32.
  EXPECT_EQ(page.Controls()[kIdSizeSlider].slider.position, 9);
  EXPECT_EQ(page.Controls()[kIdSizeSlider].slider.maximum, 15);
  EXPECT_TRUE(page.Controls()[kIdWindowed].checked);
  EXPECT_EQ(page.Controls()[kIdSizeList].items[3].text, "400 x 300 high color");
  page.MoveSlider(kIdSizeSlider, 3);
  EXPECT_EQ(glide->width, 400);
  EXPECT_EQ(glide->height, 300);
  EXPECT_FALSE(glide->fullScreen);
  EXPECT_EQ(page.Controls()[kIdSizeText].text, "400x300");
  // Going to full screen keeps the size, so the list now selects the entry that the slider had
  // reached.
  page.Click(kIdFullScreen);
  EXPECT_TRUE(glide->fullScreen);
  EXPECT_EQ(page.Controls()[kIdSizeList].selection, 3);
  glide->activates = false;
  page.Click(kIdTest);
  // The window has the page's size even in full screen, where the Direct3D page uses 100 by 100.
  EXPECT_EQ(tests.events[1], "window 400x300");
  EXPECT_EQ(tests.messages.back(), "Test failed");
  // The module is given the window before it is activated, and it is deactivated even though the
  // activation failed.
  EXPECT_EQ(glide->steps, (std::vector<std::string>{"window", "activate", "deactivate"}));
}

TEST(ScreenPagesTest, OnA32BitDesktopTheOpenGLPageForcesFullScreenWithBothRadiosDisabled) {
  RecordingTestDisplay tests;
  const ComRef<IOpenGLCfg> module = NewLumora();
  CDiagOpenGLKRO page(module, kDesktop32, tests);
  page.OnInitDialog();
  // Starts at -1, so the 0 expected below can only have been written by the module.
  int32_t windowed = -1;
  ASSERT_EQ(module->boCurrScreenWindowed(&windowed), kOk);
  EXPECT_EQ(windowed, 0);
  // Neither radio is checked although the module is in full screen: on this desktop the page
  // offers no choice between the two.
  for (const int id : {kIdWindowed, kIdFullScreen}) {
    EXPECT_FALSE(page.Controls()[id].enabled) << id;
    EXPECT_FALSE(page.Controls()[id].checked) << id;
  }
  EXPECT_TRUE(page.Controls()[kIdSizeList].enabled);
  EXPECT_EQ(page.Controls()[kIdSizeList].selection, 3) << "800 x 600";
  page.SelectItem(kIdSizeList, 4);
  int32_t width = 0;
  ASSERT_EQ(module->dwGetDrawingWidth(&width), kOk);
  EXPECT_EQ(width, 1024);
  page.Click(kIdTest);
  EXPECT_EQ(tests.messages.back(), "Test OK");

  // A second page is opened over the same module, now windowed and on a 16-bit desktop. It must
  // keep the window and enable the slider.
  ASSERT_EQ(module->hrSetWindowedScreen(640, 480), kOk);
  CDiagOpenGLKRO onSixteen(module, kDesktop16, tests);
  onSixteen.OnInitDialog();
  EXPECT_TRUE(onSixteen.Controls()[kIdWindowed].enabled);
  EXPECT_TRUE(onSixteen.Controls()[kIdWindowed].checked);
  EXPECT_FALSE(onSixteen.Controls()[kIdFullScreen].enabled) << "never left enabled";
  EXPECT_TRUE(onSixteen.Controls()[kIdSizeSlider].enabled);
}

// This uses the real module and not the double, so the failure is the module's own.
TEST(ScreenPagesTest, TheGlideTestWithoutABoardFails) {
  RecordingTestDisplay tests;
  CDiagGlideKRO page(NewVoxine(), kDesktop16, tests);
  page.OnInitDialog();
  EXPECT_FALSE(page.Controls()[kIdWindowed].enabled) << "the Glide module never draws in a window";
  page.Click(kIdTest);
  EXPECT_EQ(tests.messages, (std::vector<std::string>{"Test failed"}));
}

TEST(ChooserSheetTest, TheModesPageSwitchesThePagesTheSheetShows) {
  RecordingTestDisplay tests;
  GlideCfgDouble* glide = new GlideCfgDouble;
  // The Direct3D module is left empty, which is why its bit is absent from Available() and its
  // radio is disabled.
  ChooserModules modules;
  modules.glide = ComRef<IGlideCfgKRO>(glide);
  modules.openGL = NewLumora();
  CDiagModeprobeKRO sheet(kInterfaceGlide, modules, "Configuration", kDesktop32, tests);
  EXPECT_EQ(sheet.Available(), kInterfaceGlide | kInterfaceOpenGL);
  // Pages() is asked anew on each call, since a click on the Modes page changes what it returns.
  auto titles = [&] {
    std::vector<std::string> found;
    for (platform::ui::PropertyPage* page : sheet.Pages()) found.emplace_back(page->Template().title);
    return found;
  };
  EXPECT_EQ(titles(), (std::vector<std::string>{"Modes", "Gfx - Glide"}));
  CDiagApiKRO& modes = sheet.ModesPage();
  // There is no view here to initialise the page, so the test does it before it reads or clicks
  // the radios.
  modes.OnInitDialog();
  EXPECT_TRUE(modes.Controls()[kIdGlide].checked);
  EXPECT_FALSE(modes.Controls()[kIdDirect3D].enabled);
  modes.Click(kIdDirect3D);
  EXPECT_EQ(sheet.Chosen(), kInterfaceGlide) << "a disabled radio";
  // Choosing the interface that is already chosen must leave the pages as they are.
  modes.Click(kIdGlide);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Modes", "Gfx - Glide"}));
  modes.Click(kIdOpenGL);
  EXPECT_EQ(sheet.Chosen(), kInterfaceOpenGL);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Modes", "Gfx - OpenGL"}));
  EXPECT_FALSE(modes.Controls()[kIdGlide].checked);
}

TEST(ChooserSheetTest, AGlideModuleWhoseBoardCheckFailsLosesItsPageAndBit) {
  RecordingTestDisplay tests;
  GlideCfgDouble* glide = new GlideCfgDouble;
  // Set before the sheet is built, as the board check has already taken effect when the sheet is
  // queried right after construction.
  glide->boardOk = false;
  ChooserModules modules;
  modules.glide = ComRef<IGlideCfgKRO>(glide);
  CDiagModeprobeKRO sheet(kInterfaceGlide, modules, "Configuration", kDesktop32, tests);
  EXPECT_EQ(sheet.Available(), 0);
  // Glide was asked for, but with no other module to fall back on the choice becomes 0 and just
  // the Modes page remains.
  EXPECT_EQ(sheet.Chosen(), 0);
  EXPECT_EQ(sheet.GlidePage(), nullptr);
  EXPECT_EQ(sheet.Pages().size(), 1u);
}

}  // namespace
