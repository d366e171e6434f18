// Model-file graphics objects: the parts made for a model's bone meshes, load failures, the
// "SMEN" chunk (written, read back, surplus and strangers), and the 3DS graphics object.
#include "engine3d/graphics/CCorvaneGFX.h"

#include <gtest/gtest.h>

#include "engine3d/graphics/C3DSObjGFX.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/tests/GraphicsTestSupport.h"
#include "framework/io/StreamResultCodes.h"

namespace graphics_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// GetNextPart takes no argument, so the position of the walk is kept in the graphics object.
// Starting another walk on the same object inside this loop would disturb it.
std::vector<std::string> PartNames(CObjGFX& gfx) {
  std::vector<std::string> names;
  for (CBoneGFX* part = gfx.GetFirstPart(); part != nullptr; part = gfx.GetNextPart()) names.push_back(part->GetName());
  return names;
}

class CorvaneGFXTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The three sheets differ in size, so a test can tell from a vertex count which mesh a part
    // received.
    ModelFile("data/corvane/boat.MDX", {Sheet(2), Sheet(3), Sheet(4)});
  }
  // The chunks a graphics object named "boat" is read from: its name, no behaviours, then what
  // `smen` adds.
  static std::vector<std::uint8_t> Stored(const std::function<void(ChunkBuilder&)>& smen) {
    ChunkBuilder b;
    // Each Begin needs its End: the two here close BHVS and SBHV, so what `smen` adds follows them
    // at the same level. The callback must close its own chunks too. The 16-bit 0 is the number of
    // behaviours.
    b.Named("boat").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
    smen(b);
    return b.Bytes();
  }
  NodRef<CCorvaneGFX> gfx = NodRef<CCorvaneGFX>::Adopt(new CCorvaneGFX());
};

TEST_F(CorvaneGFXTest, AModelOfThreeObjectsGivesDrawablePartsBoneOneToThree) {
  ASSERT_EQ(gfx->CreateFromName("data/corvane/boat.mdx"), 0);
  EXPECT_EQ(gfx->GetName(), "boat");
  EXPECT_EQ(PartNames(*gfx), (std::vector<std::string>{"Bone 1", "Bone 2", "Bone 3"}));
  for (CBoneGFX* part = gfx->GetFirstPart(); part != nullptr; part = gfx->GetNextPart()) {
    EXPECT_TRUE(part->IsVisible());
    EXPECT_NE(part->GetMesh(), nullptr);
  }
  // Index 2 is "Bone 3", built from Sheet(4); its 25 vertices show that parts follow the order of
  // the meshes in the file.
  EXPECT_EQ(gfx->GetPartAt(2)->GetMesh()->GetVertexCount(), 25u);
}

TEST_F(CorvaneGFXTest, APartHeldElsewhereLetsGoOfItsMeshWhenTheModelGoes) {
  ASSERT_EQ(gfx->CreateFromName("data/corvane/boat.mdx"), 0);
  // This extra reference keeps the part alive through Clear(). The mesh goes with the model, so
  // the part must drop its pointer, and DrawNode then answers false instead of using a mesh that
  // is gone.
  const NodRef<CBoneGFX> kept = NodRef<CBoneGFX>::Retain(gfx->GetPartAt(0));
  gfx->Clear();
  EXPECT_EQ(gfx->GetModel(), nullptr);
  EXPECT_EQ(kept->GetMesh(), nullptr);
  EXPECT_FALSE(kept->DrawNode());
}

TEST_F(CorvaneGFXTest, ExtensionsMatchWithoutCaseAndOthersLoadNothing) {
  EXPECT_EQ(gfx->CreateFromName("data/corvane/BOAT.MDX"), 0);
  EXPECT_EQ(gfx->GetPartCount(), 3);
  // Uses the object that has just loaded three parts, to show that a failed load does not leave
  // the previous model in place.
  EXPECT_EQ(gfx->CreateFromName("data/corvane/boat.obj"), CCorvaneGFX::kLoadFailed);
  EXPECT_EQ(gfx->GetModel(), nullptr);
  EXPECT_EQ(gfx->GetPartCount(), 0) << "the earlier parts went with the earlier model";
}

TEST_F(CorvaneGFXTest, AnSmenRoundTripKeepsChangedValuesAndMquaSetsTheMeanLevel) {
  ASSERT_EQ(gfx->CreateFromName("data/corvane/boat.MDX"), 0);
  CBoneGFX& second = *gfx->GetPartAt(1);
  second.SetColour(0.5f, 0.25f, 1.0f, 0.0f);
  second.SetPriority(9);
  // The values pair up as first with third for U and second with fourth for V: (0.9 + 0.1) / 2 and
  // (0.7 + 0.3) / 2 both give the 0.5 checked on the mesh below.
  second.SetQualityValues(0.9f, 0.7f, 0.1f, 0.3f);
  gfx->SetScale(CVect3(3, 3, 3));
  // Starts at a non-zero value so that the check for 0 proves WrittenChunks stored a result.
  std::uint32_t written = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*gfx, &written);
  ASSERT_EQ(written, 0u);
  ASSERT_TRUE(stdfs::exists(Base() / "data/corvane/boat.MDT")) << "the model object saved its own file";

  // A fresh object, so the values checked below can come only from the bytes and the model file
  // found through the stored name.
  CCorvaneGFX read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  ASSERT_EQ(read.GetPartCount(), 3);
  CBoneGFX& again = *read.GetPartAt(1);
  EXPECT_FLOAT_EQ(again.GetColour().y, 0.25f);
  EXPECT_EQ(again.GetPriority(), 9);
  EXPECT_FLOAT_EQ(again.GetPriorityWeight(), 0.9f);
  EXPECT_EQ(again.GetQualityValues(), second.GetQualityValues());
  EXPECT_FLOAT_EQ(again.GetMesh()->GetTessellationU(), 0.5f) << "(quality0U + quality2U) / 2";
  EXPECT_FLOAT_EQ(again.GetMesh()->GetTessellationV(), 0.5f) << "(quality0V + quality2V) / 2";
  // Part colours run from 0 to 1 but the mesh holds them on a 0 to 255 scale, so the blue of 1.0
  // arrives as 255.
  EXPECT_FLOAT_EQ(again.GetMesh()->GetColour().z, 255.0f);
  CVect3 scale;
  read.GetScale(&scale);
  scene_test::ExpectNear(scale, CVect3(3, 3, 3));
}

TEST_F(CorvaneGFXTest, StoredPartsBeyondTheModelsArePassedOver) {
  const auto bytes = Stored([](ChunkBuilder& b) {
    b.Begin("SMEN", 1).Begin("MLBO", 1);
    // Writes five records for a model of three parts. Records 1 to 3 go to parts 0 to 2 in order;
    // 4 and 5 have no part, and the read must still return 0.
    for (std::uint16_t priority = 1; priority <= 5; ++priority)
      b.Begin("MBON", 1).Begin("MPRI", 1).U16(priority).End().End();
    b.End().End();
  });
  CCorvaneGFX read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  EXPECT_EQ(read.GetPartAt(0)->GetPriority(), 1);
  EXPECT_EQ(read.GetPartAt(2)->GetPriority(), 3);
}

TEST_F(CorvaneGFXTest, AStrangerInThePartListOrAMissingSmenIsAWrongTag) {
  // The unknown tag sits inside the part list, where MBON records belong. The second case below
  // has a well-formed chunk in the place of SMEN; both give the same error.
  CCorvaneGFX stranger;
  EXPECT_EQ(ReadChunksInto(stranger, Stored([](ChunkBuilder& b) {
                             b.Begin("SMEN", 1).Begin("MLBO", 1).Begin("XBON", 1).End().End().End();
                           })),
            framework::kErrWrongTag);
  CCorvaneGFX missing;
  EXPECT_EQ(ReadChunksInto(missing, Stored([](ChunkBuilder& b) { b.Begin("GFX ", 1).End(); })),
            framework::kErrWrongTag);
}

TEST_F(CorvaneGFXTest, AModelTheNameCannotFindOrThatDoesNotLoadFailsTheRead) {
  ChunkBuilder b;
  // Built by hand because Stored() fixes the name as "boat", and this case needs a name with no
  // model file behind it.
  b.Named("nowhere").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("SMEN", 1).End();
  CCorvaneGFX lost;
  EXPECT_EQ(ReadChunksInto(lost, b.Bytes()), framework::kErrNoCategoryFolder);
  // The good boat.MDX from SetUp is still there, yet the read fails: the unreadable .mdt is taken
  // for this name, with no falling back to the .MDX.
  DataFile("data/corvane/boat.mdt", "not a model object");
  CCorvaneGFX broken;
  EXPECT_EQ(ReadChunksInto(broken, Stored([](ChunkBuilder& c) { c.Begin("SMEN", 1).End(); })),
            framework::kErrChunkRead);
  EXPECT_EQ(broken.GetPartCount(), 0);
}

TEST_F(CorvaneGFXTest, AThreeDsGraphicKeepsItsNameAndScale) {
  DataFile("data/3ds/tower.3ds");
  C3DSObjGFX tower;
  tower.SetName("tower");
  // Three different factors, so a mix-up of axes on the way through the chunks would show.
  tower.SetScale(CVect3(1, 2, 3));
  std::uint32_t written = 1;
  const auto bytes = WrittenChunks(tower, &written);
  ASSERT_EQ(written, 0u);
  C3DSObjGFX read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  EXPECT_EQ(read.GetName(), "tower");
  CVect3 scale;
  read.GetScale(&scale);
  scene_test::ExpectNear(scale, CVect3(1, 2, 3));
  // The same bytes that were read successfully above now fail, because they carry the name and not
  // the model: the .3ds file must be present at each read.
  stdfs::remove(Base() / "data/3ds/tower.3ds");
  C3DSObjGFX lost;
  EXPECT_EQ(ReadChunksInto(lost, bytes), framework::kErrNoCategoryFolder);
}

}  // namespace
}  // namespace graphics_test
