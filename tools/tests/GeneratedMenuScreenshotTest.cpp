// A menu page on the generated content, drawn off-screen by the started engine's render device:
// a full-screen page with the atlas's veil as background, its title in the generated title font
// and the mouse pointer. The screenshot shows something other than the background inside the
// title's box and the pointer's, and the background everywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/overlay2d/CVertex2D.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "platform/window/Window.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/tests/GeneratedGameFolder.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::size_t kTgaHeader = 18;
// Pixels this near the screen's edges see the background texture's border filtered in.
constexpr int kEdgeBand = 40;
constexpr int kPointerSide = 24;

// One page: the title font as the menu look sets it, then a full-screen page with the veil.
class TestPageMenus : public CMenuManager {
 protected:
  bool BuildTree() override {
    MenuLook& look = GetLook();
    look.titleFont.InitMeasured(frontend::AcquireTexture("FujiyamaLight"), 0.3f);
    look.titleFont.SetMetrics(0.04f, 0.1f, 0.5f);
    look.titleFont.SetColour(220.0f, 220.0f, 255.0f, 120.0f);
    look.titleAlignH = CSizableFont::kAlignStart;
    look.titleMarginH = 0.05f;
    look.titleAlignV = CSizableFont::kAlignStart;
    look.titleMarginV = 0.02f;
    auto* page = new CMenuMain("Test");
    page->Layout(0.0f, 0.0f, 1.0f, 1.0f, "maps_menus256|fondexit", "CONFIGURATION1");
    AddMenu(page);
    return true;
  }
};

// A screen rectangle in pixels, right and bottom outside.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class GeneratedMenuScreenshotTest : public GeneratedGameFolder {
 protected:
  void SetUp() override {
    GeneratedGameFolder::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    window = platform::Window::Open("menu", kWidth, kHeight, &error);
    ASSERT_NE(window, nullptr) << error;
    engine = new CQRNEngine();
    engine->AddRef();
    engine->SetMainWindow(window.get());
    engine->Init();
    engine->SetRendererKind(4);
    ASSERT_EQ(engine->Start(), 0);
  }
  void TearDown() override {
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    window.reset();
    GeneratedGameFolder::TearDown();
  }
  // The pixel's blue, green and red of a top-first 24-bit TGA.
  static std::uint32_t Colour(const std::vector<std::uint8_t>& tga, int x, int y) {
    const std::size_t at = kTgaHeader + (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
    return tga[at] | (tga[at + 1] << 8) | (tga[at + 2] << 16);
  }

  test_support::TempFolder registry;
  test_support::ScopedEnv registryEnv{"QUARNEL_REGISTRY", registry.Path().c_str()};
  std::unique_ptr<platform::Window> window;
  CQRNEngine* engine = nullptr;
};

TEST_F(GeneratedMenuScreenshotTest, TheTitleAndThePointerShowOverThePageBackground) {
  CRenderVirtual& device = *engine->GetRenderDevice();
  ASSERT_EQ(device.GetWidth(), kWidth);
  // The engine's own link gives the front end its textures and screen; its boxes are kept here.
  std::vector<std::string> boxes;
  engine->GetFrontendLink().SetMessageBox(
      [&boxes](const std::string& caption, const std::string& text) { boxes.push_back(caption + ": " + text); });
  NodRef<CMenuManager> manager = NodRef<CMenuManager>::Adopt(new TestPageMenus());
  ASSERT_TRUE(manager->Build()) << (boxes.empty() ? "" : boxes[0]);
  ASSERT_TRUE(device.UploadAllTextures());
  // The pointer where the mouse would have moved it: the middle of the screen.
  manager->SetSpriteOffset(0.5f, 0.5f, 0);

  // An opaque green screen under the page, then the menus.
  device.BeginFrame();
  device.Begin2D();
  device.SetBlendMode(0);
  device.BindTexture(nullptr);
  CVertex2D screen[2];
  screen[1].x = kWidth;
  screen[1].y = kHeight;
  device.DrawQuad2D(screen, 0, 128, 0, 255);
  manager->Render(device);
  device.End2D();
  device.Flush();
  std::vector<std::uint8_t> shot;
  ASSERT_EQ(device.SaveScreenshot(CRenderVirtual::kScreenshotTga, shot, nullptr), 0u);
  ASSERT_EQ(shot.size(), kTgaHeader + kWidth * kHeight * 3u);

  // The title's box: the quads of the title view, in pixels.
  const CMenuMain& page = *manager->GetCurrentPage();
  const CQuads2D& title = page.GetTitleView().GetQuads();
  ASSERT_EQ(title.GetCount(), 13u) << "\"Configuration\"";
  float left = kWidth, top = kHeight, right = 0.0f, bottom = 0.0f;
  for (const CQuad2D& quad : title.GetQuads()) {
    for (const CVertex2D& corner : quad.corners) {
      left = std::min(left, title.GetOriginX() + title.GetFactorX() * corner.x);
      right = std::max(right, title.GetOriginX() + title.GetFactorX() * corner.x);
      top = std::min(top, title.GetOriginY() + title.GetFactorY() * corner.y);
      bottom = std::max(bottom, title.GetOriginY() + title.GetFactorY() * corner.y);
    }
  }
  const Box titleBox{static_cast<int>(left) - 1, static_cast<int>(top) - 1, static_cast<int>(right) + 2,
                     static_cast<int>(bottom) + 2};
  const Box pointerBox{kWidth / 2 - 1, kHeight / 2 - 1, kWidth / 2 + kPointerSide + 1, kHeight / 2 + kPointerSide + 1};
  const std::uint32_t background = Colour(shot, kWidth - kEdgeBand - 1, kHeight - kEdgeBand - 1);
  EXPECT_NE(background, 0x008000u) << "the veil darkens the green";

  std::array<int, 2> differing{0, 0};
  int strays = 0;
  for (int y = kEdgeBand; y < kHeight - kEdgeBand; ++y) {
    for (int x = kEdgeBand; x < kWidth - kEdgeBand; ++x) {
      const bool other = Colour(shot, x, y) != background;
      if (titleBox.Contains(x, y)) {
        differing[0] += other;
      } else if (pointerBox.Contains(x, y)) {
        differing[1] += other;
      } else {
        strays += other;
      }
    }
  }
  EXPECT_GT(differing[0], 100) << "the title's glyphs";
  EXPECT_GT(differing[1], 50) << "the pointer";
  EXPECT_EQ(strays, 0) << "the page background elsewhere";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
