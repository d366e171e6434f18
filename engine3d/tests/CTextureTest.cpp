// CTexture: the member list and its cursor, and the texture object file: named after the image's
// file title, indexed by the image's data path, read back by finding the image again.
#include "engine3d/textures/CTexture.h"

#include <gtest/gtest.h>

#include "engine3d/tests/TextureTestSupport.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "tests/support/ImageFiles.h"

namespace {

// Adds nothing to CNod: the test compares addresses alone, so three empty nodes are enough.
class Member : public CNod {};

TEST(CTextureTest, MemberCursorWalksAndStopsAtTheEnd) {
  CTexture texture;
  Member a, b, c;
  EXPECT_EQ(texture.GetNextMember(), nullptr) << "no walk started";
  EXPECT_EQ(texture.GetFirstMember(), nullptr);
  for (CNod* m : {static_cast<CNod*>(&a), static_cast<CNod*>(&b), static_cast<CNod*>(&c)}) texture.AddMember(m);
  // Adding members does not restart a walk that has already ended; a new GetFirstMember is needed
  // to see them.
  EXPECT_EQ(texture.GetNextMember(), nullptr) << "the cursor of the empty walk stays at the end";
  EXPECT_EQ(texture.GetFirstMember(), &a);
  // The cursor runs one ahead of the member handed out: once b is returned it already stands on c,
  // which is why removing c next matters.
  EXPECT_EQ(texture.GetNextMember(), &b);
  texture.RemoveMember(&c);  // the member under the cursor goes: the cursor moves past it
  EXPECT_EQ(texture.GetNextMember(), nullptr);
  EXPECT_EQ(texture.GetNextMember(), nullptr);
  EXPECT_EQ(texture.GetFirstMember(), &a);
  // The list leaves the count at 0, so it does not keep a member alive and objects on the stack
  // can be listed.
  EXPECT_EQ(a.GetRefCount(), 0) << "members are not referenced";
  texture.Clear();
  EXPECT_EQ(texture.GetFirstMember(), nullptr);
}

// The category folders of the data tree: textures in "atom/Texture/"; no composite folder.
class AtomFolders : public framework::AtomFolderLink {
 public:
  // For a category other than the texture one, out is emptied and the result is false, so no
  // earlier path is left in it.
  bool GetAtomFolder(int category, std::string& out) override {
    out = category == CTexRAM::kTextureFolder ? "atom/Texture/" : "";
    return !out.empty();
  }
  bool GetCompositeFolder(std::string& out) override {
    out.clear();
    return false;
  }
};

class TextureFileTest : public texture_test::DataTreeFixture {
 protected:
  // The folder and both catalogs are placed relative to the current directory, so the base
  // fixture's set-up has to run first.
  void SetUp() override {
    DataTreeFixture::SetUp();
    std::filesystem::create_directories("atom/Texture");
    framework::LoadMainCatalog((std::filesystem::current_path() / "main.cat").string());
    framework::LoadRuntimeCatalog((std::filesystem::current_path() / "Runtime.cat").string());
    framework::InstallAtomFolders(&m_folders);
  }
  // The link is taken out before the fixture goes, since the framework was given a pointer to
  // m_folders, which dies with it.
  void TearDown() override {
    framework::InstallAtomFolders(nullptr);
    DataTreeFixture::TearDown();
  }

 private:
  AtomFolders m_folders;
};

TEST_F(TextureFileTest, SavedUnderItsFileTitleAndIndexedByItsDataPath) {
  WriteImage("sail.tga", test_images::TinyTga());
  CTexture texture;
  ASSERT_EQ(texture.CreateFromName("sail"), 0);
  ASSERT_EQ(texture.Save(), 0u);
  ASSERT_NE(texture.GetId(), 0);
  std::string title;
  ASSERT_TRUE(framework::GetMainCatalogName(static_cast<std::uint32_t>(texture.GetId()), title));
  EXPECT_EQ(title, "data/texture/sail.tga");
  char file[64];
  // The id is written as at least five hex digits: id 26 gives "sail_0x0001a.qla". The name can be
  // built only after Save, when the id is known.
  std::snprintf(file, sizeof file, "atom/Texture/sail_0x%05x.qla", static_cast<unsigned>(texture.GetId()));
  const auto bytes = platform::fs::ReadWholeFile(file);
  ASSERT_TRUE(bytes.has_value()) << file;
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "TXTU");
  EXPECT_EQ((*bytes)[8], 1) << "version 1";

  // Load is given the bare title with its id suffix, without folder or extension.
  const std::string saved = std::filesystem::path(file).stem().string();
  CTexture again;
  ASSERT_EQ(again.Load(saved), 0u);
  EXPECT_TRUE(again.IsLoaded()) << "the image is found again by the stored name";
  EXPECT_EQ(again.GetFilePath(), "data/texture/sail.tga");

  // Only the image goes; the texture file stays as it was, so the error comes from the lookup of
  // the stored name.
  std::filesystem::remove("data/texture/sail.tga");
  CTexture orphan;
  EXPECT_EQ(orphan.Load(saved), framework::kErrChunkRead) << "a name that names no image";
}

TEST_F(TextureFileTest, RegisterInIndexNeedsADataPath) {
  CTexture texture;
  EXPECT_FALSE(texture.RegisterInIndex());
  // The test writes no deck.bmp: setting the path is enough to register it.
  texture.SetFilePath("data/texture/deck.bmp");
  ASSERT_TRUE(texture.RegisterInIndex());
  const std::int32_t id = texture.GetId();
  CTexture same;
  same.SetFilePath("data/texture/deck.bmp");
  ASSERT_TRUE(same.RegisterInIndex());
  EXPECT_EQ(same.GetId(), id) << "the id the index already holds for the path";
}

}  // namespace
