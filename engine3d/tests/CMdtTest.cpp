// Model objects and tree meshes: loading model files (refusals, paths kept inside the base,
// reloading), the first draw within its memory budget, the model object's own file, and the tree
// mesh's render path.
#include "engine3d/mesh/CMdt.h"

#include <gtest/gtest.h>

#include "engine3d/corvane/CorvaneDrawBudget.h"
#include "engine3d/tests/GraphicsTestSupport.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "tests/support/HeapUse.h"
#include "tests/support/LogCapture.h"

namespace graphics_test {
namespace {

using behaviour_test::ChunkBuilder;

// This is the spelling the object settles on, with the extension in capitals. Tests load the model
// under other spellings and compare GetModelPath with this one.
constexpr char kBoat[] = "data/corvane/boat.MDX";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> FileBytes(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, and the
// next line of a test can load it. An existing file is replaced.
void WriteBytes(const stdfs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A model object's file naming `modelPath`, with trees of the stored mesh counts (each mesh part
// without texture), then `trailing`.
std::vector<std::uint8_t> ModelObjectFile(const std::string& modelPath, const std::vector<std::uint32_t>& meshes) {
  ChunkBuilder b;
  b.Begin("BHVR", 1).Named("data/corvane/boat.MDT").U32(0);
  for (char c : modelPath) b.U8(static_cast<std::uint8_t>(c));
  // The zero byte ends the path; the tree count follows, then for each tree its mesh count and
  // that many pairs of 32-bit values. Meshes {5, 0} thus give a count of 2, then 5 with five
  // pairs, then 0 with none. Nothing ties these counts to the model the path names.
  b.U8(0).U32(static_cast<std::uint32_t>(meshes.size()));
  for (std::uint32_t count : meshes) {
    b.U32(count);
    for (std::uint32_t i = 0; i < count; ++i) b.U32(0xFFFFFFFFu).U32(0);
  }
  return b.End().Bytes();
}

class MdtTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The boat has three objects, so its tree has meshes 0 to 2: two sheets and then a tube. The
    // tube's last two values are the tessellation details that later tests look for.
    ModelFile(kBoat, {Sheet(2), Sheet(3), {kTube, 4, 8, 0.5f, 4.0f, 0.1f, 0.1f}});
  }
  NodRef<CMdt> mdt = NodRef<CMdt>::Adopt(new CMdt());
};

TEST_F(MdtTest, AWrittenModelLoadsAsOneTreeWithABoneMeshPerObject) {
  // The extension given does not matter: asked for "boat.mdt", the object loads the model from the
  // .MDX path and names itself with .MDT.
  ASSERT_TRUE(mdt->LoadMeshFile("data/corvane/boat.mdt"));
  EXPECT_EQ(mdt->GetModelPath(), kBoat);
  EXPECT_EQ(mdt->GetName(), "data/corvane/boat.MDT");
  ASSERT_EQ(mdt->GetTreeCount(), 1u);
  ASSERT_EQ(mdt->GetTree(0)->GetMeshCount(), 3u);
  ASSERT_TRUE(mdt->Build());
  // Mesh 1 belongs to the second object, Sheet(3), whose 16 vertices show that meshes keep the
  // order of the objects.
  EXPECT_EQ(mdt->GetTree(0)->GetMesh(1)->GetVertexCount(), 16u);
}

TEST_F(MdtTest, AMeshChangedBeforeItsFirstRefreshKeepsItsNodesTessellation) {
  ASSERT_TRUE(mdt->LoadMeshFile(kBoat));
  CBoneMesh& tube = *mdt->GetTree(0)->GetMesh(2);
  // Build has not run, so this setter is the first thing to touch the mesh. Changing a setting
  // writes the mesh's settings to its node, so the node's 0.1 must have been taken over before
  // that, or the mesh's own defaults would replace it.
  tube.SetGeometryFlag(true);
  EXPECT_NEAR(tube.GetNode()->detailU, 0.1f, 1e-4f);
  EXPECT_NEAR(tube.GetNode()->detailV, 0.1f, 1e-4f);
  EXPECT_NE(tube.GetNode()->flags & CBoneMesh::kNodeTwoSided, 0u);
}

TEST_F(MdtTest, ANodesSilhouetteIsTakenBeforeTheMeshWritesItsSettingsBack) {
  ASSERT_TRUE(mdt->LoadMeshFile(kBoat) && mdt->Build());
  CBoneMesh& sheet = *mdt->GetTree(0)->GetMesh(0);
  // The value is put into the node behind the mesh's back. SyncFromNode must read it first and
  // write second; the other way round, the mesh's old silhouette would overwrite the 0.5 and both
  // checks below would fail.
  sheet.GetNode()->transparency = 0.5f;
  ASSERT_TRUE(sheet.SyncFromNode());
  EXPECT_FLOAT_EQ(sheet.GetSilhouette(), 0.5f);
  EXPECT_FLOAT_EQ(sheet.GetNode()->transparency, 0.5f);
}

TEST_F(MdtTest, MeshesMadeAgainKeepTheTexturesTheirNodesHad) {
  ASSERT_TRUE(mdt->LoadMeshFile(kBoat) && mdt->Build());
  CTreeMesh& tree = *mdt->GetTree(0);
  NodRef<CTexture> wood = NodRef<CTexture>::Adopt(new CTexture());
  tree.GetMesh(1)->SetTexture(wood.Get());
  // An object more in the model: the tree makes all its meshes again.
  CCorvaneObject* extra = tree.GetModel()->CreateChild(0, 9);
  ASSERT_NE(extra, nullptr);
  // Refresh notices the added object and makes the meshes anew, so mesh pointers taken earlier
  // must not be used after it. The checks below fetch each mesh again by index.
  ASSERT_TRUE(tree.Refresh());
  ASSERT_EQ(tree.GetMeshCount(), 4u);
  // The texture finds its way back to the mesh of the same object; the mesh of the added object,
  // at index 3, starts without one.
  EXPECT_EQ(tree.GetMesh(1)->GetTexture(), wood.Get());
  EXPECT_EQ(tree.GetMesh(3)->GetTexture(), nullptr);
}

TEST_F(MdtTest, AFileTooShortOrOfAnUnknownVersionIsNoModel) {
  std::vector<std::uint8_t> bytes = FileBytes(Base() / kBoat);
  WriteBytes(Base() / "data/corvane/short.MDX", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 11));
  EXPECT_FALSE(mdt->LoadMeshFile("data/corvane/short.MDX"));
  // Only this one byte of a good file changes, so a refusal can come from nothing but the version.
  bytes[6] = 0x01;  // version 0xFF01
  WriteBytes(Base() / "data/corvane/old.MDX", bytes);
  EXPECT_FALSE(mdt->LoadMeshFile("data/corvane/old.MDX"));
  // Both refusals leave the object without a tree, and Build then reports failure.
  EXPECT_EQ(mdt->GetTreeCount(), 0u);
  EXPECT_FALSE(mdt->Build());
}

TEST_F(MdtTest, PathsAreTakenRelativeToTheBaseAndNeverLeaveIt) {
  // An absolute path is accepted when it lies inside the base: the base is cut off the front, and
  // ".x" becomes ".MDX".
  ASSERT_TRUE(mdt->LoadMeshFile((Base() / "data/corvane/boat.x").string().c_str()));
  EXPECT_EQ(mdt->GetModelPath(), kBoat);
  // Four ways out are tried: an absolute path elsewhere, a path that goes down one folder and up
  // two, the same kind of climb with backslashes, and a drive letter.
  for (const char* path : {"/etc/passwd", "data/../../boat.mdx", "..\\..\\etc\\x", "c:\\game\\base\\boat.mdx"}) {
    EXPECT_FALSE(mdt->LoadMeshFile(path)) << path;
  }
  EXPECT_FALSE(mdt->SaveMeshFile("../elsewhere.mdx"));
  // The refused loads and the refused save leave the path of the model loaded before in place.
  EXPECT_EQ(mdt->GetModelPath(), kBoat);
}

TEST_F(MdtTest, ReloadingKeepsTheNewModelPathAndTheObjectStillSaves) {
  ModelFile("data/corvane/dinghy.MDX", {Sheet(2)});
  ASSERT_TRUE(mdt->LoadMeshFile(kBoat));
  // The second load replaces the tree instead of adding one: the mesh count goes from the boat's 3
  // to the dinghy's 1.
  ASSERT_TRUE(mdt->LoadMeshFile("data/corvane/dinghy.MDX"));
  EXPECT_EQ(mdt->GetModelPath(), "data/corvane/dinghy.MDX");
  EXPECT_EQ(mdt->GetTree(0)->GetMeshCount(), 1u);
  EXPECT_EQ(mdt->Save(), 0u);
}

TEST_F(MdtTest, TheObjectFileRoundTripsWithItsTextureReferences) {
  ASSERT_TRUE(mdt->LoadMeshFile(kBoat));
  NodRef<CTexture> wood = NodRef<CTexture>::Adopt(new CTexture());
  wood->SetName("wood");
  mdt->GetTree(0)->GetMesh(2)->SetTexture(wood.Get());
  // Saving the object also saves the texture its mesh uses, which gets its id that way, and enters
  // both the object's and the model's path in the main catalog.
  ASSERT_EQ(mdt->Save(), 0u);
  ASSERT_TRUE(stdfs::exists(Base() / "data/corvane/boat.MDT"));
  std::string indexed;
  ASSERT_TRUE(framework::GetMainCatalogName(static_cast<std::uint32_t>(mdt->GetId()), indexed));
  EXPECT_EQ(indexed, "data/corvane/boat.MDT");
  std::uint32_t modelId = 0;
  EXPECT_TRUE(framework::FindMainCatalogId(kBoat, &modelId));
  EXPECT_NE(wood->GetId(), 0) << "the texture saved itself";
  const std::vector<std::uint8_t> file = FileBytes(Base() / "data/corvane/boat.MDT");
  const std::string text(file.begin(), file.end());
  // The added zero byte makes the search match only a path that ends there, not one that goes on.
  EXPECT_NE(text.find(std::string(kBoat) + '\0'), std::string::npos);
  EXPECT_NE(text.find("wood"), std::string::npos);

  // A second, empty object reads the file. It needs the model file as well, since the object file
  // holds the model's path and not its meshes.
  NodRef<CMdt> read = NodRef<CMdt>::Adopt(new CMdt());
  ASSERT_EQ(read->Load("data/corvane/boat.MDT"), 0u);
  EXPECT_EQ(read->GetModelPath(), kBoat);
  EXPECT_EQ(read->GetId(), mdt->GetId());
  ASSERT_EQ(read->GetTreeCount(), 1u);
  EXPECT_EQ(read->GetTree(0)->GetMeshCount(), 3u);
}

// In the loop the object file itself lies inside the base and only the model path stored in it
// leads out. The last check turns this round: there the path of the object file is the one that
// leaves the base.
TEST_F(MdtTest, AModelObjectFileNamingAPathOutOfTheBaseIsRefused) {
  for (const char* path : {"..\\..\\etc\\x", "/etc/x", "data/../../x.MDX"}) {
    WriteBytes(Base() / "data/corvane/evil.MDT", ModelObjectFile(path, {}));
    EXPECT_EQ(mdt->Load("data/corvane/evil.MDT"), framework::kErrChunkRead) << path;
  }
  EXPECT_EQ(mdt->Load("../evil.MDT"), framework::kErrChunkRead);
}

TEST_F(MdtTest, StoredTreeAndMeshCountsAreTakenInWhateverTheModelHolds) {
  // The file claims two trees, with 5 and 0 meshes, while the boat has one tree with 3. The reader
  // must still consume all five stored pairs, or it would stop in the middle of the data.
  std::vector<std::uint8_t> bytes = ModelObjectFile(kBoat, {5, 0});
  // The name chunk comes after the root header; the part a model object reads starts there.
  bytes.erase(bytes.begin(), bytes.begin() + 10);
  // These four bytes are 0x0000abcd in little-endian order. Reading them back right after the
  // object proves that it stopped exactly at the end of its own data.
  for (std::uint8_t b : {0xcd, 0xab, 0, 0}) bytes.push_back(b);
  framework::CMemChunkStream in;
  in.OpenRead(bytes);
  ASSERT_EQ(mdt->ReadChunkFrom(&in), 0u);
  std::uint32_t after = 0;
  ASSERT_TRUE(in.ReadU32(after));
  EXPECT_EQ(after, 0xabcdu);
  EXPECT_EQ(mdt->GetTree(0)->GetMeshCount(), 3u);
}

// A model file that is not there gives 1, which sets it apart from kErrChunkRead for a path that
// is refused. Writing an object that has no model path gives 2.
TEST_F(MdtTest, AModelThatDoesNotLoadGivesOneAndWithoutModelPathNothingIsWritten) {
  WriteBytes(Base() / "data/corvane/gone.MDT", ModelObjectFile("data/corvane/none.MDX", {}));
  EXPECT_EQ(mdt->Load("data/corvane/gone.MDT"), 1u);
  CMdt empty;
  std::uint32_t written = 0;
  behaviour_test::WrittenChunks(empty, &written);
  EXPECT_EQ(written, 2u);
}

TEST_F(MdtTest, AFirstDrawOverTheBudgetWithItsMeshesIsBuiltAtTheDetailThatFits) {
  // Four tubes at the finest detail: about 21 MB each with the arrays of their meshes.
  const Primitive fine{kTube, 4, 8, 0.5f, 4.0f, 1.0f, 1.0f};
  ModelFile("data/corvane/fine.MDX", {fine, fine, fine, fine});
  ASSERT_TRUE(mdt->LoadMeshFile("data/corvane/fine.MDX"));
  test_support::LogCapture log;
  // The heap is measured after the model file is loaded, so the difference covers only what Build
  // takes, the arrays of the meshes included.
  const std::size_t before = test_support::HeapBytesInUse();
  ASSERT_TRUE(mdt->Build());
  const std::size_t taken = test_support::HeapBytesInUse() - before;
  EXPECT_LE(taken, corvane_budget::kFirstDrawBytes);
  // The lower bound matters as much as the upper one: cutting the detail to almost nothing would
  // also fit the budget. The single log line shows that the cut is reported once, not once per
  // mesh.
  EXPECT_GT(taken, corvane_budget::kFirstDrawBytes / 2) << "reduced no further than the budget asks";
  EXPECT_EQ(log.lines.size(), 1u) << log.Text();
  const CTreeMesh& tree = *mdt->GetTree(0);
  ASSERT_EQ(tree.GetMeshCount(), 4u);
  for (std::uint32_t m = 0; m < tree.GetMeshCount(); ++m) {
    const CBoneMesh& mesh = *tree.GetMesh(m);
    // Mesh and node must agree on the reduced detail; with different vertex counts, one would
    // still be using the old tessellation. The tubes asked for 1.0, so a value below that shows a
    // real cut.
    EXPECT_EQ(mesh.GetVertexCount(), static_cast<std::uint32_t>(mesh.GetNode()->vertexCount));
    EXPECT_LT(mesh.GetTessellationU(), 1.0f);
    EXPECT_LT(mesh.GetTessellationV(), 1.0f);
  }
}

TEST_F(MdtTest, TheRenderPathNeedsACurrentCameraAndCountsWhatItConsidered) {
  ASSERT_TRUE(mdt->LoadMeshFile(kBoat) && mdt->Build());
  CTreeMesh& tree = *mdt->GetTree(0);
  tree.GetMesh(0)->SetVisibility(false);
  MeshDevice device;
  Look(CVect3(0, 30, 0.5f), CVect3(0, 0, 0));
  PrepareFrame();
  // The counters are shared by all tree meshes and add up from draw to draw, so they are set back
  // to zero just before the draw being measured.
  CTreeMesh::Stats() = {};
  EXPECT_TRUE(mdt->Render(device.Get()));
  const TreeMeshStats stats = CTreeMesh::Stats();
  // A hidden mesh is still counted as considered, hence 3, but its vertices are left out of the
  // sum.
  EXPECT_EQ(stats.meshesConsidered, 3u);
  EXPECT_EQ(stats.vertices, tree.GetMesh(1)->GetVertexCount() + tree.GetMesh(2)->GetVertexCount())
      << "the hidden mesh adds nothing";
  EXPECT_GT(device.Get().GetPrimitiveCount(), 0);

  // Without a camera the tree refuses to draw and returns false, although its meshes are built and
  // the same draw worked a moment ago.
  ClearCameraRegistry();
  EXPECT_FALSE(tree.Render(device.Get()));
}

}  // namespace
}  // namespace graphics_test
