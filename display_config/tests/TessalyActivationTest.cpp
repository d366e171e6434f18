// Tests of the Direct3D module's activation, presenting and failure log over a scripted display
// layer.
#include <gtest/gtest.h>

#include "display_config/tests/TessalyFixture.h"

namespace {

using namespace display_config;
using display_config::test::FakeDisplaySystem;
using platform::com::kFalse;
using platform::com::kOk;
using platform::display::CooperativeLevel;
using platform::display::Rect;
using platform::display::SurfaceKind;
using platform::display::SurfaceMemory;

// Drives the Direct3D configuration object from settings through activation, clearing and flipping
// to deactivation, and checks what reached the scripted display. `m_display.record` holds the
// requests and resulting state, `Count` tells how often a call was tried, and `FailNext` makes
// coming calls fail with a chosen error. Unless a test says otherwise, the object is full screen
// at 800 x 600 x 16 with the hardware driver. Settings have to come before hrActivate, since
// activation is what turns them into surfaces.
class TessalyActivationTest : public display_config::test::TessalyFixture {
 protected:
  std::string Log(const char* name) { return ReadText(Work() / "Logs" / "d3d" / name); }
  // Counts newline characters, so a last line without its line end would not be counted.
  static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(TessalyActivationTest, FullScreenActivationMakesFlippingSurfacesZBufferDeviceAndViewport) {
  // The last argument makes the difference: with 1 activation creates a depth buffer, with 0, as
  // in the next test, it does not.
  ASSERT_EQ(Cfg().hrAddROption(2, 0, 1), kOk);
  ASSERT_EQ(Cfg().hrSetWinHandle(7), kOk);
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  EXPECT_EQ(m_display.record.level, CooperativeLevel::kExclusiveFullScreen);
  EXPECT_EQ(m_display.record.levelWindow, 7u);
  ASSERT_EQ(m_display.record.displayModes.size(), 1u);
  EXPECT_EQ(m_display.record.displayModes[0].width, 800u);
  EXPECT_EQ(m_display.record.displayModes[0].bitsPerPixel, 16u);
  ASSERT_EQ(m_display.record.surfaces.size(), 2u);
  EXPECT_EQ(m_display.record.surfaces[0].kind, SurfaceKind::kFlippingPrimary);
  EXPECT_EQ(m_display.record.surfaces[0].memory, SurfaceMemory::kVideo) << "a hardware driver";
  EXPECT_EQ(m_display.record.surfaces[1].kind, SurfaceKind::kDepthBuffer);
  EXPECT_EQ(m_display.record.surfaces[1].depthBits, 16u) << "the smallest Z depth offered";
  EXPECT_EQ(m_display.record.renderDevices, 1);
  EXPECT_FALSE(m_display.record.palette.has_value());
  // A second interface of the same object; it hands out what activation created.
  auto use = m_cfg.As<IDirect3DUseKRO>();
  void* handle = nullptr;
  ASSERT_EQ(use->lpd3dv3GetD3dViewport(&handle), kOk);
  EXPECT_NE(handle, nullptr);
  ASSERT_EQ(use->lpdds4GetDDrawZBuffer(&handle), kOk);
  EXPECT_NE(handle, nullptr);
  ASSERT_EQ(Cfg().hrClearViewport(), kOk);
  ASSERT_EQ(m_display.record.clears.size(), 1u);
  EXPECT_EQ(m_display.record.clears[0].rect, (Rect{0, 0, 800, 600}));
  // Clearing the viewport wipes depth only, over the whole 800 x 600 area; the colour target is
  // left alone.
  EXPECT_FALSE(m_display.record.clears[0].target);
  EXPECT_TRUE(m_display.record.clears[0].depth);

  ASSERT_EQ(Cfg().hrDeactivate(), kOk);
  // `surfaces` keeps every request made, while `liveSurfaces` counts those not yet released, so
  // this is the figure that proves the release.
  EXPECT_EQ(m_display.record.liveSurfaces, 0);
  EXPECT_EQ(m_display.record.level, CooperativeLevel::kNormal);
  EXPECT_EQ(m_display.Count(Call::kRestoreDisplayMode), 1);
  // After deactivation the getter still succeeds and reports the missing viewport as null. Callers
  // must test the pointer, not just the result.
  ASSERT_EQ(use->lpd3dv3GetD3dViewport(&handle), kOk);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(Cfg().hrDeactivate(), kFalse) << "nothing to release";
}

TEST_F(TessalyActivationTest, ZBufferingListedButNotSelectedMakesNoZBufferAndClearsNothing) {
  ASSERT_EQ(Cfg().hrAddROption(2, 0, 0), kOk);
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  EXPECT_EQ(m_display.record.surfaces.size(), 1u);
  // The clear still reaches the display and is recorded, but with both flags off.
  ASSERT_EQ(Cfg().hrClearViewport(), kOk);
  ASSERT_EQ(m_display.record.clears.size(), 1u);
  EXPECT_FALSE(m_display.record.clears[0].target || m_display.record.clears[0].depth);
}

TEST_F(TessalyActivationTest, ARefusedExclusiveModeFailsActivationWithItsNameInTheErrorTextAndThreeLogLines) {
  // Without a count just one call fails, which is why the activation at the end of this test
  // succeeds.
  m_display.FailNext(Call::kSetCooperativeLevel, platform::display::kErrNoExclusiveMode);
  EXPECT_EQ(Cfg().hrActivate(), kFalse);
  EXPECT_EQ(LastError(), "DDERR_NOEXCLUSIVEMODE");
  const std::string unit = Log("MyDDraw.LOG");
  const std::string trace = Log("TRACE.LOG");
  const std::string errors = Log("ERRORS.LOG");
  EXPECT_EQ(Lines(unit), 1);
  EXPECT_EQ(Lines(trace), 1);
  EXPECT_EQ(Lines(errors), 1);
  // The same failure goes to all three logs, with its number right-aligned in four columns before
  // the error's name.
  for (const std::string& text : {unit, trace, errors})
    EXPECT_NE(text.find("   1: DDERR_NOEXCLUSIVEMODE"), std::string::npos) << text;
  EXPECT_EQ(m_display.record.surfaces.size(), 0u);
  EXPECT_EQ(Cfg().hrDeactivate(), kFalse);
  ASSERT_EQ(Cfg().hrActivate(), kOk) << "the object stays usable";
  EXPECT_EQ(LastError(), "DDERR_NOEXCLUSIVEMODE") << "the last failure's text stays after a success";
}

// Without a driver, activation is refused in both screen kinds before the cooperative level is
// set, so no display call fails and the error text stays as it was.
TEST_F(TessalyActivationTest, ADeviceWithoutDriversFailsActivationWithoutTouchingTheDisplay) {
  m_display.devices[0].drivers.clear();
  const std::string before = LastError();
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumD3dDrivers), 0);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrD3dDriver), CMyD3d::kNone);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::lpd3ddGetCurrD3dDriver), nullptr);
  EXPECT_EQ(Cfg().hrActivate(), kFalse);
  EXPECT_EQ(Cfg().hrSetWindowedScreen(200, 200), kOk);
  EXPECT_EQ(Cfg().hrActivate(), kFalse);
  EXPECT_EQ(m_display.Count(Call::kSetCooperativeLevel), 0);
  EXPECT_EQ(LastError(), before) << "nothing failed in the display layer";
  m_display.devices[0].drivers = {FakeDisplaySystem::Driver("Software", false)};
  // The device has a driver again, so a driver count of 0 can now come only from the failed
  // opening of 3-D. The failure waits in the queue until the device is chosen again on the next
  // line.
  m_display.FailNext(Call::kOpen3D, platform::display::kErrNo3D);
  ASSERT_EQ(Cfg().hrSetCurrDDrawDevice(0), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumD3dDrivers), 0) << "no 3-D on the device";
  // Starts as non-null so that the check below proves the method wrote null itself.
  const char* name = "x";
  ASSERT_EQ(Cfg().lpszGetD3dDriverName(0, &name), kOk);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(Cfg().hrActivate(), kFalse);
}

TEST_F(TessalyActivationTest, AWindowedActivationOnAnEightBitDesktopSetsTheGreyPaletteAndMakesNoDevice) {
  m_display.desktop = {1024, 768, 8};
  ASSERT_EQ(Cfg().hrSetCurrD3dDriver(0), kOk);
  ASSERT_EQ(Cfg().hrSetWindowedScreen(200, 150), kOk);
  ASSERT_EQ(Cfg().hrSetWinHandle(9), kOk);
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  ASSERT_TRUE(m_display.record.palette.has_value());
  // The checked entries follow 4 times the index, cut to a byte: 17 gives 68, 64 gives 256 and
  // wraps to 0, and 255 gives 1020, which is 3 x 256 + 252. The grey ramp therefore starts again
  // at entry 64.
  EXPECT_EQ((*m_display.record.palette)[17], (platform::display::PaletteEntry{68, 68, 68, 0}));
  EXPECT_EQ((*m_display.record.palette)[64], (platform::display::PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ((*m_display.record.palette)[255], (platform::display::PaletteEntry{252, 252, 252, 0}));
  EXPECT_EQ(m_display.record.renderDevices, 0);
  EXPECT_EQ(m_display.record.viewports, 0);
  EXPECT_EQ(m_display.record.level, CooperativeLevel::kNormal);
  ASSERT_EQ(m_display.record.surfaces.size(), 2u);
  EXPECT_EQ(m_display.record.surfaces[1].kind, SurfaceKind::kOffscreen);
  // The back surface takes the window's drawing width of 200, not the desktop's 1024.
  EXPECT_EQ(m_display.record.surfaces[1].width, 200);
  EXPECT_EQ(m_display.record.surfaces[1].memory, SurfaceMemory::kSystem) << "a software driver";
}

// The desktop's 1280 x 1024 is not among the device's modes, so the hardware driver is not
// accelerated there. Activation stops before any surface exists, which leaves hrDeactivate nothing
// to release.
TEST_F(TessalyActivationTest, AHardwareDriverDrawsInAWindowOnlyInAnAcceleratedMode) {
  m_display.desktop = {1280, 1024, 32};
  ASSERT_EQ(Cfg().hrSetWindowedScreen(200, 150), kOk);
  EXPECT_EQ(Cfg().hrActivate(), kFalse);
  EXPECT_EQ(m_display.record.surfaces.size(), 0u);
  EXPECT_EQ(Cfg().hrDeactivate(), kFalse);
}

// hrFlip(0) copies without scaling, one less each way: 200 x 150 gives 199 x 149. hrFlip(1) fits
// the largest 4:3 area into the client area. At 500 x 300 the height limits it, 300 x 4 / 3 = 400
// wide; at 300 x 400 the width does, 300 x 3 / 4 = 225 high.
TEST_F(TessalyActivationTest, AWindowedFlipCopiesOneColumnAndRowLessOrStretchesTo4By3) {
  ASSERT_EQ(Cfg().hrSetWindowedScreen(200, 150), kOk);
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  ASSERT_EQ(Cfg().hrClearBack(), kOk);
  ASSERT_EQ(Cfg().hrFlip(0), kOk);
  m_display.clientWidth = 500;
  m_display.clientHeight = 300;
  ASSERT_EQ(Cfg().hrFlip(1), kOk);
  m_display.clientWidth = 300;
  m_display.clientHeight = 400;
  ASSERT_EQ(Cfg().hrFlip(1), kOk);
  ASSERT_EQ(m_display.record.blits.size(), 3u);
  EXPECT_EQ(m_display.record.blits[0].source, (Rect{0, 0, 199, 149}));
  EXPECT_EQ(m_display.record.blits[0].destination, (Rect{0, 0, 199, 149}));
  EXPECT_EQ(m_display.record.blits[1].destination, (Rect{0, 0, 400, 300}));
  EXPECT_EQ(m_display.record.blits[2].destination, (Rect{0, 0, 300, 225}));
}

TEST_F(TessalyActivationTest, AFullScreenFlipTriesAgainWhileDrawingAndALostSurfaceCountsAsShown) {
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  // Two failures and then a success make three tries but one completed flip. The retried error
  // stays in the error text although hrFlip answers kOk.
  m_display.FailNext(Call::kFlip, platform::display::kErrWasStillDrawing, 2);
  EXPECT_EQ(Cfg().hrFlip(0), kOk);
  EXPECT_EQ(m_display.Count(Call::kFlip), 3);
  EXPECT_EQ(m_display.record.flips, 1);
  EXPECT_EQ(LastError(), "DDERR_WASSTILLDRAWING");
  m_display.FailNext(Call::kFlip, platform::display::kErrSurfaceLost);
  EXPECT_EQ(Cfg().hrFlip(0), kOk);
  EXPECT_EQ(m_display.Count(Call::kFlip), 4) << "not flipped again after the restore";
  // Both the flip and the restore that follows it fail. Only then does hrFlip answer kFalse, and
  // the error text names the restore's error, not the lost surface.
  m_display.FailNext(Call::kFlip, platform::display::kErrSurfaceLost);
  m_display.FailNext(Call::kRestore, platform::display::kErrOutOfMemory);
  EXPECT_EQ(Cfg().hrFlip(0), kFalse);
  EXPECT_EQ(LastError(), "DDERR_OUTOFMEMORY");
  auto use = m_cfg.As<IDirect3DUseKRO>();
  EXPECT_EQ(use->hrWaitForVerticalBlank(0), kOk);
  EXPECT_EQ(use->hrWaitForVerticalBlank(3), kOk);
  // The arguments 0 and 3 add up to the three waits recorded; a wait of 0 is accepted and still
  // answers kOk.
  EXPECT_EQ(m_display.Count(Call::kWaitForVerticalBlank), 3);
}

TEST_F(TessalyActivationTest, ARenderingClientCreatesAllOnItsWindowAndReleasesAll) {
  WriteWork("D3DCfg.txt",
            "DDrawDevice=0\nFullScreen=0\nWidth=320\nHeight=240\nColorDepth=0\nD3dDriver=1\n"
            "NbRenderOptions=0\n");
  void* object = New();
  auto use = platform::com::ComRef<IDirect3DCfgKRO>::Adopt(object).As<IDirect3DUseKRO>();
  // The new object replaces the fixture's, so the later Cfg() calls reach the one that loaded the
  // record.
  m_cfg = use.As<IDirect3DCfgKRO>();
  ASSERT_EQ(use->hrLoadConfigFromFile("D3DCfg.txt"), kOk);
  // Does the work of hrSetWinHandle and hrActivate in one call. The window outlives hrReleaseAll,
  // so the plain hrActivate below uses 42 again.
  ASSERT_EQ(use->hrCreateAll(42), kOk);
  EXPECT_EQ(m_display.record.levelWindow, 42u);
  void* front = nullptr;
  void* back = nullptr;
  ASSERT_EQ(use->lpdds4GetDDrawFront(&front), kOk);
  ASSERT_EQ(use->lpdds4GetDDrawBack(&back), kOk);
  EXPECT_TRUE(front != nullptr && back != nullptr && front != back);
  ASSERT_EQ(use->hrReleaseAll(), kOk);
  ASSERT_EQ(use->lpdds4GetDDrawFront(&front), kOk);
  EXPECT_EQ(front, nullptr);
  ASSERT_EQ(Cfg().hrActivate(), kOk) << "the stored window is kept";
  EXPECT_EQ(m_display.record.levelWindow, 42u);
}

}  // namespace
