// Archive manager: the texture cache (search of loaded textures, references handed out, the boat
// variant digit, loading by object id, failures) and graphics objects by data-file extension.
#include "app/CQRNArchiveMgr.h"

#include <gtest/gtest.h>

#include <string>

#include "app/tests/ArchiveTestSupport.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CMWBase.h"

namespace {

using namespace archive_test;

// ListedTextures counts the global texture list and not something held by the manager. PathOf
// casts without a check, so it may be given only textures, and never null.
class CQRNArchiveMgrTexturesTest : public ArchiveFixture {
 protected:
  int ListedTextures() { return GlobalTextureList().GetCount(); }
  static std::string PathOf(CNod* texture) { return static_cast<CTexRAM*>(texture)->GetFilePath(); }
};

// The character after "_0" is replaced by a digit of the variant index: 5 turns "flag_0x" into
// "flag_05". Only one character is written, so 12 turns "sail_0a" into "sail_01". Index 0 leaves
// the name alone, "plain" has no "_0" to patch, and "end_0" has no character after it.
TEST_F(CQRNArchiveMgrTexturesTest, VariantDigitPatchesACopyOfTheName) {
  for (const char* file : {"flag_0x", "flag_05", "sail_01", "plain", "end_0"}) {
    Data(std::string("data/texture/") + file + ".tga");
  }
  Open();
  const struct {
    int index;
    const char* request;
    const char* loaded;
  } cases[] = {
      {0, "flag_0x", "data/texture/flag_0x.tga"},  {5, "flag_0x", "data/texture/flag_05.tga"},
      {12, "sail_0a", "data/texture/sail_01.tga"}, {3, "plain", "data/texture/plain.tga"},
      {3, "end_0", "data/texture/end_0.tga"},
  };
  for (const auto& c : cases) {
    // The index stays set in the manager until it is changed, so each row sets its own, the 0
    // included.
    manager->SetVariantIndex(c.index);
    const std::string request = c.request;
    CNod* texture = manager->LoadTexture(request, false);
    ASSERT_NE(texture, nullptr) << c.request;
    EXPECT_EQ(PathOf(texture), c.loaded) << c.request;
    // The patch must go into a copy: callers may load again from the same name under another
    // index, and a patched original would no longer be the name they started with.
    EXPECT_EQ(request, c.request);
  }
}

// The second argument chooses whether loaded textures are searched first. With true, "SEA" finds
// the texture loaded as "sea", since case is ignored. With false the same file is loaded into a
// second object, and the list grows to two.
TEST_F(CQRNArchiveMgrTexturesTest, SearchLoadedReusesAndOtherwiseCreates) {
  Data("data/texture/Sea.tga");
  Open();
  CNod* first = manager->LoadTexture("sea", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->LoadTexture("SEA", true), first);
  EXPECT_EQ(ListedTextures(), 1);
  CNod* second = manager->LoadTexture("sea", false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(ListedTextures(), 2);
}

// Loaded textures are known by their name without extension, so "fnt8.bmp" matches none and each
// call loads another copy, even with the search on. "fnt8" does match, and of the two copies the
// first one loaded is returned.
TEST_F(CQRNArchiveMgrTexturesTest, NameWithExtensionNeverMatchesALoadedTexture) {
  Data("data/texture/fnt8.bmp");
  Open();
  CNod* first = manager->LoadTexture("fnt8.bmp", true);
  CNod* second = manager->LoadTexture("fnt8.bmp", true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(ListedTextures(), 2);
  EXPECT_EQ(manager->LoadTexture("fnt8", true), first);
}

// LoadTexture hands out a borrowed pointer. AcquireTexture adds a reference for the caller, but
// only when it creates the texture, so a caller must not Release after a call that merely found
// one.
TEST_F(CQRNArchiveMgrTexturesTest, ReferencesHandedOut) {
  Data("data/texture/wake.tga");
  Data("data/texture/font.bmp");
  Open();
  CNod* loaded = manager->LoadTexture("wake", true);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetRefCount(), 1);  // the list's
  CNod* acquired = manager->AcquireTexture("font", true);
  ASSERT_NE(acquired, nullptr);
  EXPECT_EQ(acquired->GetRefCount(), 2);  // the list's and the caller's
  EXPECT_EQ(manager->AcquireTexture("font", true), acquired);
  EXPECT_EQ(acquired->GetRefCount(), 2);  // found, not created: no reference added
  // This gives back the caller's reference from the creating call and leaves the list's in place.
  acquired->Release();
}

TEST_F(CQRNArchiveMgrTexturesTest, FailuresGiveNullAndDestroyTheNewTexture) {
  WriteFile(base / "data/texture/broken.tga", "not an image");
  Data("data/texture/fine.tga");
  Open();
  // The count is taken after Open, so the manager and what it created are already in it. Equality
  // afterwards means that each failure, whether a missing file, an empty name or an unreadable
  // image, left no object behind.
  const int live = CMWBase::LiveObjectCount();
  EXPECT_EQ(manager->LoadTexture("missing", false), nullptr);
  EXPECT_EQ(manager->AcquireTexture("", false), nullptr);
  EXPECT_EQ(manager->AcquireTexture("broken", false), nullptr);
  EXPECT_EQ(CMWBase::LiveObjectCount(), live);
  EXPECT_EQ(ListedTextures(), 0);
  // Removing the factory comes last because no texture can be created from here on. fine.tga is a
  // good file, so the null can only come from the missing factory.
  framework::InstallObjectFactory(nullptr);
  EXPECT_EQ(manager->LoadTexture("fine", false), nullptr) << "no factory, no texture";
}

// The id is turned into its catalogue name, and the id suffix is dropped before the lookup:
// "deck_0x0001a" loads deck.tga. The second call returns the same object, so loading by id
// searches the loaded textures. Id 0 and an id without an entry give null.
TEST_F(CQRNArchiveMgrTexturesTest, TextureByObjectId) {
  Data("data/texture/deck.tga");
  Open();
  framework::SetMainCatalogName(0x1a, "deck_0x0001a");
  CNod* texture = manager->LoadTextureById(0x1a);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(PathOf(texture), "data/texture/deck.tga");
  EXPECT_EQ(manager->LoadTextureById(0x1a), texture);
  EXPECT_EQ(manager->LoadTextureById(0), nullptr);
  EXPECT_EQ(manager->LoadTextureById(0x99), nullptr);
}

// A saved texture indexes its data path, not an object name: loading it by id again, as every
// part of a composite that uses it does, must find the copy the composite's list loaded.
TEST_F(CQRNArchiveMgrTexturesTest, TextureByIdOfItsIndexedDataPathIsLoadedOnce) {
  Data("data/texture/sky.bmp");
  Open();
  // This entry holds folders and an extension. Taken as a plain name with its extension it would
  // never match a loaded texture, and each use of the id would load another copy.
  framework::SetMainCatalogName(0x2b, "data/texture/sky.bmp");
  CNod* texture = manager->LoadTextureById(0x2b);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(PathOf(texture), "data/texture/sky.bmp");
  EXPECT_EQ(manager->LoadTextureById(0x2b), texture);
  EXPECT_EQ(ListedTextures(), 1);
}

// The file found decides the class: .mdx, .3ds and .x each have their own. A sound or a texture is
// still found and its path filled in, but no object is made for it. A caller therefore cannot take
// a null result to mean that there was no file.
TEST_F(CQRNArchiveMgrTexturesTest, GraphicObjectClassFollowsTheExtension) {
  Data("data/corvane/hull.mdx");
  Data("data/3ds/rock.3ds");
  Data("data/xfile/mast.x");
  Data("data/sound/horn.wav");
  Data("data/texture/sky.tga");
  Open();
  const struct {
    const char* name;
    std::uint32_t classId;
    const char* path;
  } cases[] = {
      {"hull", 0x80000336, "data/corvane/hull.mdx"},
      {"rock", 0x80000338, "data/3ds/rock.3ds"},
      {"mast", 0x80000328, "data/xfile/mast.x"},
      {"horn", 0, "data/sound/horn.wav"},
      {"sky", 0, "data/texture/sky.tga"},
      {"none", 0, ""},
  };
  for (const auto& c : cases) {
    // The record of created classes is emptied for each row, so the comparison below also shows
    // that exactly one object was asked for.
    link.createdClasses.clear();
    int kind = 0;
    std::string path;
    CNod* graphic = manager->CreateGraphicObject(c.name, &kind, path);
    EXPECT_EQ(path, c.path) << c.name;
    if (c.classId == 0) {
      EXPECT_EQ(graphic, nullptr) << c.name;
      EXPECT_TRUE(link.createdClasses.empty()) << c.name;
      continue;
    }
    ASSERT_NE(graphic, nullptr) << c.name;
    EXPECT_EQ(link.createdClasses, std::vector<std::uint32_t>{c.classId}) << c.name;
    // The object comes with one reference, which belongs to the caller and is given back here.
    EXPECT_EQ(graphic->GetRefCount(), 1) << c.name;
    graphic->Release();
  }
}

}  // namespace
