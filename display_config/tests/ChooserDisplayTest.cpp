// The chooser's sheet on a real X display (the display_config_sheet test runs it on a virtual one)
// over the Direct3D, Glide and OpenGL modules created by class id from the built libraries: the
// pages it opens on and switches to, and the Test buttons with real test windows. Screenshots go
// to QUARNEL_TEST_OUTPUT (or the working folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "display_config/modeprobe/CDiagModeprobeKRO.h"
#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/modeprobe/SystemTestDisplay.h"
#include "display_config/tessaly/Direct3DCfgKRO.h"
#include "display_config/tests/ModuleFixture.h"
#include "display_config/tests/RecordingTestDisplay.h"
#include "platform/com/InprocLoader.h"
#include "platform/display/DisplaySystem.h"
#include "platform/ui/DialogDisplay.h"
#include "platform/ui/PropertySheetView.h"

namespace {

using namespace display_config;
using platform::com::ComRef;
using platform::com::kOk;
namespace stdfs = std::filesystem;

// The folder is made on each call, parents included, so a caller can open a file in it at once;
// one that exists already is left as it is.
stdfs::path OutputFolder() {
  const char* folder = std::getenv("QUARNEL_TEST_OUTPUT");
  const stdfs::path dir = folder != nullptr ? stdfs::path(folder) : stdfs::current_path();
  stdfs::create_directories(dir);
  return dir;
}

// Writes a view's capture as a binary PPM.
void SaveCapture(const platform::FrameImage& image, const std::string& name) {
  std::ofstream out(OutputFolder() / (name + ".ppm"), std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  // Pixels are four bytes in memory but three in the file, so the alpha byte is dropped: at i = 4
  // the bytes 4, 5 and 6 are written and 7 is skipped.
  for (size_t i = 0; i < image.rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&image.rgba[i]), 3);
}

// The whole screen as a PNG, taken by the X tools; false when they are missing.
bool SaveScreen(const std::string& name) {
  const std::string command =
      "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + (OutputFolder() / (name + ".png")).string() + "'";
  // A pipeline's status is that of its last command, pnmtopng. Both callers ignore the result, so
  // a machine without the X tools loses the pictures but fails no test.
  return std::system(command.c_str()) == 0;
}

// Whether the picture has a pixel of exactly that colour.
bool HasPixel(const platform::FrameImage& image, uint8_t red, uint8_t green, uint8_t blue) {
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    if (image.rgba[i] == red && image.rgba[i + 1] == green && image.rgba[i + 2] == blue) return true;
  return false;
}

// Widgets and texts make a picture of more than one flat colour.
bool Drawn(const platform::FrameImage& image) {
  // The loop starts at the second pixel, so an empty or one-pixel picture counts as not drawn.
  for (size_t i = 4; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != image.rgba[0]) return true;
  return false;
}

// Every test starts with a module from each of the three libraries whose inner object has been
// created already, and with a recorder that keeps the events and messages of the Test buttons.
class ChooserDisplayTest : public display_config::test::ModuleFixture {
 protected:
  void SetUp() override {
    // Skipping returns from here and the test body is not run, so nothing below needs to check for
    // a display again.
    if (std::getenv("DISPLAY") == nullptr || !platform::ui::OpenDialogDisplay())
      GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
    // The libraries are registered before the first Create, which asks the loader for objects by
    // class id alone.
    for (const stdfs::path& library : {display_config::test::kTessalyLibrary, display_config::test::kVoxineLibrary,
                                       display_config::test::kLumoraLibrary})
      ASSERT_EQ(m_loader.RegisterServer(stdfs::absolute(library)), kOk) << library;
    m_modules.single = Create<IDirect3DCfgKRO>(kClsidDirect3DCfgKRO);
    m_modules.glide = Create<IGlideCfgKRO>(kClsidVoxine);
    m_modules.openGL = Create<IOpenGLCfg>(kClsidOpenGLCfg);
    // Create only records a failure and carries on, so this is the check that keeps the calls
    // below from going through an empty reference.
    ASSERT_TRUE(m_modules.single && m_modules.glide && m_modules.openGL);
    ASSERT_EQ(m_modules.single->hrCreateD3dObject(), kOk);
    ASSERT_EQ(m_modules.glide->hrCreateGlideObject(), kOk);
    ASSERT_EQ(m_modules.openGL->hrCreateOpenGLObject(), kOk);
    // These options are optional (second argument 0) and take the list indexes 0 to 2, so an
    // option that a test adds afterwards is found at index 3.
    for (const int32_t number : {2, 3, 4}) ASSERT_EQ(m_modules.single->hrAddROption(number, 0, 1), kOk);
    // The client size goes into the picture's name, so test windows of different sizes do not
    // overwrite each other: 800 by 600 is saved as TestWindow800x600.png.
    m_tests.onWindow = [](const platform::display::PlainWindow& window) {
      EXPECT_EQ(window.Title(), "Test");
      int width = 0;
      int height = 0;
      window.ClientSize(&width, &height);
      SaveScreen("TestWindow" + std::to_string(width) + "x" + std::to_string(height));
    };
  }

  // The reference that CreateInstance hands out is adopted, so the returned ComRef owns it. The
  // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
  // value.
  template <typename Interface>
  ComRef<Interface> Create(const platform::Guid& clsid) {
    void* object = nullptr;
    EXPECT_EQ(m_loader.CreateInstance(clsid, nullptr, Interface::kIid, &object), kOk);
    return ComRef<Interface>::Adopt(object);
  }

  // Declared before the modules, so it is destroyed after them: the references into the libraries
  // are released while the loader still exists.
  platform::com::InprocLoader m_loader;
  ChooserModules m_modules;
  display_config::test::RecordingTestDisplay m_tests{true};
};

// One sheet is taken through all three interfaces. The recorder is not cleared in between, so only
// the first Test click can compare the whole message list; the later ones look at the last
// message.
TEST_F(ChooserDisplayTest, TheSheetOpensOnModesSwitchesPagesAndRunsEachTest) {
  CDiagModeprobeKRO sheet(kInterfaceDirect3D, m_modules, "Configuration", platform::display::SystemDisplay().Desktop(),
                          m_tests);
  platform::ui::PropertySheetView view(sheet);
  view.Show();
  EXPECT_EQ(view.PageTitles(), (std::vector<std::string>{"Modes", "Gfx - Direct 3D"}));
  EXPECT_EQ(view.CurrentPage(), 0u);
  EXPECT_TRUE(sheet.ModesPage().Controls()[kIdDirect3D].checked);
  platform::FrameImage image = view.Capture();
  ASSERT_GT(image.width, 0);
  EXPECT_TRUE(Drawn(image));
  SaveCapture(image, "ChooserModes");

  // Choosing an interface replaces the second page while Modes stays the current one, so the new
  // page still has to be selected before its controls are used.
  view.Click(kIdOpenGL);
  EXPECT_EQ(view.PageTitles(), (std::vector<std::string>{"Modes", "Gfx - OpenGL"}));
  EXPECT_EQ(view.CurrentPage(), 0u);
  SaveCapture(view.Capture(), "ChooserModesOpenGL");
  view.SelectPage(1);
  SaveCapture(view.Capture(), "ChooserOpenGLPage");
  view.Click(kIdTest);
  EXPECT_EQ(m_tests.messages, (std::vector<std::string>{"Test OK"}));
  EXPECT_NE(std::find(m_tests.events.begin(), m_tests.events.end(), "window 800x600"), m_tests.events.end());

  // The interface radios are on the Modes page, hence the return to page 0 before each new choice.
  view.SelectPage(0);
  view.Click(kIdGlide);
  EXPECT_EQ(view.PageTitles(), (std::vector<std::string>{"Modes", "Gfx - Glide"}));
  view.SelectPage(1);
  view.Click(kIdTest);
  EXPECT_EQ(m_tests.messages.back(), "Test failed");

  view.SelectPage(0);
  view.Click(kIdDirect3D);
  view.SelectPage(1);
  SaveCapture(view.Capture(), "ChooserDirect3DPage");
  // An ASSERT, since the slider and test steps below make sense only when windowed drawing is
  // offered.
  ASSERT_TRUE(sheet.Direct3DPage()->Controls()[kIdWindowed].enabled) << "Mesa draws 3-D in a window";
  view.Click(kIdWindowed);
  view.MoveSlider(kIdSizeSlider, 5);
  EXPECT_EQ(sheet.Direct3DPage()->Controls()[kIdSizeText].text, "320x240");
  // Set only now, so the OpenGL and Glide tests above leave no such picture.
  m_tests.beforeDestroy = [](const platform::display::PlainWindow&) { SaveScreen("Direct3DTestWindow"); };
  view.Click(kIdTest);
  // Read before the check so that a failure prints the module's own error text.
  const char* error = nullptr;
  ASSERT_EQ(m_modules.single->lpszGetLastError(&error), kOk);
  EXPECT_EQ(m_tests.messages.back(), "Test OK") << error;
  EXPECT_NE(std::find(m_tests.events.begin(), m_tests.events.end(), "window 320x240"), m_tests.events.end());

  view.PressCancel();
  EXPECT_EQ(view.Result(), platform::ui::DialogResult::Cancel);
}

TEST_F(ChooserDisplayTest, ARequiredOptionTheDriverLacksIsDrawnOnRed) {
  ASSERT_EQ(m_modules.single->hrAddROption(9, 1, 0), kOk);
  CDiagModeprobeKRO sheet(kInterfaceDirect3D, m_modules, "Configuration", platform::display::SystemDisplay().Desktop(),
                          m_tests);
  platform::ui::PropertySheetView view(sheet);
  view.Show();
  // The Modes page has no pure red, so the red found after the switch comes from the Direct3D page
  // and its missing option.
  EXPECT_FALSE(HasPixel(view.Capture(), 255, 0, 0));
  view.SelectPage(1);
  const platform::FrameImage image = view.Capture();
  SaveCapture(image, "ChooserRequiredOption");
  EXPECT_TRUE(HasPixel(image, 255, 0, 0));
  EXPECT_FALSE(sheet.Direct3DPage()->Controls()[kIdTest].enabled);
  // Index 3 is the required option, after the three from SetUp. A click on its check box must
  // leave it unchecked.
  view.ClickCheckItem(kIdOptionList, 3, true);
  EXPECT_FALSE(sheet.Direct3DPage()->Controls()[kIdOptionList].checkItems[3].checked);
  view.PressOk();
  EXPECT_EQ(view.Result(), platform::ui::DialogResult::Ok);
}

TEST_F(ChooserDisplayTest, TheSystemsTestWindowIsAPlainWindowTheDisplayLayerKnowsUntilItGoes) {
  SystemTestDisplay display;
  // The calls follow the order the pages use: wait cursor, window, cursor restored, window
  // destroyed.
  display.SetWaitCursor();
  const platform::display::WindowHandle window = display.CreateTestWindow(200, 150);
  ASSERT_NE(window, platform::display::kNoWindow);
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_EQ(platform::display::SystemDisplay().ClientSize(window, &width, &height), kOk);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 150);
  display.RestoreCursor();
  display.DestroyTestWindow();
  // The handle was kept in a local, so it can still be asked about after the window has gone and
  // must now be unknown.
  EXPECT_EQ(platform::display::SystemDisplay().ClientSize(window, &width, &height), platform::display::kErrNoWindow);
}

}  // namespace
