// Frame files: a tree with a camera and a light saved, loaded and saved again to the same bytes;
// a child that cannot be read dropped with one log line; the "RQRN" and write failures with their
// codes; short sub-chunks and trees too deep to read.
#include "engine3d/scene/CRepere.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine3d/scene/CGMRender.h"
#include "engine3d/tests/SceneTestSupport.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"

namespace scene_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;
using behaviour_test::ReadChunksInto;
using behaviour_test::U32At;
using behaviour_test::WrittenChunks;

// Bytes from the tag of the first "RQRN" to its class id: tag, size, version.
constexpr long kClassIdOffset = 10;

// Saves, patches and reloads frame trees, either through files below the fixture's base folder or
// as chunk bytes in memory. BuildTree gives the reference tree, WrittenChunks turns it into bytes,
// and ReadFrame reads bytes into a fresh frame. Many tests write good bytes first and then change
// a few in place, so that a failure can come only from the changed field. A frame made here
// carries one reference that the test has to release, also after a failed read.
class FrameFileTest : public SceneFixture {
 protected:
  // root "Racine" at (1, 2, 3) with "Tete" (a camera, turned to look along +X) holding "Lampe"
  // (an omni light), and "Bras" (nothing attached) after it.
  CGMRepere* BuildTree() {
    CGMRepere* root = NewFrame("Racine");
    root->SetPosition(CVect3(1, 2, 3), framework::kWorldFrame, false);
    CGMRepere* head = NewFrame("Tete");
    CGMRepere* lamp = NewFrame("Lampe");
    CGMRepere* arm = NewFrame("Bras");
    head->Init("Tete", root);
    lamp->Init("Lampe", head);
    arm->Init("Bras", root);
    // The offset is relative to the root at (1, 2, 3), so the head ends at (5, 2, 3) in the world,
    // which the load test checks. The lamp is placed in world coordinates only afterwards, because
    // moving or turning the head later could carry it along.
    head->SetPosition(CVect3(4, 0, 0), framework::kParentFrame, false);
    head->SetAxes(CVect3(1, 0, 0), CVect3(0, 1, 0), framework::kWorldFrame, false);
    lamp->SetPosition(CVect3(0, 5, 0), framework::kWorldFrame, false);
    auto* camera = new CGMCamera();
    camera->AddRef();
    camera->CreateFromName("Vue");
    camera->SetFov(0.8f);
    camera->SetNear(2.0f);
    // The reference from AddRef passes to the frame here, which is why neither the camera nor the
    // light is released below.
    camera->AttachToFrame(head);
    auto* light = new COmniLight();
    light->AddRef();
    light->CreateFromName("Feu");
    light->SetRange(120.0f);
    light->SetColour(1.0f, 0.5f, 0.25f, 1.0f);
    light->AttachToFrame(lamp);
    // Each child is still held by its parent, so dropping the creation references leaves the tree
    // as sole owner. Releasing the returned root then takes the whole tree with it.
    for (CRepere* frame : {head, lamp, arm}) frame->Release();
    return root;
  }
  // The one file of the folder below the base, and its title.
  std::vector<std::uint8_t> OnlyFile(const char* folder, std::string* title = nullptr) {
    const auto files = platform::fs::ListFilesRecursive(Base() / folder);
    EXPECT_EQ(files.size(), 1u) << folder;
    // An ASSERT cannot be used in a function that returns a value, so a wrong file count is
    // recorded above and an empty vector returned. Callers that need the bytes check for that.
    if (files.size() != 1) return {};
    if (title != nullptr) *title = files[0].stem().string();
    return platform::fs::ReadWholeFile(Base() / folder / files[0]).value_or(std::vector<std::uint8_t>{});
  }
  // The chunks of a fresh frame read from bytes; the frame (one reference) in *out.
  std::uint32_t ReadFrame(const std::vector<std::uint8_t>& bytes, CGMRepere** out) {
    *out = NewFrame("");
    // The frame is handed out whatever the result is, so a caller expecting an error can still
    // look at it and must release it.
    return ReadChunksInto(**out, bytes);
  }
};

// Three files come out of one save: the composite for the tree and one atom each for the camera
// and the light. Comparing all three after a second save catches any value that is lost or changed
// on the way in or out.
TEST_F(FrameFileTest, ATreeWithACameraAndALightLoadsBackAndSavesToTheSameBytes) {
  CGMRepere* root = BuildTree();
  ASSERT_EQ(root->Save(), 0u);
  // Releasing the original first makes sure that the light and camera counts checked below belong
  // to the loaded tree alone.
  root->Release();
  std::string title;
  const auto saved = OnlyFile("composite", &title);
  const auto camera = OnlyFile("atom/camera");
  const auto light = OnlyFile("atom/light");
  ASSERT_FALSE(saved.empty());

  CGMRepere* loaded = NewFrame("");
  ASSERT_EQ(loaded->Load(title), 0u);
  EXPECT_EQ(loaded->GetName(), "Racine");
  CRepere* head = loaded->GetFirstChildFrame();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetName(), "Tete");
  // The walk position is kept in the parent, so this continues the one started by
  // GetFirstChildFrame on the same frame.
  EXPECT_EQ(loaded->GetNextChildFrame()->GetName(), "Bras");
  CVect3 p;
  head->GetPosition(&p, framework::kWorldFrame);
  ExpectNear(p, CVect3(5, 2, 3), 0.0f);
  auto* view = static_cast<CCamera*>(head->GetAttachedObject());
  ASSERT_NE(view, nullptr);
  // The object in memory has the engine-side class although the file names CCamera; the factory
  // maps one to the other.
  EXPECT_EQ(view->GetClassId(), framework::ClassIdOf("CGMCamera"));
  EXPECT_FLOAT_EQ(view->GetFov(), 0.8f);
  EXPECT_FLOAT_EQ(view->GetNear(), 2.0f);
  CRepere* lamp = head->GetFirstChildFrame();
  ASSERT_NE(lamp, nullptr);
  auto* fire = static_cast<CLight*>(lamp->GetAttachedObject());
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->GetClassId(), framework::ClassIdOf("COmniLight"));
  EXPECT_FLOAT_EQ(fire->GetRange(), 120.0f);
  EXPECT_EQ(CLight::GetLightCount(), 1) << "attached below the root while the tree was read";
  EXPECT_EQ(GetCameraCount(), 1);

  ASSERT_EQ(loaded->Save(), 0u);
  // OnlyFile also expects a single file in the folder, so a second save under a new title would
  // fail here even with equal bytes.
  EXPECT_EQ(OnlyFile("composite"), saved);
  EXPECT_EQ(OnlyFile("atom/camera"), camera);
  EXPECT_EQ(OnlyFile("atom/light"), light);
  loaded->Release();
  EXPECT_EQ(GetCameraCount(), 0) << "a destroyed camera leaves the registry";
}

TEST_F(FrameFileTest, AttachedObjectsAreStoredUnderTheClassIdsTheFactoryAccepts) {
  CGMRepere* root = BuildTree();
  ASSERT_EQ(root->Save(), 0u);
  const auto saved = OnlyFile("composite");
  const long camera = FindTag(saved, "RQRN");
  ASSERT_GE(camera, 0);
  EXPECT_EQ(U32At(saved, camera + kClassIdOffset), framework::ClassIdOf("CCamera"));
  // The search restarts just past the first tag; without the 4-byte skip it would find the
  // camera's entry again.
  const std::vector<std::uint8_t> rest(saved.begin() + camera + 4, saved.end());
  const long light = FindTag(rest, "RQRN");
  ASSERT_GE(light, 0);
  EXPECT_EQ(U32At(rest, light + kClassIdOffset), framework::ClassIdOf("COmniLight"));
  root->Release();
}

TEST_F(FrameFileTest, AChildThatCannotBeReadIsLoggedOnceAndItsSiblingsLoad) {
  CGMRepere* root = BuildTree();
  // Starts at 1 so that the 0 checked below must have been stored by the write.
  std::uint32_t written = 1;
  std::vector<std::uint8_t> bytes = WrittenChunks(*root, &written);
  ASSERT_EQ(written, 0u);
  root->Release();
  // "Tete" names its camera by the engine-side id, which the factory refuses.
  const long object = FindTag(bytes, "RQRN");
  ASSERT_GE(object, 0);
  const std::uint32_t engineSide = framework::ClassIdOf("CGMCamera");
  // The id is stored low byte first. Overwriting four bytes in place keeps the chunk sizes valid,
  // so only the class lookup can fail.
  for (int i = 0; i < 4; ++i) bytes[object + kClassIdOffset + i] = (engineSide >> (8 * i)) & 0xff;

  LogCapture log;
  CGMRepere* loaded = nullptr;
  // Losing a child is not an error for the parent: the read still returns 0, and only the log
  // tells of the loss.
  EXPECT_EQ(ReadFrame(bytes, &loaded), 0u);
  const auto notices = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
    return line.find("Je ne peux pas charger l'objet Tete appartenant à l'objet Racine") != std::string::npos;
  });
  EXPECT_EQ(notices, 1);
  ASSERT_EQ(loaded->GetChildFrameCount(), 1);
  EXPECT_EQ(loaded->GetFirstChildFrame()->GetName(), "Bras");
  EXPECT_EQ(GetCameraCount(), 0);
  EXPECT_EQ(CLight::GetLightCount(), 0) << "the light under the dropped child went with it";
  loaded->Release();
}

// Unlike an unreadable child, a bad attached object on the frame being read makes that read itself
// return an error.
TEST_F(FrameFileTest, AnAttachedObjectThatCannotBeMadeOrLoadedFailsTheRead) {
  int renderManagersBuilt = 0;
  // The comma operator counts the call before building the manager, so the count shows whether the
  // factory was ever asked to make one.
  factory.makers[framework::ClassIdOf("CRender")] = [&] { return ++renderManagersBuilt, new CGMRender(); };
  // A newly built manager makes itself current, so building one by mistake during a read would
  // replace this one. The last check would see that.
  const NodRef<CGMRender> running = NodRef<CGMRender>::Adopt(new CGMRender());
  CGMRepere* root = NewFrame("Racine");
  auto* camera = new CGMCamera();
  camera->AddRef();
  camera->CreateFromName("Vue");
  camera->AttachToFrame(root);
  // Saving first gives the camera a stored object with an id, so the unpatched bytes name
  // something that exists.
  ASSERT_EQ(root->Save(), 0u);
  std::uint32_t written = 1;
  const std::vector<std::uint8_t> good = WrittenChunks(*root, &written);
  root->Release();
  const long object = FindTag(good, "RQRN");
  ASSERT_GE(object, 0);
  struct Case {
    const char* name;
    std::uint32_t classId;
    std::uint32_t objectId;
  };
  // The object id is the four bytes right after the class id; the cases with a bad class keep it
  // valid so that the class alone is at fault.
  const std::uint32_t savedId = U32At(good, object + kClassIdOffset + 4);
  for (const Case& c :
       {Case{"class 0", 0, savedId}, Case{"unknown class", 0x12345678, savedId},
        Case{"not a game object", framework::ClassIdOf("CRepere"), savedId},
        Case{"the render manager", framework::ClassIdOf("CRender"), savedId},
        Case{"the render manager's older id", framework::AliasOfClassId(framework::ClassIdOf("CRender")), savedId},
        Case{"object not indexed", framework::ClassIdOf("CCamera"), 4242}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = good;
    // Both ids are patched low byte first, i = 0 taking bits 0 to 7 and i = 3 bits 24 to 31.
    // Starting from a fresh copy of the good bytes keeps the cases independent.
    for (int i = 0; i < 4; ++i) {
      bytes[object + kClassIdOffset + i] = (c.classId >> (8 * i)) & 0xff;
      bytes[object + kClassIdOffset + 4 + i] = (c.objectId >> (8 * i)) & 0xff;
    }
    CGMRepere* loaded = nullptr;
    EXPECT_EQ(ReadFrame(bytes, &loaded), framework::kErrChunkRead);
    EXPECT_EQ(loaded->GetAttachedObject(), nullptr);
    loaded->Release();
  }
  EXPECT_EQ(renderManagersBuilt, 0) << "a class refused is not built";
  EXPECT_EQ(CRender::GetCurrent(), running.Get()) << "the running render manager stays";
}

// A frame without a name cannot be written, and its failure becomes the parent's result. Marking
// it no-save takes it out of the write, so the same tree then succeeds.
TEST_F(FrameFileTest, AChildThatCannotBeWrittenFailsItsParent) {
  CGMRepere* root = NewFrame("Racine");
  CGMRepere* nameless = NewFrame("");
  root->AddChildFrame(nameless);
  nameless->Release();
  std::uint32_t written = 0;
  WrittenChunks(*root, &written);
  EXPECT_EQ(written, framework::kErrChunkWrite);
  nameless->SetNoSave(true);
  WrittenChunks(*root, &written);
  EXPECT_EQ(written, 0u) << "a child marked no-save is left out";
  root->Release();
}

// "OBGD" and an empty behaviour list: the chunks before "SREP".
ChunkBuilder& Owner(ChunkBuilder& b, const char* name) {
  return b.Named(name).Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
}

TEST_F(FrameFileTest, ShortSubChunksAndAWrongSectionAreReadErrors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t expected;
  };
  ChunkBuilder position;
  // Two floats are 8 bytes where a position needs three, or 12. The child list after it is well
  // formed, so the error can only come from RPOS.
  Owner(position, "f").Begin("SREP", 1).Begin("RPOS", 1).F32(1).F32(2).End().Begin("RCHI", 1).U16(0).End().End();
  ChunkBuilder axes;
  Owner(axes, "f").Begin("SREP", 1).Begin("RROT", 1);
  for (int i = 0; i < 8; ++i) axes.F32(0.0f);
  axes.End().End();
  ChunkBuilder children;
  // One byte stands where a 16-bit child count is read.
  Owner(children, "f").Begin("SREP", 1).Begin("RCHI", 1).U8(1).End().End();
  ChunkBuilder section;
  // A readable chunk with another tag gives the wrong-tag code, which keeps it apart from data
  // that is cut short.
  Owner(section, "f").Begin("SREX", 1).End();
  for (const Case& c : {Case{"RPOS of two floats", position.Bytes(), framework::kErrChunkRead},
                        Case{"RROT without the last angle", axes.Bytes(), framework::kErrChunkRead},
                        Case{"RCHI without its count", children.Bytes(), framework::kErrChunkRead},
                        Case{"another section", section.Bytes(), framework::kErrWrongTag}}) {
    SCOPED_TRACE(c.name);
    CGMRepere* loaded = nullptr;
    EXPECT_EQ(ReadFrame(c.bytes, &loaded), c.expected);
    loaded->Release();
  }
}

// A chain of `depth` frames, each the only child of the one before.
void Chain(ChunkBuilder& b, int depth) {
  // The next frame is written while this child list is still open, so it nests inside it. Chain(b,
  // 3) writes the counts 1, 1 and 0.
  Owner(b, "f").Begin("SREP", 1).Begin("RCHI", 1).U16(depth > 1 ? 1 : 0);
  if (depth > 1) Chain(b, depth - 1);
  b.End().End();
}

TEST_F(FrameFileTest, ATreeDeeperThanTheLimitIsNotRead) {
  ChunkBuilder fits;
  // The limit counts levels below the top frame, so the limit plus one frames still load, and one
  // more fails.
  Chain(fits, CRepere::kMaxLoadDepth + 1);
  CGMRepere* loaded = nullptr;
  EXPECT_EQ(ReadFrame(fits.Bytes(), &loaded), 0u);
  loaded->Release();
  ChunkBuilder deep;
  Chain(deep, CRepere::kMaxLoadDepth + 2);
  LogCapture log;
  // Here the error reaches the top and no partial chain stays attached, rather than the deepest
  // frame alone being dropped.
  EXPECT_EQ(ReadFrame(deep.Bytes(), &loaded), framework::kErrChunkRead);
  EXPECT_EQ(loaded->GetChildFrameCount(), 0);
  loaded->Release();
}

}  // namespace
}  // namespace scene_test
