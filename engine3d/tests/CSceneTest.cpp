// The scene root: its root frame, the composite's texture list and top-level frames written and
// read back under a "Contener", the pruning of textures nothing else holds, and the checks of the
// list tags and counts.
#include "engine3d/scene/CScene.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine3d/Engine3dLinks.h"
#include "engine3d/tests/SceneTestSupport.h"
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodList.h"

namespace scene_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;

// The texture loader of the archive manager as the scene reader calls it: the ids asked for.
class RecordingTextureLoader : public framework::DataFileLink {
 public:
  // Reports that nothing was found and clears the path, so no old value can pass for a result.
  bool FindResource(std::string&, int*, std::string& path, std::string*) override {
    path.clear();
    return false;
  }
  // Returns null after noting the id: the tests need to know which textures were asked for, and a
  // load must carry on without them.
  CNod* LoadTextureById(std::int32_t id) override {
    ids.push_back(id);
    return nullptr;
  }
  std::string GetBaseFolder() const override { return {}; }
  std::vector<std::int32_t> ids;
};

// The game engine's progress as the reader advances it.
class RecordingProgress : public engine3d::LoadingProgressLink {
 public:
  float GetProgressStart() const override { return 0.05f; }
  float GetProgressTarget() const override { return 0.5f; }
  float GetProgress() const override { return progress; }
  // Keeps only the value; the second argument has no part in what the tests check.
  void SetProgress(float value, float) override { progress = value; }
  float progress = 0.05f;
};

// A texture that tells when it goes.
class WatchedTexture : public CTexRAM {
 public:
  // Holds a reference to the flag, so the flag must outlive the texture.
  explicit WatchedTexture(bool& gone) : m_gone(gone) {}
  ~WatchedTexture() override { m_gone = true; }

 private:
  bool& m_gone;
};

// A scene whose texture reading keeps its own result.
class ProbedScene : public CScene {
 public:
  // Passes the base result on unchanged after keeping a copy. The caller turns a failure here into
  // its general read error, so the exact code can be seen only at this point.
  std::uint32_t ReadTextures() override { return texturesResult = CScene::ReadTextures(); }
  std::uint32_t texturesResult = 0;
};

// Gives each test a scene factory, a recording texture loader and a recording progress link, all
// installed globally. The global texture list and the registry are shared between tests as well,
// so teardown has to undo every one of them.
class SceneTest : public SceneFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first because the folder made next lies below its base path.
    SceneFixture::SetUp();
    std::filesystem::create_directories(Base() / "atom/Texture");
    folders.folders[8] = "atom/Texture/";
    factory.makers[framework::ClassIdOf("CScene")] = [] { return new CScene(); };
    framework::InstallDataFiles(&loader);
    engine3d::InstallLoadingProgress(&progress);
  }
  void TearDown() override {
    // The links point at members of this fixture, so they are taken out before those members are
    // destroyed. The base fixture, set up first, goes last.
    engine3d::InstallLoadingProgress(nullptr);
    framework::InstallDataFiles(nullptr);
    GlobalTextureList().RemoveAll();
    CTexRAM::ClearRegistry();
    SceneFixture::TearDown();
  }
  // A scene named name with its root, one reference for the caller.
  static NodRef<CScene> MakeScene(const char* name) {
    NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
    scene->CreateFromName(name);
    return scene;
  }
  // A texture in the global list (which holds it), named and without pixels.
  static CTexRAM* ListedTexture(CTexRAM* texture, const char* name) {
    texture->SetName(name);
    // The list takes its own reference, which is the only one unless the test adds another.
    GlobalTextureList().AddTail(texture);
    return texture;
  }

  RecordingTextureLoader loader;
  RecordingProgress progress;
};

// Checks a full round trip. The frames saved directly below one root come back one level lower,
// below a container frame that the reader adds, in the order they were written.
TEST_F(SceneTest, TwoFramesAndATextureComeBackUnderOneContenerWithTheTextureListed) {
  NodRef<CScene> written = MakeScene("Race");
  CTexRAM* paint = ListedTexture(new CTexRAM(), "paint");
  for (const char* name : {"island", "rock"}) {
    CGMRepere* frame = NewFrame(name);
    written->GetRoot()->AddChildFrame(frame);
    frame->Release();
  }
  ASSERT_EQ(written->Save(), 0u);
  ASSERT_NE(paint->GetId(), 0) << "the texture was given an id to be listed under";
  const std::int32_t paintId = paint->GetId();

  NodRef<CScene> read = MakeScene("Scene");
  // The loading scene starts with another name, so finding "Race" afterwards shows that the name
  // came from the file.
  ASSERT_EQ(read->Load("Race"), 0u);
  EXPECT_EQ(read->GetName(), "Race");
  ASSERT_EQ(read->GetRoot()->GetChildFrameCount(), 1);
  CRepere* container = read->GetRoot()->GetFirstChildFrame();
  EXPECT_EQ(container, read->GetContainer());
  EXPECT_EQ(container->GetName(), "Contener");
  ASSERT_EQ(container->GetChildFrameCount(), 2);
  EXPECT_EQ(container->GetFirstChildFrame()->GetName(), "island");
  EXPECT_EQ(container->GetNextChildFrame()->GetName(), "rock");
  // The loader gives back no texture, and still the load succeeds with exactly one request, for
  // the id given out by the save.
  EXPECT_EQ(loader.ids, std::vector<std::int32_t>{paintId});
  // Each of the two frames adds (0.5 - 0.05) / 2 = 0.225, so the sum is 0.05 + 0.225 + 0.225 =
  // 0.5.
  EXPECT_FLOAT_EQ(progress.progress, 0.5f) << "two frames share the step from 0.05 to 0.5";
}

TEST_F(SceneTest, ClearFreesOnlyTheTextureNothingElseHolds) {
  bool freeGone = false;
  bool usedGone = false;
  ListedTexture(new WatchedTexture(freeGone), "free");
  // The retained reference comes on top of the list's own, which is what makes this texture count
  // as in use when the scene is cleared.
  NodRef<CTexRAM> used = NodRef<CTexRAM>::Retain(ListedTexture(new WatchedTexture(usedGone), "used"));
  NodRef<CScene> scene = MakeScene("Scene");
  scene->Clear();
  EXPECT_TRUE(freeGone);
  EXPECT_FALSE(usedGone);
  EXPECT_EQ(GlobalTextureList().GetCount(), 1);
  EXPECT_EQ(scene->GetRoot(), nullptr);
  // The flags live on this test's stack: the texture must go before they do.
  used.Reset();
  GlobalTextureList().RemoveAll();
  EXPECT_TRUE(usedGone);
}

TEST_F(SceneTest, AFlippedTextureTagIsAWrongTagAndTheLoadFails) {
  NodRef<CScene> written = MakeScene("Race");
  std::uint32_t result = 0;
  std::vector<std::uint8_t> bytes = behaviour_test::WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);
  const long at = FindTag(bytes, "TXTU");
  ASSERT_GE(at, 0);
  // Exchanging the first and last byte turns TXTU into UXTT. Size and contents stay valid, so the
  // tag check alone can refuse it.
  std::swap(bytes[static_cast<std::size_t>(at)], bytes[static_cast<std::size_t>(at) + 3]);
  NodRef<ProbedScene> read = NodRef<ProbedScene>::Adopt(new ProbedScene());
  // The scene's read returns the general error, while the probe kept the more exact wrong-tag code
  // from the texture step.
  EXPECT_EQ(behaviour_test::ReadChunksInto(*read, bytes), framework::kErrChunkRead);
  EXPECT_EQ(read->texturesResult, framework::kErrWrongTag);
}

TEST_F(SceneTest, ACompositeWithoutFramesAddsNoContenerAndACutFrameEndsTheRead) {
  // A complete but empty composite: name, empty behaviour list, zero textures, zero frames. It
  // must load without creating a container.
  const std::vector<std::uint8_t> empty = ChunkBuilder()
                                              .Named("Empty")
                                              .Begin("SBHV", 1)
                                              .Begin("BHVS", 1)
                                              .U16(0)
                                              .End()
                                              .End()
                                              .Begin("TXTU", 1)
                                              .U16(0)
                                              .End()
                                              .Begin("RCHI", 1)
                                              .U16(0)
                                              .End()
                                              .Bytes();
  NodRef<CScene> scene = MakeScene("Scene");
  EXPECT_EQ(behaviour_test::ReadChunksInto(*scene, empty), 0u);
  EXPECT_EQ(scene->GetRoot()->GetChildFrameCount(), 0);
  EXPECT_EQ(scene->GetContainer(), nullptr);

  NodRef<CScene> written = MakeScene("Race");
  CGMRepere* frame = NewFrame("island");
  written->GetRoot()->AddChildFrame(frame);
  frame->Release();
  std::uint32_t result = 0;
  std::vector<std::uint8_t> bytes = behaviour_test::WrittenChunks(*written, &result);
  // The lost six bytes come from the end of the last frame, while the counts and sizes before them
  // still announce the full data.
  bytes.resize(bytes.size() - 6);
  EXPECT_EQ(behaviour_test::ReadChunksInto(*scene, bytes), framework::kErrChunkRead);
}

TEST_F(SceneTest, AnUnnamedSceneCopiesOneZeroByteAsItsFileName) {
  NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  // Preset so that the empty result must come from the call and not from an untouched string.
  std::string name = "left over";
  EXPECT_EQ(scene->GetFileName(name), 1u);
  EXPECT_EQ(name, "");
  scene->SetName("Auckland2");
  // The returned length includes the closing zero byte: nine characters give 10, and an empty name
  // gives 1.
  EXPECT_EQ(scene->GetFileName(name), 10u);
  EXPECT_EQ(name, "Auckland2");
  EXPECT_EQ(scene->GetCategory(), 5);
}

TEST_F(SceneTest, AttachAndDetachReachTheFramesBelowTheRoot) {
  NodRef<CScene> scene = MakeScene("Scene");
  CGMRepere* frame = NewFrame("boat");
  auto* object = new RecordingObject();
  object->AddRef();
  frame->SetAttachedObject(object);
  scene->GetRoot()->AddChildFrame(frame);
  // Attaching and linking above have already sent messages; clearing them makes the counts below
  // cover just the two sent to the scene.
  object->ids.clear();
  SendMsg(scene.Get(), EMSG_DETACH, 0, 0);
  SendMsg(scene.Get(), EMSG_ATTACH, 0, 0);
  EXPECT_EQ(object->Count(EMSG_DETACH), 1);
  EXPECT_EQ(object->Count(EMSG_ATTACH), 1);
  frame->Release();
}

}  // namespace
}  // namespace scene_test
