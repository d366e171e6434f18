// The system's display layer on a real X display (the platform_sdl_display test runs it on a
// virtual one): devices, modes and the desktop from SDL, the OpenGL driver, the windowed probe,
// and drawing, copying and flipping through OpenGL on a plain window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display/DisplaySystem.h"
#include "platform/display/GlRenderer3D.h"
#include "platform/display/PlainWindow.h"
#include "platform/window/VideoBackend.h"

namespace {

using namespace platform::display;

// The windows, surfaces and rectangles of the two drawing tests share this size, and FrontPixel
// relies on the height to count its rows.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Written as 0xRRGGBB, the layout FrontPixel returns, so a fill colour and a pixel read back
// compare directly.
constexpr uint32_t kRed = 0xFF0000;

// Opens the primary device anew for each test. A skip or a failed assertion in SetUp keeps the
// test body from running, so the bodies use m_device without checking it.
class SdlDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (platform::SelectedVideoBackend() != platform::VideoBackend::Sdl || std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
    }
    ASSERT_FALSE(m_system.Devices().empty());
    // A value-initialised id names the primary display, which the first test checks against the
    // device list.
    ASSERT_EQ(m_system.OpenDevice(DeviceId{}, &m_device), kOk);
  }

  // Checks the result with EXPECT, so a mismatch is recorded but the test goes on; a caller that
  // uses the surface must assert that the pointer is set. Passing an error as the expected result
  // turns the same call into a check of a refusal.
  std::unique_ptr<Surface> Make(const SurfaceRequest& request, Result expected = kOk) {
    std::unique_ptr<Surface> surface;
    EXPECT_EQ(m_device->CreateSurface(request, &surface), expected);
    return surface;
  }

  // The front buffer's pixel at (x, y) from the top left, as 0xRRGGBB; the drawable is current.
  static uint32_t FrontPixel(int x, int y) {
    uint8_t rgba[4] = {};
    // A double-buffered context reads from its back buffer by default, which would miss what is
    // really on show.
    glReadBuffer(GL_FRONT);
    // OpenGL counts rows from the bottom, so y = 0 reads row 47 and y = 47 reads row 0. This holds
    // only for a drawable that is kHeight high.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
  }

  DisplaySystem& m_system = SystemDisplay();
  // Destroyed with the fixture, and so after the windows and surfaces that are locals of a test
  // body.
  std::unique_ptr<DisplayDevice> m_device;
};

TEST_F(SdlDisplayTest, ThePrimaryDisplayHasAZeroIdAndOffersTheDesktopAsAMode) {
  const DeviceInfo primary = m_system.Devices().front();
  EXPECT_EQ(primary.id, DeviceId{});
  EXPECT_EQ(primary.name, "x11");
  std::vector<DisplayMode> modes;
  ASSERT_EQ(m_device->EnumerateModes(&modes), kOk);
  ASSERT_FALSE(modes.empty());
  const DesktopMode desktop = m_system.Desktop();
  EXPECT_EQ(desktop.bitsPerPixel, 32) << "a 24-bit colour in 32-bit pixels counts as 32";
  // One mode has to match the desktop in size and also hold four bytes a pixel without row
  // padding: a width of 1024 needs a pitch of 4096.
  EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
    return static_cast<int32_t>(mode.width) == desktop.width && static_cast<int32_t>(mode.height) == desktop.height &&
           mode.pitch == mode.width * 4 && mode.redMask == 0xFF0000 && mode.blueMask == 0xFF;
  }));
  DeviceId unknown{};
  // One byte away from the primary's id is enough: the lookup has to refuse it and not fall back
  // to the primary.
  unknown[0] = 0x7F;
  std::unique_ptr<DisplayDevice> none;
  EXPECT_EQ(m_system.OpenDevice(unknown, &none), kErrInvalidDeviceId);
}

TEST_F(SdlDisplayTest, TheOneDriverIsTheOpenGLRendererWhichNeverRendersIn8Bits) {
  std::unique_ptr<Renderer3D> renderer;
  ASSERT_EQ(m_device->Open3D(&renderer), kOk);
  std::vector<DriverInfo> drivers;
  ASSERT_EQ(renderer->EnumerateDrivers(&drivers), kOk);
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0].id, GlRenderer3D::kDriverId);
  EXPECT_FALSE(drivers[0].description.empty());
  // A hardware set without colour models counts as absent, and the checks then go to the software
  // set.
  const DriverCaps& caps = drivers[0].hardware.colorModels != 0 ? drivers[0].hardware : drivers[0].software;
  // Colour models and render depths are compared whole, so an extra 8-bit entry fails here. The
  // checks after them ask for single bits and let the driver offer more.
  EXPECT_EQ(caps.colorModels, kColorModelRgb);
  EXPECT_EQ(caps.renderDepths, kDepth16 | kDepth24 | kDepth32);
  EXPECT_NE(caps.zBufferDepths & kDepth16, 0u);
  EXPECT_NE(caps.textureCaps & kTexturePerspective, 0u);
  EXPECT_NE(caps.textureFilterCaps & kFilterLinear, 0u);
}

TEST_F(SdlDisplayTest, TheWindowedProbeNeedsNoWindowOfTheCaller) {
  ASSERT_EQ(m_device->SetCooperativeLevel(kNoWindow, CooperativeLevel::kNormal), kOk);
  EXPECT_NE(Make({SurfaceKind::kPrimary}), nullptr);
  EXPECT_NE(Make({SurfaceKind::kOffscreen, 158, 158, true, SurfaceMemory::kVideo}), nullptr);
  // Only the full-screen level insists on a window; the normal level above accepted none and still
  // gave both surfaces.
  EXPECT_EQ(m_device->SetCooperativeLevel(kNoWindow, CooperativeLevel::kExclusiveFullScreen), kErrNoWindow);
}

TEST_F(SdlDisplayTest, AWindowedCopyShowsExactlyTheRectangleGiven) {
  std::string error;
  const auto window = PlainWindow::Open("Test", 0, 0, kWidth, kHeight, &error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_EQ(window->Title(), "Test");
  ASSERT_EQ(m_device->SetCooperativeLevel(window->Handle(), CooperativeLevel::kNormal), kOk);
  const auto front = Make({SurfaceKind::kPrimary});
  const auto back = Make({SurfaceKind::kOffscreen, kWidth, kHeight, true});
  ASSERT_TRUE(front && back);
  // A plain primary has nothing to flip to; the full-screen test asks for kFlippingPrimary
  // instead.
  EXPECT_EQ(front->Flip(), kErrNotFlippable);
  // White goes down first, so that pixels the copy leaves alone can be told from the red it
  // writes.
  ASSERT_EQ(front->Fill(0xFFFFFF), kOk);
  ASSERT_EQ(back->Fill(kRed), kOk);
  // The right and bottom edges are exclusive: {0, 0, 63, 47} covers columns 0 to 62 and rows 0 to
  // 46. The last red pixel is therefore (62, 46), and (63, 47) keeps the white.
  ASSERT_EQ(front->Blit({0, 0, kWidth - 1, kHeight - 1}, *back, {0, 0, kWidth - 1, kHeight - 1}), kOk);
  // Waits until the drawing has been carried out, since the pixels are read straight from the
  // front buffer.
  glFinish();
  EXPECT_EQ(FrontPixel(0, 0), kRed);
  EXPECT_EQ(FrontPixel(kWidth - 2, kHeight - 2), kRed);
  EXPECT_EQ(FrontPixel(kWidth - 1, kHeight - 1), 0xFFFFFFu) << "the last column and row stay white";
}

TEST_F(SdlDisplayTest, ADeviceDrawsThroughAViewportIntoTheWindowsBackBuffer) {
  const auto window = PlainWindow::Open("Test", 0, 0, kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(m_device->SetCooperativeLevel(window->Handle(), CooperativeLevel::kNormal), kOk);
  const auto back = Make({SurfaceKind::kOffscreen, kWidth, kHeight, true});
  const auto depth = Make({SurfaceKind::kDepthBuffer, kWidth, kHeight, true, SurfaceMemory::kAny, 16});
  ASSERT_TRUE(back && depth);
  // Attached before the surface is handed to CreateRenderDevice, so the device is made on a target
  // that already has its depth buffer.
  EXPECT_EQ(back->AttachDepthBuffer(*depth), kOk);
  // A refusal is the point here: 12 bits is not an accepted depth, and the returned pointer is
  // dropped.
  Make({SurfaceKind::kDepthBuffer, kWidth, kHeight, true, SurfaceMemory::kAny, 12}, kErrNoZBuffer);
  std::unique_ptr<Renderer3D> renderer;
  ASSERT_EQ(m_device->Open3D(&renderer), kOk);
  std::unique_ptr<RenderDevice> device;
  ASSERT_EQ(renderer->CreateRenderDevice(GlRenderer3D::kDriverId, *back, &device), kOk);
  std::unique_ptr<Viewport> viewport;
  ASSERT_EQ(device->CreateViewport({0, 0, kWidth, kHeight}, &viewport), kOk);
  EXPECT_EQ(device->SetCurrentViewport(*viewport), kOk);
  EXPECT_EQ(viewport->Clear({0, 0, kWidth, kHeight}, true, true), kOk);
  // With both flags off there is nothing to clear, and that still counts as success.
  EXPECT_EQ(viewport->Clear({0, 0, kWidth, kHeight}, false, false), kOk);
}

TEST_F(SdlDisplayTest, FullScreenFlipsOnTheWindowAndGivesTheDesktopBack) {
  const auto window = PlainWindow::Open("Test", 0, 0, 100, 100);
  ASSERT_NE(window, nullptr);
  std::vector<DisplayMode> modes;
  ASSERT_EQ(m_device->EnumerateModes(&modes), kOk);
  // The very same mode is accepted further down, so it is the missing exclusive level that is
  // refused here, not the mode.
  EXPECT_EQ(m_device->SetDisplayMode(modes[0].width, modes[0].height, modes[0].bitsPerPixel), kErrNoExclusiveMode);
  ASSERT_EQ(m_device->SetCooperativeLevel(window->Handle(), CooperativeLevel::kExclusiveFullScreen), kOk);
  // A width one pixel off a listed mode is refused, not rounded to the nearest one.
  EXPECT_EQ(m_device->SetDisplayMode(modes[0].width + 1, modes[0].height, modes[0].bitsPerPixel), kErrInvalidMode);
  ASSERT_EQ(m_device->SetDisplayMode(modes[0].width, modes[0].height, modes[0].bitsPerPixel), kOk);
  const auto primary = Make({SurfaceKind::kFlippingPrimary, 0, 0, true});
  ASSERT_NE(primary, nullptr);
  Surface* back = nullptr;
  ASSERT_EQ(primary->BackBuffer(&back), kOk);
  EXPECT_EQ(back->Fill(0), kOk);
  EXPECT_EQ(primary->Flip(), kOk);
  EXPECT_EQ(m_device->FlipToDesktop(), kOk);
  // Returning to the normal level has to undo the mode's effect on the window, which was opened at
  // 100 by 100.
  EXPECT_EQ(m_device->SetCooperativeLevel(window->Handle(), CooperativeLevel::kNormal), kOk);
  int width = 0;
  int height = 0;
  window->ClientSize(&width, &height);
  EXPECT_EQ(width, 100) << "the window's own size again";
}

}  // namespace
