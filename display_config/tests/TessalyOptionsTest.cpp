// Tests of the Direct3D module's render options and its record file over a scripted display layer.
#include <gtest/gtest.h>

#include "display_config/tests/TessalyFixture.h"

namespace {

using namespace display_config;
using display_config::test::FakeDisplaySystem;
using platform::com::kFalse;
using platform::com::kOk;

// These tests work on one object behind two interfaces: options, selections and saves go through
// IDirect3DCfgKRO, record loads through IDirect3DUseKRO taken from the same object with As. The
// first Cfg() call creates the object, so a test that needs a different display changes m_display
// before it. Records are read from and written to the test's own working folder, and a saved file
// is compared as whole text, line ends included.
class TessalyOptionsTest : public display_config::test::TessalyFixture {};

// The six screen and driver lines a save puts before the option count. It serves as expected
// output for an untouched configuration and as the valid start of the input records below, so a
// change here affects both uses.
constexpr char kHeader[] =
    "DDrawDevice=0\r\nFullScreen=1\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\nD3dDriver=1\r\n";

TEST_F(TessalyOptionsTest, TwelveOptionsAreListedAtMostAndNumbersAbove11AreIgnored) {
  // Numbers 0 to 11 fill the list and the thirteenth call passes 12 % 12 = 0 again. Duplicates are
  // allowed, so it is the limit of twelve that stops it, and the call still answers kOk.
  for (int32_t number = 0; number < 13; ++number) ASSERT_EQ(Cfg().hrAddROption(number % 12, 0, 1), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetNbRenderOptions), 12);
  // Destroying and creating again empties the list, so the count of 0 below shows that numbers 12
  // and -1 added nothing.
  ASSERT_EQ(Cfg().hrDestroyD3dObject(), kOk);
  ASSERT_EQ(Cfg().hrCreateD3dObject(), kOk);
  ASSERT_EQ(Cfg().hrAddROption(12, 1, 1), kOk);
  ASSERT_EQ(Cfg().hrAddROption(-1, 1, 1), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetNbRenderOptions), 0);
  EXPECT_EQ(OptionAt(12), nullptr);
  const RenderOption* last = OptionAt(11);
  ASSERT_NE(last, nullptr) << "a record address even with none listed";
  EXPECT_EQ(last->name, nullptr);
}

TEST_F(TessalyOptionsTest, ADuplicateIsListedAndWrittenTwiceAndFoundFirstByNumber) {
  // The arguments are number, required, selected, while the file writes selected before required:
  // (2, 1, 0) becomes N_Y and (2, 0, 1) becomes Y_N.
  ASSERT_EQ(Cfg().hrAddROption(2, 1, 0), kOk);
  ASSERT_EQ(Cfg().hrAddROption(2, 0, 1), kOk);
  RenderOption* found = nullptr;
  ASSERT_EQ(Cfg().lproGetPtrROptionByNumber(2, &found), kOk);
  EXPECT_EQ(found, OptionAt(0));
  EXPECT_STREQ(found->name, "ZBuffering");
  EXPECT_EQ(found->supported, 1);
  // Number 5 is valid but not listed: the call succeeds and overwrites the pointer with null, so a
  // caller must test the pointer and not the result.
  ASSERT_EQ(Cfg().lproGetPtrROptionByNumber(5, &found), kOk);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(Saved(), std::string(kHeader) + "NbRenderOptions=2\r\nZBuffering=N_Y\r\nZBuffering=Y_N\r\n");
}

TEST_F(TessalyOptionsTest, AnOptionNameInAnotherCaseLoadsAndIsWrittenBackInTheTablesSpelling) {
  WriteWork("D3DCfg.txt",
            "DDrawDevice=0\nFullScreen=1\nWidth=800\nHeight=600\nColorDepth=16\nD3dDriver=1\n"
            "NbRenderOptions=1\nzbuffering=Y_N\n");
  Cfg();
  const auto use = m_cfg.As<IDirect3DUseKRO>();
  ASSERT_EQ(use->hrLoadConfigFromFile("D3DCfg.txt"), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boConfigLoaded), 1);
  EXPECT_EQ(Saved("Out.txt"), std::string(kHeader) + "NbRenderOptions=1\r\nZBuffering=Y_N\r\n");
}

TEST_F(TessalyOptionsTest, SupportedFlagsFollowTheCurrentDriver) {
  // Only driver 0 loses its Z buffer and gains the other capability. Driver 1 is current after
  // creation, so both flags first show the opposite of what driver 0 would give.
  m_display.devices[0].drivers[0].software.zBufferDepths = 0;
  m_display.devices[0].drivers[0].software.rasterCaps |= platform::display::kRasterZBufferlessHsr;
  ASSERT_EQ(Cfg().hrAddROption(2, 1, 1), kOk);
  ASSERT_EQ(Cfg().hrAddROption(9, 0, 1), kOk);
  EXPECT_EQ(OptionAt(0)->supported, 1);
  EXPECT_EQ(OptionAt(1)->supported, 0);
  // Options already listed get their supported flags worked out again when the driver changes;
  // nothing is added anew.
  ASSERT_EQ(Cfg().hrSetCurrD3dDriver(0), kOk);
  EXPECT_EQ(OptionAt(0)->supported, 0);
  EXPECT_EQ(OptionAt(1)->supported, 1);
  auto use = m_cfg.As<IDirect3DUseKRO>();
  int32_t supported = -1;
  ASSERT_EQ(use->boRenderOptionSupported(9, &supported), kOk);
  EXPECT_EQ(supported, 1);
  // Option 1 was never added, yet the call answers kOk and overwrites the 1 left from option 9.
  ASSERT_EQ(use->boRenderOptionSupported(1, &supported), kOk);
  EXPECT_EQ(supported, 0) << "the mono model, listed or not";
  ASSERT_EQ(Cfg().hrSetCurrDDrawDevice(1), kOk);
  EXPECT_EQ(OptionAt(0)->supported, 1) << "the second device's software driver has a Z buffer";
  EXPECT_EQ(OptionAt(1)->supported, 0);
}

TEST_F(TessalyOptionsTest, RecordsThatCannotBeAppliedWholeFailAndClearTheLoadedFlag) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Each text follows the valid kHeader, so the failure can only come from the option part.
  const Case cases[] = {
      {"an option count above 12", "NbRenderOptions=20\nGouraud=Y_N\n"},
      {"a negative option count", "NbRenderOptions=-1\n"},
      {"an option not in the table", "NbRenderOptions=1\nShadows=Y_N\n"},
      {"an option line without =", "NbRenderOptions=1\nGouraud\n"},
      {"a missing option line", "NbRenderOptions=2\nGouraud=Y_N\n"},
  };
  Cfg();
  const auto use = m_cfg.As<IDirect3DUseKRO>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWork("D3DCfg.txt", std::string(kHeader) + c.text);
    EXPECT_EQ(use->hrLoadConfigFromFile("D3DCfg.txt"), kFalse);
    EXPECT_EQ(Get(&IDirect3DCfgKRO::boConfigLoaded), 0);
    // One object takes all five loads, so options must not pile up from one failed load to the
    // next. One may remain, such as the Gouraud line read before the missing second line.
    EXPECT_LE(Get(&IDirect3DCfgKRO::dwGetNbRenderOptions), 1);
  }
  WriteWork("D3DCfg.txt", "DDrawDevice=2\n");
  EXPECT_EQ(use->hrLoadConfigFromFile("D3DCfg.txt"), kFalse) << "a device not below the count";
  // Driver 1 is accepted on device 0, as in kHeader, but not on device 1: the driver is checked
  // against the device the same record names.
  WriteWork("D3DCfg.txt", "DDrawDevice=1\nFullScreen=1\nWidth=1\nHeight=1\nColorDepth=1\nD3dDriver=1\n");
  EXPECT_EQ(use->hrLoadConfigFromFile("D3DCfg.txt"), kFalse) << "a driver not below the second device's count";
  WriteWork("D3DCfg.txt", std::string(kHeader) + "NbRenderOptions=0\n");
  EXPECT_EQ(use->hrLoadConfigFromFile("D3DCfg.txt"), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boConfigLoaded), 1);
}

TEST_F(TessalyOptionsTest, ALoadedWindowedRecordSetsTheWindowAndIsWrittenBackWithDepth0) {
  WriteWork("WindCfg.txt",
            "DDrawDevice=1\nFullScreen=0\nWidth=200\nHeight=150\nColorDepth=32\nD3dDriver=0\n"
            "NbRenderOptions=2\nGouraud=Y_Y\nDithering=N_N\n");
  // New() is used because Cfg() would call hrCreateD3dObject first, and here the load itself has
  // to make the configuration.
  void* object = New();
  auto use = platform::com::ComRef<IDirect3DCfgKRO>::Adopt(object).As<IDirect3DUseKRO>();
  ASSERT_EQ(use->hrLoadConfigFromFile("WindCfg.txt"), kOk) << "loading creates the configuration";
  // Handing the object to m_cfg makes the fixture's helpers use it instead of creating another
  // one, and lets the fixture's destructor destroy it.
  m_cfg = use.As<IDirect3DCfgKRO>();
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 1);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrDDrawDevice), 1);
  int32_t selected = -1;
  ASSERT_EQ(use->boGetRenderOptionState(3, &selected), kOk);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(OptionAt(0)->required, 1);
  // Size, driver and options come back as loaded, but the depth of 32 is written as 0 because the
  // screen is windowed.
  EXPECT_EQ(Saved("WindCfg.txt"),
            "DDrawDevice=1\r\nFullScreen=0\r\nWidth=200\r\nHeight=150\r\nColorDepth=0\r\n"
            "D3dDriver=0\r\nNbRenderOptions=2\r\nGouraud=Y_Y\r\nDithering=N_N\r\n");
}

TEST_F(TessalyOptionsTest, AMissingRecordLeavesTheConfigurationCreatedAndUnwrittenFilesWriteNothing) {
  void* object = New();
  auto use = platform::com::ComRef<IDirect3DCfgKRO>::Adopt(object).As<IDirect3DUseKRO>();
  EXPECT_EQ(use->hrLoadConfigFromFile("Missing.txt"), kFalse);
  m_cfg = use.As<IDirect3DCfgKRO>();
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumDDrawDevices), 2);
  EXPECT_EQ(Cfg().hrSaveConfigToFile("NoFolder/D3DCfg.txt"), kFalse);
  EXPECT_FALSE(std::filesystem::exists(Work() / "NoFolder"));
}

TEST_F(TessalyOptionsTest, CancellingInMemoryGivesBackTheSelectionsByNameAndKeepsTheRequiredFlags) {
  ASSERT_EQ(Cfg().hrAddROption(3, 0, 1), kOk);
  ASSERT_EQ(Cfg().hrAddROption(6, 0, 0), kOk);
  ASSERT_EQ(Cfg().hrSaveConfigToMem(), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetNbSavedOptions), 2);
  RenderOption* first = nullptr;
  // The pointer is read again after the restore, so record 0 must keep its address while its
  // contents are put back.
  ASSERT_EQ(Cfg().lproGetPtrROptionByIndex(0, &first), kOk);
  first->selected = 0;
  first->required = 1;
  // Added after the save, this third option is dropped by the restore, which brings the count from
  // 3 back to 2.
  ASSERT_EQ(Cfg().hrAddROption(7, 0, 0), kOk);
  ASSERT_EQ(Cfg().hrRestoreConfigFromMem(), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetNbRenderOptions), 2);
  EXPECT_EQ(first->selected, 1);
  EXPECT_EQ(first->required, 1);
  EXPECT_EQ(first->number, 3u);
}

}  // namespace
