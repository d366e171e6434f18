// The menu's cup: its animation step waves the texture of the cup and of the objects on its child
// frames round with the cup's phase, which advances by 0.1 a step, and shimmers the cup's colours;
// objects after the third keep their texture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/tests/EngineTestDoubles.h"
#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"
#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/objects/CObjQRN.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

namespace stdfs = std::filesystem;

constexpr char kCupModel[] = "data/corvane/cup.MDX";
// The cup's mesh: a flat sheet of 4 columns and 3 rows of vertices.
constexpr int kColumns = 4;
constexpr int kRows = 3;

// A detail factor giving `cells` cells along an open direction.
float DetailFor(int cells) { return static_cast<float>(cells - 1) / 126.0f; }

// The model file of one flat sheet of kColumns x kRows vertices.
void WriteCupModel(const stdfs::path& file) {
  CCorvaneModelBuilder builder(&TheCorvaneEngine().Core(), 1);
  CCorvanePrimitiveDesc desc;
  desc.type = 1;
  desc.rowCount = 3;
  desc.pointCount = 3;
  desc.radiusFactor = 1.0f;
  desc.size = 10.0f;
  CCorvaneObject* sheet = builder.CreateObject(&desc);
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(builder.AttachObject("sheet", sheet, -1, 0, CCorvaneModelBuilder::kAttachLocalPose), 0);
  sheet->SetLevelOfDetail(DetailFor(kColumns - 1), DetailFor(kRows - 1));
  stdfs::create_directories(file.parent_path());
  EXPECT_EQ(CCorvaneModelFile::Save(*builder.model, file.string().c_str()), 0);
  delete builder.model;
}

// One object on its own frame, drawn by the cup's model.
struct CupPart {
  NodRef<CCorvaneGFX> graphic = NodRef<CCorvaneGFX>::Adopt(new CCorvaneGFX());
  NodRef<CGMRepere> frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  CObjQRN* object = new CObjQRN();

  CBoneMesh& Mesh() const { return *graphic->GetModel()->GetTree(0)->GetMesh(0); }
};

class CupAnimationTest : public EngineFixture {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    stdfs::current_path(m_base.Path());
    WriteCupModel(m_base / kCupModel);
    MakeEngine(true);
    // The cup, then four objects on the child frames of its frame.
    for (CupPart& part : parts) {
      ASSERT_EQ(part.graphic->CreateFromName(kCupModel), 0);
      ASSERT_EQ(part.Mesh().GetGridColumns(), kColumns);
      ASSERT_EQ(part.Mesh().GetGridRows(), kRows);
      part.object->AddRef();
      part.object->Init(&part == &parts[0] ? "Coupe" : "cup part", part.frame.Get());
      part.object->AddGraphic(part.graphic.Get());
      if (&part != &parts[0]) parts[0].frame->AddChildFrame(part.frame.Get());
    }
    ASSERT_TRUE(CObjQRN::Register(parts[0].object));
  }
  void TearDown() override {
    ReleaseEngine();
    stdfs::current_path(m_previous);
  }

  std::vector<CupPart> parts = std::vector<CupPart>(5);

 private:
  test_support::TempFolder m_base;
  stdfs::path m_previous;
};

TEST_F(CupAnimationTest, EachStepWavesTheTexturesWithThePhaseAndShimmersTheCup) {
  constexpr float kTurn = 0.15915963f;
  const std::vector<CBoneMesh::Vertex> untouched(parts[3].Mesh().GetVertices().begin(),
                                                 parts[3].Mesh().GetVertices().end());
  for (const float phase : {0.0f, 0.1f}) {
    SCOPED_TRACE(phase);
    engine->AnimateCup();
    for (int k = 0; k < kRows; ++k) {
      for (int l = 0; l < kColumns; ++l) {
        SCOPED_TRACE(testing::Message() << "row " << k << ", column " << l);
        const std::size_t at = static_cast<std::size_t>(k * kColumns + l);
        const float across = static_cast<float>(l) / (kColumns - 1);
        const float down = static_cast<float>(k) / (kRows - 1);
        const float e = across + down;
        const CBoneMesh::Vertex& cup = parts[0].Mesh().GetVertices()[at];
        EXPECT_NEAR(cup.u, across - phase * kTurn + std::sin(e * 62.83f) * 0.01f + 0.35f, 1e-5f);
        EXPECT_NEAR(cup.v, down, 1e-6f);
        const float s = std::sin(e * 31.415f);
        const framework::CVect4& colour = parts[0].Mesh().GetFrontColours()[at];
        EXPECT_NEAR(colour.x, s * s * 32.0f + 223.0f, 1e-3f);
        EXPECT_NEAR(colour.y, (1.0f - s * s) * 32.0f + 223.0f, 1e-3f);
        EXPECT_NEAR(colour.z, (1.0f - s) * 32.0f + 223.0f, 1e-3f);
        // The objects of the child frames: a quarter of the texture's height, each at its place.
        const CBoneMesh::Vertex& first = parts[1].Mesh().GetVertices()[at];
        EXPECT_NEAR(first.u, across - phase * kTurn + 0.35f, 1e-5f);
        EXPECT_NEAR(first.v, down * 0.25f, 1e-6f);
        const CBoneMesh::Vertex& second = parts[2].Mesh().GetVertices()[at];
        EXPECT_NEAR(second.u, across - phase * kTurn + 0.85f, 1e-5f);
        EXPECT_NEAR(second.v, down * 0.25f, 1e-6f);
        EXPECT_EQ(parts[3].Mesh().GetVertices()[at].u, untouched[at].u);
        EXPECT_EQ(parts[3].Mesh().GetVertices()[at].v, untouched[at].v);
      }
    }
  }
  EXPECT_TRUE(parts[0].Mesh().HasOwnVertexColours()) << "the cup's colours are its own";
  EXPECT_FALSE(parts[1].Mesh().HasOwnVertexColours());
}

}  // namespace
}  // namespace engine_test
