// Tests of the Direct3D module's devices, modes and screen kind over a scripted display layer.
#include <gtest/gtest.h>

#include "display_config/tests/TessalyFixture.h"

namespace {

using namespace display_config;
using display_config::test::FakeDisplaySystem;
using platform::com::kFalse;
using platform::com::kOk;

// Checks how choosing a device, a mode or a screen kind changes the others, reading the result
// back through the object's getters. The scripted device 0 lists four modes, with 640 x 480 x 16
// at index 0 and 800 x 600 x 16 at index 1, and two drivers, software at 0 and hardware at 1.
// Choosing a device resets mode, screen kind and driver to defaults, so the tests first pick
// values that differ from these. Tests that need other hardware edit `m_display` before asking.
class TessalyDeviceTest : public display_config::test::TessalyFixture {
 protected:
  int16_t CurrentMode() { return Get(&IDirect3DCfgKRO::bGetCurrDDrawMode); }
  // An index past the end is no error for the module: it answers kOk and sets the pointer to null,
  // so callers compare the returned pointer.
  const DDrawMode* ModeAt(int16_t index) {
    const DDrawMode* mode = nullptr;
    EXPECT_EQ(Cfg().lpddmdeGetDescDDrawMode(index, &mode), kOk);
    return mode;
  }
};

TEST_F(TessalyDeviceTest, ACreatedObjectOpensDevice0FullScreenAt800x600x16AndTheHighestHardwareDriver) {
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumDDrawDevices), 2);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrDDrawDevice), 0);
  EXPECT_EQ(CurrentMode(), 1);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 0);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingWidth), 800);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingDepth), 16);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrD3dDriver), 1);
  const char* name = nullptr;
  ASSERT_EQ(Cfg().lpszGetDDrawDeviceName(1, &name), kOk);
  EXPECT_STREQ(name, "Second");
  // Index 2 equals the device count. Names behave like mode descriptions here: kOk with a null
  // name, where choosing that device would answer kFalse.
  ASSERT_EQ(Cfg().lpszGetDDrawDeviceName(2, &name), kOk);
  EXPECT_EQ(name, nullptr);
  ASSERT_EQ(Cfg().lpszGetD3dDriverName(0, &name), kOk);
  EXPECT_STREQ(name, "Software");
  EXPECT_EQ(m_display.waitCursors, 0) << "listing modes shows the wait cursor and restores it";
}

TEST_F(TessalyDeviceTest, ADeviceIndexEqualToTheCountIsRefusedAndTheDeviceStaysOpen) {
  // Mode 3 differs from the default mode 1, so a device reopened by mistake would show up as a
  // changed mode.
  ASSERT_EQ(Cfg().hrSetCurrDDrawMode(3), kOk);
  const int opened = m_display.Count(Call::kOpenDevice);
  EXPECT_EQ(Cfg().hrSetCurrDDrawDevice(2), kFalse);
  EXPECT_EQ(Cfg().hrSetCurrDDrawDevice(-1), kFalse);
  // 256 cut to eight bits would be 0, a valid device. The refusal shows that the index is checked
  // at full width.
  EXPECT_EQ(Cfg().hrSetCurrDDrawDevice(255 + 1), kFalse);
  EXPECT_EQ(m_display.Count(Call::kOpenDevice), opened);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrDDrawDevice), 0);
  EXPECT_EQ(CurrentMode(), 3);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumD3dDrivers), 2);
}

TEST_F(TessalyDeviceTest, ChoosingADeviceWhileWindowedReturnsToFullScreenAt800x600x16WhenListedElseMode0) {
  ASSERT_EQ(Cfg().hrSetWindowedScreen(320, 240), kOk);
  ASSERT_EQ(Cfg().hrSetCurrDDrawDevice(0), kOk) << "the current device again";
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 0);
  EXPECT_EQ(CurrentMode(), 1);
  // Windowed must be set again, because choosing the device above already went back to full
  // screen.
  ASSERT_EQ(Cfg().hrSetWindowedScreen(320, 240), kOk);
  ASSERT_EQ(Cfg().hrSetCurrDDrawDevice(1), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 0);
  EXPECT_EQ(CurrentMode(), 0) << "the second device lists no 800 x 600 x 16";
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumDDrawModes), 3);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrD3dDriver), 0) << "its one driver, software";
}

// A size that is not listed at 16 bits still answers kOk and goes full screen in the mode already
// chosen, so a caller cannot tell from the result whether its size was taken. Starting at mode 3
// makes the one real change, to mode 0, visible.
TEST_F(TessalyDeviceTest, FullScreenWithASizeChoosesItsSixteenBitModeOnlyWhenListed) {
  ASSERT_EQ(Cfg().hrSetCurrDDrawMode(3), kOk);
  EXPECT_EQ(Cfg().hrSetFullScreen(100, 100), kOk);
  EXPECT_EQ(CurrentMode(), 3);
  EXPECT_EQ(Cfg().hrSetFullScreen(0, 0), kOk);
  EXPECT_EQ(CurrentMode(), 3);
  EXPECT_EQ(Cfg().hrSetFullScreen(1024, 768), kOk) << "listed only at 32 bits";
  EXPECT_EQ(CurrentMode(), 3);
  EXPECT_EQ(Cfg().hrSetFullScreen(640, 480), kOk);
  EXPECT_EQ(CurrentMode(), 0);
  // The index equals the mode count, the first one out of range; unlike a size, a bad index is
  // refused.
  EXPECT_EQ(Cfg().hrSetCurrDDrawMode(4), kFalse);
  EXPECT_EQ(ModeAt(4), nullptr);
}

TEST_F(TessalyDeviceTest, ModesKeepTheirTwentyEightBytesAndAHundredAndTwentyFirstIsDropped) {
  std::vector<platform::display::DisplayMode> modes;
  // Widths run from 320 in steps of 8. The last mode kept, index 119, is 320 + 952 = 1272 wide
  // with a pitch of 1272 x 4 = 5088 bytes; the dropped one would be 1280 wide. Index 60 is 800
  // wide but only 240 high, so the search for the default mode finds nothing and takes mode 0.
  for (uint32_t i = 0; i < 121; ++i) modes.push_back(FakeDisplaySystem::Mode(320 + 8 * i, 240, 32));
  m_display.devices[0].modes = modes;
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetNumDDrawModes), 120);
  const DDrawMode* last = ModeAt(119);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->width, 320u + 8 * 119);
  EXPECT_EQ(last->pitch, last->width * 4);
  EXPECT_EQ(last->redMask, 0xFF0000u);
  EXPECT_EQ(ModeAt(120), nullptr);
  EXPECT_EQ(CurrentMode(), 0) << "no 800 x 600 x 16: the first mode";
}

// While surfaces exist, asking for full screen passes if the object is full screen already. A
// windowed request is refused even when the object is windowed, since it could change the size the
// surfaces were made for: 200 stays although 300 was asked. Only hrDeactivate opens the way for a
// change.
TEST_F(TessalyDeviceTest, TheScreenKindCannotChangeWhileSurfacesExistExceptToTheKindItIs) {
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  EXPECT_EQ(Cfg().hrSetFullScreen(0, 0), kOk) << "already full screen";
  EXPECT_EQ(Cfg().hrSetWindowedScreen(200, 200), kFalse);
  ASSERT_EQ(Cfg().hrDeactivate(), kOk);
  ASSERT_EQ(Cfg().hrSetWindowedScreen(200, 200), kOk);
  ASSERT_EQ(Cfg().hrActivate(), kOk);
  EXPECT_EQ(Cfg().hrSetWindowedScreen(300, 300), kFalse);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingWidth), 200) << "the window size stays";
  EXPECT_EQ(Cfg().hrSetFullScreen(0, 0), kFalse);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::dwGetDrawingDepth), 32) << "windowed: the desktop's depth";
}

TEST_F(TessalyDeviceTest, TheCopyInMemoryBringsBackDeviceModeScreenAndDriver) {
  // Mode 2 and driver 0 are not device 0's defaults, which are both 1. Merely reopening the device
  // would bring back those defaults, so these values prove that the copy was applied.
  ASSERT_EQ(Cfg().hrSetCurrDDrawMode(2), kOk);
  ASSERT_EQ(Cfg().hrSetCurrD3dDriver(0), kOk);
  ASSERT_EQ(Cfg().hrSaveConfigToMem(), kOk);
  ASSERT_EQ(Cfg().hrSetCurrDDrawDevice(1), kOk);
  ASSERT_EQ(Cfg().hrSetWindowedScreen(400, 300), kOk);
  EXPECT_EQ(Cfg().hrRestoreConfigFromMem(), kOk);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrDDrawDevice), 0);
  EXPECT_EQ(CurrentMode(), 2);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boCurrScreenWindowed), 0);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::bGetCurrD3dDriver), 0);
}

TEST_F(TessalyDeviceTest, AVideoModeIsAcceleratedForAHardwareDriverAtTheDesktopsSizeAndDepth) {
  EXPECT_EQ(Cfg().boIsVideoModeAccelerated(1, nullptr), platform::com::kErrPointer);
  int32_t accelerated = -1;
  ASSERT_EQ(Cfg().boIsVideoModeAccelerated(1, &accelerated), kOk);
  EXPECT_EQ(accelerated, 1);
  ASSERT_EQ(Cfg().boIsVideoModeAccelerated(0, &accelerated), kOk);
  EXPECT_EQ(accelerated, 0) << "a software driver";
  // The desktop is looked at on every call, so changing it alters the answer without choosing the
  // device or driver again.
  m_display.desktop = {1280, 1024, 32};
  ASSERT_EQ(Cfg().boIsVideoModeAccelerated(1, &accelerated), kOk);
  EXPECT_EQ(accelerated, 0) << "no listed mode of the desktop's size";
  m_display.desktop = {1024, 768, 8};
  ASSERT_EQ(Cfg().boIsVideoModeAccelerated(1, &accelerated), kOk);
  EXPECT_EQ(accelerated, 0) << "the driver does not render at 8 bits";
}

// Asking whether windowed drawing is supported really creates surfaces and releases them before
// answering. It therefore leaves two entries in the record but none alive, and it needs no window
// handle from the client.
TEST_F(TessalyDeviceTest, TheWindowedProbeMakesAPrimaryAnd158x158SurfaceWithoutAWindow) {
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boWindowedSupported), 1);
  EXPECT_EQ(m_display.record.levelWindow, platform::display::kNoWindow);
  ASSERT_EQ(m_display.record.surfaces.size(), 2u);
  const platform::display::SurfaceRequest& probe = m_display.record.surfaces[1];
  EXPECT_EQ(probe.width, 158);
  EXPECT_TRUE(probe.for3d);
  EXPECT_EQ(probe.memory, platform::display::SurfaceMemory::kVideo) << "a hardware driver is listed";
  EXPECT_EQ(m_display.record.liveSurfaces, 0);
  // One failed surface is enough for the answer 0, which reports no support and not an error.
  m_display.FailNext(Call::kCreateSurface, platform::display::kErrOutOfMemory, 1);
  EXPECT_EQ(Get(&IDirect3DCfgKRO::boWindowedSupported), 0);
}

// Destroying the configuration leaves the object itself alive. Its methods then answer kFalse, the
// last error and warning can still be read, and a new create call makes it usable again.
TEST_F(TessalyDeviceTest, WithoutItsConfigurationEveryMethodButTheTextsAndCreateAnswersFalse) {
  ASSERT_EQ(Cfg().hrDestroyD3dObject(), kOk);
  EXPECT_EQ(Cfg().hrDestroyD3dObject(), kOk) << "twice is harmless";
  int16_t count = -1;
  EXPECT_EQ(Cfg().bGetNumDDrawDevices(&count), kFalse);
  EXPECT_EQ(Cfg().hrActivate(), kFalse);
  EXPECT_EQ(Cfg().hrSetFullScreen(0, 0), kFalse);
  EXPECT_EQ(Cfg().hrAddROption(1, 0, 0), kFalse);
  const char* text = nullptr;
  EXPECT_EQ(Cfg().lpszGetLastError(&text), kOk);
  EXPECT_EQ(Cfg().lpszGetLastWarning(&text), kOk);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Cfg().hrCreateD3dObject(), kOk);
  EXPECT_EQ(Cfg().bGetNumDDrawDevices(&count), kOk);
}

}  // namespace
