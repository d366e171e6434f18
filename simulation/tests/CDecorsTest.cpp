// Scenery: built from the model of its name, its empty "DECO" chunk after the game object's, and
// its graphics going with it.
#include "simulation/sea/CDecors.h"

#include <gtest/gtest.h>

#include "framework/io/StreamResultCodes.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"

namespace {

using behaviour_test::FindTag;

// Finds one model file, "rocher.mdx", for any kind.
class OneModel : public framework::DataFileLink {
 public:
  // On a miss only the path is changed, to empty, and the kind and extension keep what the caller
  // had. On a hit the name stays as given and the other three are filled.
  bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) override {
    if (name != "rocher") {
      path.clear();
      return false;
    }
    *kind = 2;
    path = "data/corvane/rocher.mdx";
    *extension = ".mdx";
    return true;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return {}; }
};

// A graphics object that remembers the path it was built from and tells when it goes.
class Model : public behaviour_test::FakeGraphic {
 public:
  // The counter is held by reference and raised by each destructor, so it has to outlive every
  // model made with it.
  explicit Model(int& gone) : m_gone(gone) {}
  ~Model() override { ++m_gone; }
  // No file is opened: the path is kept as passed, which lets a test check what the lookup handed
  // on, and 0 reports success.
  int CreateFromName(const char* path) override {
    builtFrom = path;
    SetName(path);
    return 0;
  }
  std::string builtFrom;

 private:
  int& m_gone;
};

class DecorsTest : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    framework::InstallDataFiles(&files);
    // Both class ids yield a Model tied to the fixture's counter, so a graphic is counted
    // whichever of the two ids asks for it.
    factory.makers[framework::ClassIdOf("CCorvaneGFX")] = [this] { return new Model(gone); };
    factory.makers[behaviour_test::GraphicRecord()->classId] = [this] { return new Model(gone); };
  }
  // The data file link is taken out first, because it points at a member of this fixture. The base
  // is torn down last, in the reverse order of SetUp.
  void TearDown() override {
    framework::InstallDataFiles(nullptr);
    CObjQRN::ClearRegistry();
    CObjGDB::ClearRegistry();
    BehaviourFixture::TearDown();
  }
  OneModel files;
  int gone = 0;
};

TEST_F(DecorsTest, InitBuildsTheModelOfItsNameAndTheGraphicGoesWithTheScenery) {
  auto* rock = new CDecors();
  rock->AddRef();
  EXPECT_EQ(rock->Init("rocher", nullptr), 0);
  EXPECT_EQ(rock->GetName(), "rocher");
  ASSERT_EQ(rock->GetGraphicCount(), 1);
  EXPECT_EQ(static_cast<Model*>(rock->GetGraphic(0))->builtFrom, "data/corvane/rocher.mdx");
  rock->Release();
  // Releasing the test's reference ends the scenery, and its graphic must be destroyed with it
  // rather than left over.
  EXPECT_EQ(gone, 1);

  auto* nothing = new CDecors();
  nothing->AddRef();
  // An unknown name is not an error for Init: it still returns 0, and only the graphic count tells
  // that nothing was built.
  EXPECT_EQ(nothing->Init("unknown", nullptr), 0);
  EXPECT_EQ(nothing->GetGraphicCount(), 0);
  nothing->Release();
}

TEST_F(DecorsTest, ItsFileEndsWithAnEmptyDecoChunkAndReadsBackWithItsGraphic) {
  auto* rock = new CDecors();
  rock->AddRef();
  rock->Init("rocher", nullptr);
  ASSERT_EQ(rock->Save(), 0u);
  const std::int32_t id = rock->GetId();
  // The first scenery is gone before the file is read, so the count stands at 1 here and reaches 2
  // when the loaded one releases its own graphic.
  rock->Release();

  auto* read = new CDecors();
  read->AddRef();
  ASSERT_EQ(read->LoadById(id), 0u);
  EXPECT_EQ(read->GetGraphicCount(), 1);
  read->Release();
  EXPECT_EQ(gone, 2);

  auto* bare = new CDecors();
  bare->AddRef();
  bare->SetName("bare");
  std::uint32_t result = 0;
  const std::vector<std::uint8_t> bytes = behaviour_test::WrittenChunks(*bare, &result);
  ASSERT_EQ(result, 0u);
  const long deco = FindTag(bytes, "DECO");
  ASSERT_GE(deco, 0);
  EXPECT_EQ(static_cast<std::size_t>(deco) + 10, bytes.size()) << "the tag, the size and the version";
  // The size field counts the whole chunk with its header: 4 bytes of tag, 4 of size and 2 of
  // version make 10.
  EXPECT_EQ(behaviour_test::U32At(bytes, deco + 4), 10u);
  // Data that stops right before the chunk is still accepted, so the chunk may be absent.
  const std::vector<std::uint8_t> withoutDeco(bytes.begin(), bytes.begin() + deco);
  EXPECT_EQ(behaviour_test::ReadChunksInto(*bare, withoutDeco), 0u);
  // Here the data ends 3 bytes short inside what precedes the chunk, and that is an error, unlike
  // the clean end above.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + deco - 3);
  EXPECT_EQ(behaviour_test::ReadChunksInto(*bare, cut), framework::kErrChunkRead);
  bare->Release();
}

}  // namespace
