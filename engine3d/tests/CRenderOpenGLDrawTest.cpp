// CRenderOpenGL drawing, counted through the recording GL: batches of fans and strips, outlines
// and wire edges, 2-D quads and sprites, quad lists with their placement, told to a draw recorder.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine3d/overlay2d/CQuads2D.h"
#include "engine3d/render/DrawRecorder.h"
#include "engine3d/tests/RenderTestSupport.h"

namespace {

using render_test::Batches;
using render_test::DeviceFixture;

// n vertices whose x is their index.
class Vertices {
 public:
  explicit Vertices(std::size_t n) : m_vertices(n) {
    for (std::size_t i = 0; i < n; ++i) {
      m_vertices[i].x = static_cast<float>(i);
      m_vertices[i].reciprocalDepth = 0.5f;
      // Taking addresses is valid because m_vertices got its full size in the initializer and does
      // not grow; a reallocation would leave these pointers dangling.
      m_pointers.push_back(&m_vertices[i]);
    }
  }
  // The primitive leads back to this object's vertices, so the object must live through the draw.
  // A temporary such as Vertices(2) does, since it lasts to the end of the full expression.
  RenderPrimitive Primitive(std::uint16_t kind) const { return {kind, 0, nullptr, m_pointers}; }
  ScreenVertex& operator[](std::size_t i) { return m_vertices[i]; }

 private:
  std::vector<ScreenVertex> m_vertices;
  std::vector<const ScreenVertex*> m_pointers;
};

// As x is the vertex index, this list shows which vertices a batch sent and in what order.
std::vector<double> Xs(const render_test::Batch& batch) {
  std::vector<double> xs;
  for (const auto& v : batch.vertices) xs.push_back(v[0]);
  return xs;
}

class DrawTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    device->BeginFrame();
    // Drops the calls made by setting up the device and beginning the frame, so the tests see only
    // those of their own drawing.
    gl.calls.clear();
  }
};

TEST_F(DrawTest, LongStripsAndFansGoInBatchesOf256) {
  Vertices strip(300);
  device->DrawTriangles(strip.Primitive(0));
  std::vector<render_test::Batch> batches = Batches(gl);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].mode, GL_TRIANGLE_STRIP);
  EXPECT_EQ(batches[0].vertices.size(), 256u);
  // The first batch takes vertices 0 to 255 and the second 254 to 299, which is 46. Repeating two
  // vertices adds no triangle: 254 + 44 = 298, the same as 300 - 2 for one unbroken strip.
  EXPECT_EQ(batches[1].vertices.size(), 46u);
  EXPECT_EQ(Xs(batches[1]).front(), 254) << "the second strip goes on from the last two vertices";
  EXPECT_EQ(device->GetPrimitiveCount(), 298);

  gl.calls.clear();
  device->DrawTriangles(strip.Primitive(RenderPrimitive::kKindFan));
  batches = Batches(gl);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].mode, GL_TRIANGLE_FAN);
  EXPECT_EQ(batches[0].vertices.size(), 256u);
  // Here the second batch is the centre plus vertices 255 to 299, 1 + 45 = 46.
  EXPECT_EQ(batches[1].vertices.size(), 46u);
  EXPECT_EQ(Xs(batches[1])[0], 0) << "both fans start at the centre";
  EXPECT_EQ(Xs(batches[1])[1], 255) << "and go on from the last outer vertex";
  EXPECT_EQ(Xs(batches[1]).back(), 299);

  gl.calls.clear();
  device->DrawTriangles(Vertices(2).Primitive(0));
  // Two vertices make no triangle, and not even an empty batch is begun.
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(DrawTest, VerticesCarryTheirColourAlphaAndDepth) {
  Vertices one(3);
  one[0].red = 10.9f;
  one[0].transparency = 55.0f;
  one[0].s = 0.25f;
  device->DrawTriangles(one.Primitive(0));
  const std::vector<render_test::GlCall> colours = gl.Named("Color4ub");
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0].args, (std::vector<double>{10, 0, 0, 200})) << "truncated; alpha 255 - transparency";
  EXPECT_EQ(gl.Named("Vertex3f")[0].args[2], -2.0) << "-1 / reciprocal depth";
  EXPECT_EQ(gl.Named("TexCoord2f")[0].args[0], 0.25);
}

TEST_F(DrawTest, OutlinesAndWireEdges) {
  Vertices triangle(3);
  device->DrawLineStrip(triangle.Primitive(0));
  std::vector<render_test::Batch> batches = Batches(gl);
  ASSERT_EQ(batches.size(), 3u);
  // Each edge is a batch of its own, and the closing edge comes last, sent from the lower index to
  // the higher.
  const std::vector<std::vector<double>> outline = {{0, 1}, {1, 2}, {0, 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(batches[i].mode, GL_LINES);
    EXPECT_EQ(Xs(batches[i]), outline[i]);
  }
  EXPECT_EQ(gl.Named("Color4ub")[0].args[3], 255) << "lines are opaque";
  EXPECT_EQ(gl.Count("TexCoord2f"), 0);

  gl.calls.clear();
  device->DrawLines(Vertices(4).Primitive(0));
  batches = Batches(gl);
  std::vector<std::vector<double>> edges;
  for (const auto& b : batches) edges.push_back(Xs(b));
  // The strip's triangles are 0-1-2 and 1-2-3. Their shared edge 1-2 is sent once, which gives
  // five edges rather than six.
  EXPECT_EQ(edges, (std::vector<std::vector<double>>{{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}));
}

TEST_F(DrawTest, QuadsAndSpritesLowerTheirTextureRows) {
  // Only two opposite corners are passed; the device works out the other two.
  const CVertex2D corners[2] = {{10, 20, 0.0f, 0.5f}, {30, 40, 1.0f, 1.0f}};
  device->DrawQuad2D(corners, 1, 2, 3, 4);
  std::vector<render_test::Batch> batches = Batches(gl);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].mode, GL_QUADS);
  EXPECT_EQ(batches[0].vertices, (std::vector<std::vector<double>>{{10, 20}, {10, 40}, {30, 40}, {30, 20}}));
  // The texture row is sent 1/256 lower than given, so 0.5 becomes 0.49609375.
  EXPECT_FLOAT_EQ(static_cast<float>(gl.Named("TexCoord2f")[0].args[1]), 0.5f - 1.0f / 256.0f);
  EXPECT_EQ(gl.Named("Color4ub")[3].args, (std::vector<double>{1, 2, 3, 4}));
  // One quad counts as two triangles.
  EXPECT_EQ(device->GetPrimitiveCount(), 2);

  gl.calls.clear();
  device->DrawSprite(corners, 7.5f, 1, 2, 3, 4);
  EXPECT_EQ(gl.Named("Vertex3f")[2].args, (std::vector<double>{30, 40, 7.5}));
  gl.calls.clear();
  device->DrawQuad2D(nullptr, 1, 2, 3, 4);
  EXPECT_TRUE(gl.calls.empty());
}

CQuad2D Square(float x0, float y0, float x1, float y1) {
  CQuad2D quad;
  // The colour bytes begin with alpha: 255, then 10, 20, 30 reach Color4ub as 10, 20, 30, 255.
  quad.corners = {CVertex2D{x0, y0, 0, 0, 255, 10, 20, 30}, CVertex2D{x0, y1, 0, 1, 255, 10, 20, 30},
                  CVertex2D{x1, y1, 1, 1, 255, 10, 20, 30}, CVertex2D{x1, y0, 1, 0, 255, 10, 20, 30}};
  return quad;
}

TEST_F(DrawTest, QuadListsPlaceTheirCornersOnTheScreen) {
  CQuads2D list;
  CQuad2D plain = Square(0.0f, 0.0f, 0.5f, 0.5f);
  plain.offsetX = 0.25f;
  CQuad2D turned = Square(0.0f, 0.0f, 0.5f, 0.5f);
  turned.rotation = static_cast<float>(M_PI / 2);
  ASSERT_TRUE(list.AddQuad(plain));
  ASSERT_TRUE(list.AddQuad(Square(0, 0, 1, 1)));
  ASSERT_TRUE(list.AddQuad(turned));
  // Hidden only after adding, because AddQuad makes every quad visible.
  list.GetQuads()[1].visible = 0;
  list.SetFactors(800.0f, 600.0f);
  list.SetOrigin(1.0f, 2.0f);
  device->RenderQuads2D(list);
  const std::vector<render_test::Batch> batches = Batches(gl);
  ASSERT_EQ(batches.size(), 2u) << "the invisible quad is skipped";
  // Offset and corner are added before scaling, and the origin after it: (0.5 + 0.25) * 800 + 1 =
  // 601 and 0.5 * 600 + 2 = 302.
  EXPECT_EQ(batches[0].vertices[2], (std::vector<double>{601, 302}));
  // A quarter turn about the centre (200, 150) takes corner 0 (dx -200, dy -150) to (50, 350).
  EXPECT_NEAR(batches[1].vertices[0][0], 51, 1e-3);
  // The origin (1, 2) is added to (50, 350) after the turn. The turn has to be made in pixels:
  // turning in unit coordinates and scaling afterwards would put this corner at (1, 302), because
  // the two factors differ.
  EXPECT_NEAR(batches[1].vertices[0][1], 352, 1e-3);
  EXPECT_EQ(gl.Named("Color4ub")[0].args, (std::vector<double>{10, 20, 30, 255}));
  // Two triangles for each of the two drawn quads; the hidden one adds nothing.
  EXPECT_EQ(device->GetPrimitiveCount(), 4);

  gl.calls.clear();
  list.SetEnabled(false);
  device->RenderQuads2D(list);
  EXPECT_TRUE(gl.calls.empty());
}

// A draw recorder keeping what it is told.
class KeptQuads : public engine3d::DrawRecorder {
 public:
  // The installed recorder is a plain pointer to this object, so the destructor has to take it out
  // again before the object is gone.
  KeptQuads() { engine3d::InstallDrawRecorder(this); }
  ~KeptQuads() override { engine3d::InstallDrawRecorder(nullptr); }
  void Quad(const engine3d::RecordedQuad& quad) override { quads.push_back(quad); }
  void Note(std::string_view) override {}
  std::vector<engine3d::RecordedQuad> quads;
};

TEST_F(DrawTest, AnInstalledRecorderIsToldOfEachQuadWhereTheDevicePutsIt) {
  CQuads2D list;
  CQuad2D plain = Square(0.0f, 0.0f, 0.5f, 0.5f);
  plain.offsetX = 0.25f;
  CQuad2D turned = Square(0.0f, 0.0f, 0.5f, 0.5f);
  turned.rotation = static_cast<float>(M_PI / 2);
  ASSERT_TRUE(list.AddQuad(plain));
  ASSERT_TRUE(list.AddQuad(turned));
  list.SetFactors(800.0f, 600.0f);
  list.SetOrigin(1.0f, 2.0f);
  {
    // The inner block sets how long the recorder is installed; the drawing after it runs without
    // one.
    KeptQuads kept;
    device->RenderQuads2D(list);
    const CVertex2D corners[2] = {{10, 20, 0.0f, 0.5f}, {30, 40, 1.0f, 1.0f}};
    // The recorder also reports the texture, so none may be bound when the last quad is drawn.
    device->BindTexture(nullptr);
    device->DrawQuad2D(corners, 1, 2, 3, 4);
    ASSERT_EQ(kept.quads.size(), 3u);
    const engine3d::RecordedQuad& first = kept.quads[0];
    // 0.25 * 800 + 1 = 201: the recorder gets final pixel positions, with offset, factors and
    // origin applied.
    EXPECT_FLOAT_EQ(first.left, 201.0f);
    EXPECT_FLOAT_EQ(first.top, 2.0f);
    EXPECT_FLOAT_EQ(first.right, 601.0f);
    EXPECT_FLOAT_EQ(first.bottom, 302.0f);
    EXPECT_FLOAT_EQ(first.u1, 1.0f);
    EXPECT_EQ(first.colour, (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    // The quarter-turned square's box: (200, 150) its centre, 300 x 400 across.
    EXPECT_NEAR(kept.quads[1].left, 51.0f, 1e-3);
    // Unturned, the square is 400 by 300 pixels; the quarter turn swaps the sides. Around x 200
    // that gives 50 to 350, and around y 150 it gives -50 to 350, before the origin adds 1 and 2.
    EXPECT_NEAR(kept.quads[1].right, 351.0f, 1e-3);
    EXPECT_NEAR(kept.quads[1].bottom, 352.0f, 1e-3);
    const engine3d::RecordedQuad& drawn = kept.quads[2];
    EXPECT_FLOAT_EQ(drawn.right, 30.0f);
    // The shift by 1/256 that goes to GL is not part of the record.
    EXPECT_FLOAT_EQ(drawn.v0, 0.5f) << "the window as given";
    EXPECT_EQ(drawn.texture, nullptr) << "drawn untextured";
    EXPECT_EQ(drawn.colour, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  }
  gl.calls.clear();
  device->RenderQuads2D(list);
  EXPECT_FALSE(gl.calls.empty()) << "drawn as before once the recorder is gone";
}

}  // namespace
