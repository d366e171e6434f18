// Graphics objects: the part list and its owner links, the union box, the "GFX " chunk with its
// parts, the textures the parts use and when they go, and the bounding-box graphic of frames.
#include "engine3d/graphics/CObjGFX.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/graphics/CObjBounds.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/tests/GraphicsTestSupport.h"
#include "framework/io/StreamResultCodes.h"

namespace graphics_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

NodRef<CBoneGFX> NewPart(const char* name) {
  NodRef<CBoneGFX> part = NodRef<CBoneGFX>::Adopt(new CBoneGFX());
  part->CreateFromName(name);
  return part;
}

// Each test starts with an empty graphics object. The fixture's reference keeps it alive for the
// whole test, also after Clear.
class ObjGFXTest : public GraphicsFixture {
 protected:
  // A part of gfx bound to the first mesh of tree.
  NodRef<CBoneGFX> BoundPart(CTreeMesh& tree) {
    NodRef<CBoneGFX> part = NewPart("hull");
    // The part joins the object before it is bound, so a texture set on it later has an owner to
    // be registered with and a mesh to be passed on to.
    gfx->AddPart(part.Get());
    part->BindToNode(tree.GetMesh(0), "");
    return part;
  }

  NodRef<CObjGFX> gfx = NodRef<CObjGFX>::Adopt(new CObjGFX());
};

TEST_F(ObjGFXTest, TheSamePartTwiceGivesOneEntryAndAbsentPartsAreNotRemoved) {
  NodRef<CBoneGFX> part = NewPart("a");
  // The position returned stands for the entry in the list. Adding the part again must return the
  // same one, not append a second entry, which a later removal would leave behind.
  const NodPosition first = gfx->AddPart(part.Get());
  EXPECT_EQ(gfx->AddPart(part.Get()), first);
  EXPECT_EQ(gfx->GetPartCount(), 1);
  EXPECT_EQ(part->GetOwner(), gfx.Get());
  NodRef<CBoneGFX> other = NewPart("b");
  EXPECT_EQ(gfx->RemovePart(other.Get()), -1);
  EXPECT_EQ(gfx->GetPartCount(), 1);
}

TEST_F(ObjGFXTest, APartMovesToItsNewOwnerAndSurvivesItsOldOne) {
  NodRef<CBoneGFX> part = NewPart("a");
  gfx->AddPart(part.Get());
  NodRef<CObjGFX> other = NodRef<CObjGFX>::Adopt(new CObjGFX());
  // A part has one owner at a time, so adding it here also takes it off the first object's list.
  other->AddPart(part.Get());
  EXPECT_EQ(gfx->GetPartCount(), 0);
  EXPECT_EQ(part->GetOwner(), other.Get());
  // This drops the last reference to the second object. The part must lose its owner link then, or
  // it would point at a destroyed object. A count of 1 means that only the test's reference is
  // left.
  other.Reset();
  EXPECT_EQ(part->GetOwner(), nullptr);
  EXPECT_EQ(part->GetRefCount(), 1);
}

TEST_F(ObjGFXTest, BuildingFromAModelCopiesEachPartsPlacementWithoutAMesh) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(2)});
  NodRef<CBoneGFX> part = NewPart("mast");
  part->BindToNode(tree->GetMesh(0), "");
  part->SetPosition(CVect3(1, 2, 3));
  part->SetRotation(0.1f, 0.2f, 0.3f);
  gfx->AddPart(part.Get());
  CObjGFX copy;
  EXPECT_EQ(copy.BuildFromModel(*gfx), 0);
  ASSERT_EQ(copy.GetPartCount(), 1);
  // With a single part, the object's position and rotation are those of the part.
  scene_test::ExpectNear(copy.GetPosition(), CVect3(1, 2, 3));
  scene_test::ExpectNear(copy.GetRotation(), CVect3(0.1f, 0.2f, 0.3f));
  // The copy takes over the placement only. Its part has no mesh until it is bound, and it belongs
  // to the copy, not to the source object.
  EXPECT_EQ(copy.GetPartAt(0)->GetMesh(), nullptr);
  EXPECT_EQ(copy.GetPartAt(0)->GetOwner(), &copy);
}

TEST_F(ObjGFXTest, AnEmptyObjectDrawsNothingAndGivesTheOpenBox) {
  EXPECT_FALSE(gfx->Draw());
  EXPECT_FALSE(gfx->DrawNodes());
  EXPECT_FALSE(gfx->IsVisible());
  CVect3 min;
  CVect3 max;
  EXPECT_FALSE(gfx->GetBoundingBox(&min, &max, 0));
  // The box starts inside out, with min above max, so that the first real box wins every
  // comparison: min(100000, -5) = -5 and max(-100000, 5) = 5. The false result tells the caller
  // that no part had a box.
  scene_test::ExpectNear(min, CVect3(100000, 100000, 100000));
  scene_test::ExpectNear(max, CVect3(-100000, -100000, -100000));
  scene_test::ExpectNear(gfx->GetPosition(), CVect3());
  scene_test::ExpectNear(gfx->GetRotation(), CVect3());
}

TEST_F(ObjGFXTest, TheBoxIsTheUnionOfThePartsThatHaveOne) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(2), Sheet(2, 30.0f)});
  NodRef<CBoneGFX> small = NewPart("small");
  NodRef<CBoneGFX> large = NewPart("large");
  NodRef<CBoneGFX> meshless = NewPart("none");
  small->BindToNode(tree->GetMesh(0), "");
  large->BindToNode(tree->GetMesh(1), "");
  // The part without a mesh is in the list too and must be passed over. The small sheet's box lies
  // within the large one's, so the union is exactly the large box.
  for (CBoneGFX* part : {small.Get(), large.Get(), meshless.Get()}) gfx->AddPart(part);
  CVect3 min;
  CVect3 max;
  ASSERT_TRUE(gfx->GetBoundingBox(&min, &max, 0));
  scene_test::ExpectNear(min, tree->GetMesh(1)->GetBoxMin());
  scene_test::ExpectNear(max, tree->GetMesh(1)->GetBoxMax());
}

TEST_F(ObjGFXTest, AGfxChunkWithTwoPartsRoundTrips) {
  DataFile("data/corvane/mast.mdx");
  DataFile("data/corvane/boom.mdx");
  gfx->SetName("rig");
  NodRef<CBoneGFX> mast = NewPart("mast");
  NodRef<CBoneGFX> boom = NewPart("boom");
  mast->SetCaps(CBoneGFX::kCapDrawable);
  mast->SetPosition(CVect3(1, 2, 3));
  mast->SetColour(0.5f, 0.25f, 0.125f, 0.75f);
  mast->SetQualityValues(0.1f, 0.2f, 0.3f, 0.4f);
  mast->SetPriority(7);
  boom->SetRotation(0.5f, 0, 0);
  gfx->AddPart(mast.Get());
  gfx->AddPart(boom.Get());
  gfx->SetScale(CVect3(2, 2, 2));
  // The starting value 1 makes sure that the 0 checked below was set by the writer.
  std::uint32_t written = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*gfx, &written);
  ASSERT_EQ(written, 0u);
  // BQUA holds quality2U, quality2V, quality0U, quality0V.
  const long quality = FindTag(bytes, "BQUA");
  ASSERT_GT(quality, 0);
  float stored[4];
  // The 10 bytes skipped are the chunk's header. The four floats after it come in the order in
  // which SetQualityValues was given them.
  std::memcpy(stored, bytes.data() + quality + 10, sizeof stored);
  EXPECT_EQ(std::vector<float>(stored, stored + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

  CObjGFX read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  ASSERT_EQ(read.GetPartCount(), 2);
  CBoneGFX* first = read.GetPartAt(0);
  // The parts come back in the order they were added, the mast first and the boom second.
  EXPECT_EQ(first->GetName(), "mast");
  EXPECT_EQ(first->GetCaps(), CBoneGFX::kCapDrawable);
  scene_test::ExpectNear(first->GetPosition(), CVect3(1, 2, 3));
  EXPECT_FLOAT_EQ(first->GetColour().w, 0.75f);
  EXPECT_EQ(first->GetQualityValues(), mast->GetQualityValues());
  EXPECT_EQ(first->GetPriority(), 7);
  // The weight follows from the priority, 7 giving 0.7, and was never set by the test.
  EXPECT_FLOAT_EQ(first->GetPriorityWeight(), 0.7f);
  EXPECT_FLOAT_EQ(read.GetPartAt(1)->GetRotation().x, 0.5f);
  CVect3 scale;
  read.GetScale(&scale);
  scene_test::ExpectNear(scale, CVect3(2, 2, 2));
}

// "GFX " holding a part list: the class id given, then an empty part named `name`.
std::vector<std::uint8_t> GfxWithPartOfClass(std::uint32_t classId) {
  ChunkBuilder b;
  b.Named("rig").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  // "BONS" starts with the number of parts, here 1. Then come the class id and the part's own
  // chunks: its name, its "SBHV" section and an empty "BONE".
  b.Begin("GFX ", 1)
      .Begin("BONS", 1)
      .U16(1)
      .U32(classId)
      .Named("mast")
      .Begin("SBHV", 1)
      .Begin("BHVS", 1)
      .U16(0)
      .End()
      .End();
  // The three End calls close "BONE", "BONS" and "GFX " in that order.
  b.Begin("BONE", 1).End().End().End();
  return b.Bytes();
}

TEST_F(ObjGFXTest, APartListNamingAnotherClassIsRefused) {
  DataFile("data/corvane/mast.mdx");
  CObjGFX good;
  ASSERT_EQ(ReadChunksInto(good, GfxWithPartOfClass(framework::ClassIdOf("CBoneGFX"))), 0u);
  EXPECT_EQ(good.GetPartCount(), 1);
  // CObjGFX is a real class but not a kind of part, so knowing the id is not enough. The last case
  // gives an id that names no class here. Both are read errors, and the refused list leaves no
  // part behind.
  CObjGFX bad;
  EXPECT_EQ(ReadChunksInto(bad, GfxWithPartOfClass(framework::ClassIdOf("CObjGFX"))), framework::kErrChunkRead);
  EXPECT_EQ(bad.GetPartCount(), 0);
  CObjGFX unknown;
  EXPECT_EQ(ReadChunksInto(unknown, GfxWithPartOfClass(0x80000999)), framework::kErrChunkRead);
}

TEST_F(ObjGFXTest, APartListNamingTheCameraOrTheRenderManagerBuildsNeither) {
  int built = 0;
  // The makers count their calls, so the test can tell a class refused by its id from an object
  // that was built first and then thrown away. Building alone would already do harm, since a new
  // render manager makes itself the current one.
  factory.makers[framework::ClassIdOf("CCamera")] = [&built] { return ++built, new CGMCamera(); };
  factory.makers[framework::ClassIdOf("CRender")] = [&built] { return ++built, new CGMRender(); };
  // This one is made directly and not through the factory, so it does not add to `built`.
  const NodRef<CGMRender> running = NodRef<CGMRender>::Adopt(new CGMRender());
  SetCurrentCameraIndex(2);
  // The camera's id is tried under its alias as well, so a check against the plain id alone would
  // not be enough.
  for (const std::uint32_t refused : {framework::ClassIdOf("CCamera"), framework::ClassIdOf("CRender"),
                                      framework::AliasOfClassId(framework::ClassIdOf("CCamera"))}) {
    SCOPED_TRACE(refused);
    CObjGFX bad;
    EXPECT_EQ(ReadChunksInto(bad, GfxWithPartOfClass(refused)), framework::kErrChunkRead);
    EXPECT_EQ(bad.GetPartCount(), 0);
  }
  EXPECT_EQ(built, 0);
  EXPECT_EQ(CRender::GetCurrent(), running.Get()) << "the running render manager stays";
  EXPECT_EQ(GetCurrentCameraIndex(), 2) << "the current camera stays";
  // The current camera index is global and would otherwise stay at 2 for the tests that run after
  // this one.
  SetCurrentCameraIndex(0);
}

TEST_F(ObjGFXTest, AShortScaleIsAReadFailure) {
  ChunkBuilder b;
  b.Named("rig").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  // The scale takes three floats, and this chunk holds two.
  b.Begin("GFX ", 1).Begin("SGFX", 1).F32(1).F32(2).End().End();
  CObjGFX read;
  EXPECT_EQ(ReadChunksInto(read, b.Bytes()), framework::kErrChunkRead);
}

TEST_F(ObjGFXTest, ATextureLivesWhileAPartOrAMeshUsesItAndGoesAfterTheLast) {
  bool gone = false;
  // The test keeps no reference of its own, so the texture lives exactly as long as the part or
  // the mesh holds it. `gone` is declared first because it must outlive the texture that sets it.
  auto* texture = new WatchedTexture(&gone);
  {
    NodRef<CTreeMesh> tree = BuildTree({Sheet(2)});
    NodRef<CBoneGFX> part = BoundPart(*tree);
    part->SetTexture(texture);
    // Setting the same texture again must change nothing: one entry in the object's list and one
    // member in the texture's, with no second link that would be left over later.
    part->SetTexture(texture);
    EXPECT_EQ(gfx->GetLinkedCount(), 1) << "one entry per part that set it";
    EXPECT_EQ(texture->GetFirstMember(), part.Get());
    EXPECT_EQ(texture->GetNextMember(), nullptr);
    EXPECT_EQ(tree->GetMesh(0)->GetTexture(), texture);
    // The two Clear calls undo the object's and the part's side. The mesh took its own reference
    // when the part passed the texture on, so the texture goes only when the tree does, at the end
    // of the block.
    gfx->Clear();
    part->Clear();
    EXPECT_FALSE(gone) << "the mesh still draws with it";
    EXPECT_EQ(texture->GetFirstMember(), nullptr);
  }
  EXPECT_TRUE(gone);
}

TEST_F(ObjGFXTest, RemovingATextureUndoesEverySideOfSettingIt) {
  bool gone = false;
  auto* texture = new WatchedTexture(&gone);
  NodRef<CTreeMesh> tree = BuildTree({Sheet(2)});
  NodRef<CBoneGFX> part = BoundPart(*tree);
  gfx->SetPartTexture(texture);
  // One call on the part takes the texture off the part, its mesh and the owner's list. These were
  // the last users, so the texture is destroyed at once and the pointer may not be used after this
  // line.
  part->RemoveTexture();
  EXPECT_TRUE(gone);
  EXPECT_EQ(gfx->GetLinkedCount(), 0);
  EXPECT_EQ(tree->GetMesh(0)->GetTexture(), nullptr);
  EXPECT_EQ(part->GetTexture(), nullptr);
}

TEST_F(ObjGFXTest, AFrameShowsItsBoxAsABoundsGraphicOverItsGraphics) {
  // The frame gets its box graphic from the factory by class id, so the maker must be registered
  // before ShowBoundingBox is called.
  factory.makers[framework::ClassIdOf("CObjBounds")] = [] { return new CObjBounds(); };
  NodRef<CTreeMesh> tree = BuildTree({Sheet(2)});
  NodRef<CBoneGFX> part = NewPart("hull");
  part->BindToNode(tree->GetMesh(0), "");
  part->SetVisible(1, 0);
  gfx->AddPart(part.Get());
  auto frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  frame->AddGraphic(gfx.Get());
  frame->ShowBoundingBox(true);
  ASSERT_TRUE(frame->HasBoundingBox());
  // The box is the last object the factory made; the cast gives null if that was of another class.
  auto* made = dynamic_cast<CObjBounds*>(factory.made.back());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "Bounding box");
  // The sheet is flat and 10 wide, so the box runs from -5 to 5 in x and z and has no height.
  scene_test::ExpectNear(made->GetMin(), CVect3(-5, 0, -5));
  scene_test::ExpectNear(made->GetMax(), CVect3(5, 0, 5));
  frame->ShowBoundingBox(false);
  EXPECT_FALSE(frame->HasBoundingBox());
  frame->RemoveGraphic(gfx.Get());
}

}  // namespace
}  // namespace graphics_test
