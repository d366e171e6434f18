// Bone graphics parts: binding to a mesh, drawability, scale, quality levels, colour and the
// settings read from files.
#include "engine3d/graphics/CBoneGFX.h"

#include <gtest/gtest.h>

#include "engine3d/tests/GraphicsTestSupport.h"
#include "framework/io/StreamResultCodes.h"

namespace graphics_test {
namespace {

// Fixture with one flat sheet mesh and one unbound part. Each test binds the part itself, so it
// can also check what the part does before binding.
class BoneGFXTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The two detail values differ on purpose: a part that mixed up the U and V tessellation on
    // binding would show it.
    tree = BuildTree({{kFlatSheet, 3, 3, 1.0f, 10.0f, DetailFor(4), DetailFor(2)}});
    mesh = tree->GetMesh(0);
  }
  NodRef<CTreeMesh> tree;
  CBoneMesh* mesh = nullptr;
  NodRef<CBoneGFX> part = NodRef<CBoneGFX>::Adopt(new CBoneGFX());
};

TEST_F(BoneGFXTest, ANewPartIsNotDrawable) {
  EXPECT_FALSE(part->IsVisible());
  EXPECT_FALSE(part->Draw());
  part->BindToNode(mesh, "Bone 1");
  EXPECT_FALSE(part->IsVisible()) << "bound but not yet marked drawable";
  // Drawing needs both a bound mesh and this capability; neither step alone is enough.
  part->SetCaps(CBoneGFX::kCapDrawable);
  EXPECT_TRUE(part->Draw());
  // 0x100 is non-zero, but its low byte is 0, so the part counts as hidden.
  part->SetVisible(0x100, 0);
  EXPECT_FALSE(part->IsVisible()) << "only the flag's low byte counts";
}

TEST_F(BoneGFXTest, BindingTakesTheMeshsColourAndTessellationForUnsetQualities) {
  // The mesh holds colours from 0 to 255 and the part from 0 to 1: 51 / 255 = 0.2 and 255 / 255 =
  // 1.
  mesh->SetColor(51.0f, 102.0f, 255.0f, 0.0f);
  // Zero stands for "not set", so binding may fill the last three values but must leave the 0.5
  // alone.
  part->SetQualityValues(0.5f, 0.0f, 0.0f, 0.0f);
  part->BindToNode(mesh, "Bone 1");
  EXPECT_EQ(part->GetName(), "Bone 1");
  EXPECT_NEAR(part->GetColour().x, 0.2f, 1e-5f);
  EXPECT_NEAR(part->GetColour().z, 1.0f, 1e-5f);
  const auto& q = part->GetQualityValues();  // quality2U, quality0U, quality2V, quality0V
  EXPECT_FLOAT_EQ(q[0], 0.5f) << "a value already set stays";
  EXPECT_FLOAT_EQ(q[1], DetailFor(4));
  EXPECT_FLOAT_EQ(q[2], DetailFor(2)) << "the V values take the mesh's second tessellation value";
  EXPECT_FLOAT_EQ(q[3], DetailFor(2));
  // Binding to null drops the mesh but still takes the new name.
  part->BindToNode(nullptr, "renamed");
  EXPECT_EQ(part->GetMesh(), nullptr);
  EXPECT_EQ(part->GetName(), "renamed");
}

TEST_F(BoneGFXTest, QualityLevelsSetTheMeshsTessellation) {
  part->BindToNode(mesh, "");
  // The setter takes its values in another order than GetQualityValues returns them: U and V of
  // level 2, then U and V of level 0. Level 1 is halfway between: (0.8 + 0.2) / 2 = 0.5 for U and
  // (0.6 + 0.4) / 2 = 0.5 for V.
  part->SetQualityValues(0.8f, 0.6f, 0.2f, 0.4f);
  part->SetQuality(1);
  EXPECT_FLOAT_EQ(mesh->GetTessellationU(), 0.5f);
  EXPECT_FLOAT_EQ(mesh->GetTessellationV(), 0.5f);
  EXPECT_FLOAT_EQ(mesh->GetNode()->detailU, 0.5f) << "written to the node";
  part->SetQuality(2);
  EXPECT_FLOAT_EQ(mesh->GetTessellationU(), 0.8f);
  EXPECT_FLOAT_EQ(mesh->GetTessellationV(), 0.6f);
  // A level above 2 gives no finer detail: U stays at 0.8.
  part->SetQuality(3);
  EXPECT_FLOAT_EQ(mesh->GetTessellationU(), 0.8f);
  float u = 0;
  float v = 0;
  part->GetNodeRange(&u, &v);
  EXPECT_FLOAT_EQ(u, 0.8f);
  EXPECT_FLOAT_EQ(v, 0.6f);
}

TEST_F(BoneGFXTest, AScaleTooSmallOrUnchangedIsIgnored) {
  part->BindToNode(mesh, "");
  // One component that is too small rejects the whole scale, so x and z stay at 1 too.
  part->SetScale(CVect3(2, 0.0005f, 2));
  scene_test::ExpectNear(part->GetScale(), CVect3(1, 1, 1));
  part->SetScale(CVect3(2, 2, 2));
  part->DrawNode();
  // The sheet is 10 wide and centred, so its edge at 5 moves to 5 * 2 = 10.
  EXPECT_FLOAT_EQ(mesh->GetBoxMax().x, 10.0f) << "the mesh is drawn at the new scale";
}

TEST_F(BoneGFXTest, AColourWithTransparencySurvivesARebuild) {
  part->BindToNode(mesh, "");
  part->SetColour(1.0f, 0.5f, 0.0f, 0.4f);
  part->DrawNode();
  // Back on the mesh's scale: 0.5 * 255 = 127.5, and the fourth value becomes the transparency,
  // 0.4 * 255 = 102.
  EXPECT_FLOAT_EQ(mesh->GetColour().y, 127.5f);
  EXPECT_FLOAT_EQ(mesh->GetTransparency(), 0.4f * 255.0f);
}

TEST_F(BoneGFXTest, AMeshlessPartWritesNoMeshSettingsAndATexturelessOneNoTexture) {
  part->CreateFromName(nullptr);
  EXPECT_EQ(part->GetName(), "Bone");
  // Starts at 1 so that the 0 checked below must come from the write itself.
  std::uint32_t written = 1;
  const auto bytes = behaviour_test::WrittenChunks(*part, &written);
  ASSERT_EQ(written, 0u);
  for (const char* tag : {"BTEX", "BMAP", "BSIL", "BGEO"}) EXPECT_EQ(behaviour_test::FindTag(bytes, tag), -1) << tag;
  for (const char* tag : {"BCAP", "BPIV", "BROT", "BSCA", "BCOL", "BQUA", "BPRI"}) {
    EXPECT_GT(behaviour_test::FindTag(bytes, tag), 0) << tag;
  }
}

TEST_F(BoneGFXTest, ATextureWhoseLoadingThrowsFailsTheRead) {
  DataFile("data/corvane/mast.mdx");
  // The data file for "mast" exists, so the name resolves and the read gets as far as the texture
  // before it fails.
  files.throwOnLoad = true;
  behaviour_test::ChunkBuilder b;
  b.Named("mast").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  b.Begin("BONE", 1).Begin("BTEX", 1).U32(12).End().End();
  CBoneGFX read;
  EXPECT_EQ(behaviour_test::ReadChunksInto(read, b.Bytes()), framework::kErrChunkRead);
}

TEST_F(BoneGFXTest, APartNamedAfterNoDataFileCannotBeRead) {
  // The chunks are well formed and no data file is set up for "ghost", so the name alone makes the
  // read fail.
  behaviour_test::ChunkBuilder b;
  b.Named("ghost").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("BONE", 1).End();
  CBoneGFX read;
  EXPECT_EQ(behaviour_test::ReadChunksInto(read, b.Bytes()), framework::kErrChunkRead);
}

}  // namespace
}  // namespace graphics_test
