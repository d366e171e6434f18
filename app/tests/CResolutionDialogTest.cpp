// Resolution dialog: the modes offered per screen, the exact bytes OK writes, the texts by
// language, and (under an X display) its toolkit view with a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/CResolutionDialog.h"
#include "platform/fs/Fs.h"
#include "platform/ui/ChoiceDialogView.h"
#include "platform/ui/DialogDisplay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::ui::DialogResult;

// A file that can't be read comes back as "<missing>", so a comparison with the expected text
// fails with a readable message instead of dereferencing an empty result.
std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = platform::fs::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Expected file content for a client size. The lines end in CRLF and the comparison is byte for
// byte, so key order and the final line break count too.
std::string Config(int width, int height) {
  return "FullScreen=0\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) +
         "\r\nColorDepth=16\r\n";
}

// One screen and what it should yield. labels and clientSizes run in parallel: entry i shows the
// nominal window size, and clientSizes[i] is that size less the frame and caption.
struct ModeCase {
  // Becomes the suffix of the generated test name, so it must be unique and made of letters and
  // digits.
  const char* name;
  ScreenMetrics metrics;
  std::vector<std::string> labels;
  std::vector<std::pair<int, int>> clientSizes;
};

class ResolutionModesTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ResolutionModesTest, OffersTheModesThatFitTheScreen) {
  const ModeCase& c = GetParam();
  CResolutionDialog dialog("ANGLAIS");
  // The return value tells whether there is anything to choose; an empty list gives false.
  EXPECT_EQ(dialog.OnInitDialog(c.metrics), !c.labels.empty());
  EXPECT_EQ(dialog.Entries(), c.labels);
  std::vector<std::pair<int, int>> sizes;
  // Copied into pairs so that the whole list compares with == and gtest can print both sides on a
  // mismatch.
  for (const ResolutionMode& mode : dialog.Modes()) sizes.emplace_back(mode.width, mode.height);
  EXPECT_EQ(sizes, c.clientSizes);
  // The second entry is preselected when there is one; with a single entry or none the index is 0.
  EXPECT_EQ(dialog.Selection(), c.labels.size() > 1 ? 1 : 0);
  EXPECT_EQ(dialog.Width(), 800) << "selecting on open changes no field";
  EXPECT_EQ(dialog.Height(), 600);
}

// The client size is the nominal size less two frames across, and less two frames and the caption
// down: 640x480 with 4 and 19 gives 640-8=632 by 480-27=453. A mode is offered only if its client
// size is strictly smaller than the screen both ways. So a 632 wide screen gets nothing, and
// without decorations 1024x768 is missing on a 1024x768 screen. Height alone can end the list: 573
// does not fit in 500.
INSTANTIATE_TEST_SUITE_P(
    Screens, ResolutionModesTest,
    testing::Values(ModeCase{"Screen1024x768",
                             {1024, 768, 4, 19},
                             {"640x480", "800x600", "1024x768"},
                             {{632, 453}, {792, 573}, {1016, 741}}},
                    ModeCase{"Screen1280x1024",
                             {1280, 1024, 4, 19},
                             {"640x480", "800x600", "1024x768", "1280x1024"},
                             {{632, 453}, {792, 573}, {1016, 741}, {1272, 997}}},
                    ModeCase{"Screen1920x1200AtMostFour",
                             {1920, 1200, 4, 19},
                             {"640x480", "800x600", "1024x768", "1280x1024"},
                             {{632, 453}, {792, 573}, {1016, 741}, {1272, 997}}},
                    ModeCase{"Screen800x600", {800, 600, 4, 19}, {"640x480", "800x600"}, {{632, 453}, {792, 573}}},
                    ModeCase{"Screen640x480", {640, 480, 4, 19}, {"640x480"}, {{632, 453}}},
                    ModeCase{"WideButLowStopsAtHeight", {1600, 500, 4, 19}, {"640x480"}, {{632, 453}}},
                    ModeCase{"TooNarrowIsEmpty", {632, 1024, 4, 19}, {}, {}},
                    ModeCase{"TooLowIsEmpty", {1024, 453, 4, 19}, {}, {}},
                    ModeCase{"NoDecorations", {1024, 768, 0, 0}, {"640x480", "800x600"}, {{640, 480}, {800, 600}}}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

class ResolutionDialogFileTest : public testing::Test {
 protected:
  test_support::TempFolder m_folder;
  // Initialised from m_folder, which therefore has to be declared first.
  std::filesystem::path m_file = m_folder / "OpenCfg.txt";
};

TEST_F(ResolutionDialogFileTest, OkWithoutChoosingWritesTheDefaultMode) {
  CResolutionDialog dialog("ANGLAIS", m_file);
  dialog.OnInitDialog({1024, 768, 4, 19});
  // The highlighted entry is 800x600, whose client size would be 792x573, but no selection change
  // was reported, so the initial 800x600 is what gets written.
  dialog.OnOK();
  EXPECT_EQ(ReadText(m_file), "FullScreen=0\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n");
}

TEST_F(ResolutionDialogFileTest, OkAfterChoosingWritesTheEntrysClientSize) {
  CResolutionDialog dialog("FRANCAIS", m_file);
  dialog.OnInitDialog({1024, 768, 4, 19});
  // Index 2 is 1024x768 on this screen, hence 1016x741 in the file. The bad index that follows
  // must leave this choice in place.
  dialog.OnSelChange(2);
  dialog.OnSelChange(7);  // not an entry: ignored
  dialog.OnOK();
  EXPECT_EQ(ReadText(m_file), Config(1016, 741));
  dialog.OnSelChange(1);
  dialog.OnOK();
  EXPECT_EQ(ReadText(m_file), Config(792, 573)) << "a second OK replaces the file whole";
}

TEST_F(ResolutionDialogFileTest, AnUnwritableFileIsReportedAndLeavesNothing) {
  // The parent folder is never created, so opening the file for writing fails.
  const std::filesystem::path file = m_folder / "missing-folder" / "OpenCfg.txt";
  CResolutionDialog dialog("ANGLAIS", file);
  // Has to exist before the write, or the message would not be captured.
  test_support::LogCapture log;
  EXPECT_FALSE(dialog.WriteConfiguration());
  EXPECT_NE(log.Text().find("cannot write"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ResolutionDialogFileTest, WithoutADisplayOkIsTakenWithTheDefaults) {
  ::setenv("QUARNEL_VIDEO", "offscreen", 1);
  CResolutionDialog dialog("ANGLAIS", m_file);
  // No OnInitDialog or OnOK call here: DoModal itself must get as far as writing the file.
  EXPECT_EQ(dialog.DoModal(), DialogResult::Ok);
  EXPECT_EQ(ReadText(m_file), Config(800, 600));
}

TEST(ResolutionDialogTextsTest, FrenchOnlyForFrancais) {
  struct Case {
    const char* language;
    bool french;
  };
  // The match is exact and case-sensitive; lower case and an empty language both fall back to
  // English.
  for (const Case& c : {Case{"FRANCAIS", true}, Case{"ANGLAIS", false}, Case{"francais", false}, Case{"", false}}) {
    SCOPED_TRACE(c.language);
    const CResolutionDialog dialog(c.language);
    const platform::ui::ChoiceDialogTexts texts = dialog.Texts();
    EXPECT_EQ(texts.title, "Resolution");
    EXPECT_EQ(texts.ok, "OK");
    EXPECT_EQ(texts.group, c.french ? "Choix de la resolution du jeux" : "Select game resolution");
    EXPECT_EQ(texts.cancel, c.french ? "Annuler" : "Cancel");
    EXPECT_EQ(dialog.RefusalText(), c.french
                                        ? "Impossible de jouer sans definir une configuration 3D"
                                        : "sorry, you won't see anything without a valid 3D display configuration");
  }
}

// The toolkit view on a real X display (the app_dialog_view test runs these under xvfb-run).
class ResolutionDialogViewTest : public ResolutionDialogFileTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests may dereference m_screen
    // unchecked.
    m_screen = platform::ui::OpenDialogDisplay();
    if (!m_screen) GTEST_SKIP() << "no X display for dialogs (run under xvfb-run without QUARNEL_VIDEO)";
  }
  std::optional<platform::ui::ScreenSize> m_screen;
};

// Writes the image as a binary PPM into QUARNEL_TEST_OUTPUT (or the working folder).
void SaveScreenshot(const platform::FrameImage& image, const std::string& name) {
  const char* folder = std::getenv("QUARNEL_TEST_OUTPUT");
  const std::filesystem::path dir = folder != nullptr ? folder : ".";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  // P6 holds three bytes per pixel, so each step of four writes red, green and blue and drops
  // alpha.
  for (size_t i = 0; i < image.rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&image.rgba[i]), 3);
}

TEST_F(ResolutionDialogViewTest, AppearsAndOkWritesTheChosenEntry) {
  CResolutionDialog dialog("ANGLAIS", m_file);
  ASSERT_TRUE(dialog.OnInitDialog({1024, 768, 4, 19}));
  platform::ui::ChoiceDialogView view(dialog);
  view.Show();
  const platform::FrameImage image = view.Capture();
  ASSERT_GT(image.width, 0);
  // Four bytes per pixel, with no row padding; SaveScreenshot and the loop below step through the
  // buffer on that basis.
  ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width) * image.height * 4);
  SaveScreenshot(image, "ResolutionDialog.ppm");
  bool drawn = false;  // widgets and texts make the picture more than one flat colour
  // Compares the first channel of each pixel with that of the first pixel and stops at the first
  // difference.
  for (size_t i = 4; i < image.rgba.size() && !drawn; i += 4) drawn = image.rgba[i] != image.rgba[0];
  EXPECT_TRUE(drawn);

  view.ChooseEntry(2);
  view.PressOk();
  EXPECT_EQ(view.Result(), DialogResult::Ok);
  // Also keeps the test from blocking: RunModal returns the stored result instead of waiting for
  // input.
  EXPECT_EQ(view.RunModal(), DialogResult::Ok) << "an ended dialog does not open again";
  EXPECT_EQ(ReadText(m_file), Config(1016, 741));
}

TEST_F(ResolutionDialogViewTest, CancelWritesNothing) {
  CResolutionDialog dialog("FRANCAIS", m_file);
  // Uses the real screen size, so the entries vary with the display; nothing checked below depends
  // on them.
  dialog.OnInitDialog(
      {m_screen->width, m_screen->height, CResolutionDialog::kFrameThickness, CResolutionDialog::kCaptionHeight});
  platform::ui::ChoiceDialogView view(dialog);
  view.Show();
  SaveScreenshot(view.Capture(), "ResolutionDialogFrench.ppm");
  view.PressCancel();
  EXPECT_EQ(view.RunModal(), DialogResult::Cancel);
  // m_folder starts without this file, so its absence shows that cancelling never reached the
  // write.
  EXPECT_FALSE(std::filesystem::exists(m_file));
}

}  // namespace
