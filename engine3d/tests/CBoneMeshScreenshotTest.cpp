// Models drawn off-screen through the whole path: model file, model-file graphics object,
// bone-mesh pipeline under a directional light, the OpenGL device's opaque and translucent passes;
// then the screenshot's pixels inside and outside each model's projected box.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/tests/GraphicsTestSupport.h"
#include "engine3d/textures/CTexRAM.h"

namespace graphics_test {
namespace {

struct Pixel {
  int red, green, blue;
};

// A rectangle of the screen in pixels.
struct Box {
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  bool Near(int x, int y, float margin) const {
    return x > left - margin && x < right + margin && y > top - margin && y < bottom + margin;
  }
};

// The screen box of a mesh's vertices after its pipeline ran.
Box ProjectedBox(const CBoneMesh& mesh) {
  Box box;
  for (const CVect4& p : mesh.GetProjected()) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

class BoneMeshScreenshotTest : public GraphicsFixture {
 protected:
  // A model-file graphics object of a sheet, its frame at `at`.
  NodRef<CCorvaneGFX> Model(const std::string& name, const CVect3& at) {
    ModelFile("data/corvane/" + name + ".MDX", {Sheet(4, 10.0f)});
    NodRef<CCorvaneGFX> gfx = NodRef<CCorvaneGFX>::Adopt(new CCorvaneGFX());
    EXPECT_EQ(gfx->CreateFromName(("data/corvane/" + name + ".MDX").c_str()), 0);
    m_frames.push_back(NodRef<CGMRepere>::Adopt(new CGMRepere()));
    m_frames.back()->SetPosition(at, framework::kWorldFrame, false);
    gfx->GetModel()->SetFrame(m_frames.back().Get());
    return gfx;
  }
  // One frame as the render passes draw it: the models, then the translucent pass; the
  // screenshot written to the test's temporary folder.
  std::vector<std::uint8_t> DrawFrame(std::initializer_list<CCorvaneGFX*> models) {
    CRenderOpenGL& device = screen.Get();
    screen.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    device.BeginFrame();
    device.SetBlendMode(0);
    device.SetDepthMode(1, 1);
    PrepareFrame();
    ResetSortCounts();
    for (CCorvaneGFX* model : models) EXPECT_TRUE(model->GetModel()->Render(device));
    if (BuildSortArray() && OrderSortArray()) device.DrawSortArray(0);
    FreeSortArray();
    device.Finish();
    std::vector<std::uint8_t> tga;
    EXPECT_EQ(device.SaveScreenshot(CRenderVirtual::kScreenshotTga, tga, nullptr), 0u);
    const stdfs::path shot = stdfs::path(testing::TempDir()) /
                             (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".tga");
    std::ofstream(shot, std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
    std::cout << "screenshot: " << shot.string() << std::endl;
    return tga;
  }
  // A pixel of a screenshot: a 24-bit TGA, header of 18 bytes, rows top first, blue-green-red.
  Pixel At(const std::vector<std::uint8_t>& tga, int x, int y) {
    const std::size_t at = 18 + 3 * (static_cast<std::size_t>(y) * screen.Get().GetWidth() + x);
    return {tga[at + 2], tga[at + 1], tga[at]};
  }
  // Every sampled pixel inside the box (a margin away from its edges) passes `lit`.
  template <class Lit>
  void ExpectInside(const std::vector<std::uint8_t>& tga, const Box& box, Lit lit) {
    ASSERT_GT(box.right - box.left, 50.0f);
    for (int y = static_cast<int>(box.top) + 3; y < static_cast<int>(box.bottom) - 3; y += 7) {
      for (int x = static_cast<int>(box.left) + 3; x < static_cast<int>(box.right) - 3; x += 7) {
        ASSERT_TRUE(lit(At(tga, x, y))) << x << "," << y;
      }
    }
  }
  // Every sampled pixel away from the boxes is the clear colour.
  void ExpectClearOutside(const std::vector<std::uint8_t>& tga, std::initializer_list<Box> boxes) {
    for (int y = 0; y < screen.Get().GetHeight(); y += 9) {
      for (int x = 0; x < screen.Get().GetWidth(); x += 9) {
        if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Near(x, y, 3.0f); })) continue;
        const Pixel p = At(tga, x, y);
        ASSERT_EQ(p.red + p.green + p.blue, 0) << x << "," << y;
      }
    }
  }

  MeshDevice screen;

 private:
  std::vector<NodRef<CGMRepere>> m_frames;
};

TEST_F(BoneMeshScreenshotTest, ATexturedModelUnderADirectionalLightLightsItsBoxAndNothingElse) {
  NodRef<CCorvaneGFX> deck = Model("deck", CVect3(2, 0, 0));
  NodRef<CTexture> paint = NodRef<CTexture>::Adopt(screen.Get().CreateTexture());
  ASSERT_TRUE(paint->CreateFilled(255, 255, 128, 0, 32, 32, 4));
  ASSERT_TRUE(screen.Get().UploadTexture(paint.Get()));
  deck->SetPartTexture(paint.Get());
  AddLight<CGMDirectionalLight>(CVect4(1, 1, 1, 0), CVect3(), CVect3(0, 1, 0));
  Look(CVect3(0, 25, 1), CVect3(0, 0, 0));
  const std::vector<std::uint8_t> tga = DrawFrame({deck.Get()});
  const Box box = ProjectedBox(*deck->GetModel()->GetTree(0)->GetMesh(0));
  // The paint, lit from straight above.
  ExpectInside(tga, box, [](const Pixel& p) { return p.red > 230 && std::abs(p.green - 128) < 12 && p.blue < 12; });
  ExpectClearOutside(tga, {box});
}

TEST_F(BoneMeshScreenshotTest, AnOpaqueModelBesideItIsDrawnAtTheCosineOfItsLight) {
  NodRef<CCorvaneGFX> left = Model("left", CVect3(-8, 0, 0));
  NodRef<CCorvaneGFX> right = Model("right", CVect3(8, 0, 0));
  left->GetPartAt(0)->SetColour(0.0f, 1.0f, 0.0f, 0.0f);
  // Light at 60 degrees from the normal: half the colour.
  AddLight<CGMDirectionalLight>(CVect4(1, 1, 1, 0), CVect3(), CVect3(std::sqrt(3.0f), 1, 0));
  Look(CVect3(0, 30, 1), CVect3(0, 0, 0));
  const std::vector<std::uint8_t> tga = DrawFrame({left.Get(), right.Get()});
  const Box leftBox = ProjectedBox(*left->GetModel()->GetTree(0)->GetMesh(0));
  const Box rightBox = ProjectedBox(*right->GetModel()->GetTree(0)->GetMesh(0));
  ExpectInside(tga, leftBox, [](const Pixel& p) { return p.red < 8 && std::abs(p.green - 127) < 10 && p.blue < 8; });
  ExpectInside(tga, rightBox, [](const Pixel& p) { return std::abs(p.red - 127) < 10 && std::abs(p.blue - 127) < 10; });
  ExpectClearOutside(tga, {leftBox, rightBox});
}

}  // namespace
}  // namespace graphics_test
