// Archive manager: composite loading (dispatch on the first chunk, import from another base, the
// base restored on every path), composite export (exactly the referenced files, nothing replaced,
// no texture freed) and switching the base folder.
#include "app/CQRNArchiveMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/ArchiveTestSupport.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/io/CMainCatalog.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CMWBase.h"

namespace {

using namespace archive_test;

// The first chunk of a composite: tag, size 10 (header and version), version 1.
std::string CompositeBytes(const char* tag) { return std::string(tag, 4) + std::string("\x0a\x00\x00\x00\x01\x00", 6); }

// A scene of two frames (the real ones): the root's object is a boat with the graphics "hull" and
// "deck"; its child's object is a sound "horn"; the textures "sail" (used), "spare" (used by nobody) and
// "flag" (used, in the other case on disk) are listed.
class CQRNArchiveMgrCompositeTest : public ArchiveFixture {
 protected:
  void SetUp() override {
    ArchiveFixture::SetUp();
    hull->SetName("hull");
    deck->SetName("deck");
    auto* boat = new FakeGameObject();
    boat->AddGraphic(hull.Get());
    boat->AddGraphic(deck.Get());
    auto* horn = new FakeGameObject();
    horn->isSound = true;
    horn->soundName = "horn";
    root = new CGMRepere();
    // The test's own reference, given back in TearDown; it keeps the frame valid for the checks
    // whatever the manager does with it.
    root->AddRef();
    child = new CGMRepere();
    child->AddRef();
    boat->AddRef();  // each frame keeps the reference it is given
    root->SetAttachedObject(boat);
    horn->AddRef();
    child->SetAttachedObject(horn);
    // Puts the horn within reach of the root: exporting the root covers both frames, exporting the
    // child only the sound.
    root->AddChildFrame(child);
    // Loading and OpenBaseFolder are given no frame, so the scene whose files they copy is this
    // one. The composites written by the tests hold only a chunk header and name no files.
    link.sceneRoot = root;
  }
  void TearDown() override {
    child->Release();
    root->Release();
    ArchiveFixture::TearDown();
  }

  // The data files the scene refers to, and one it does not.
  void SceneData(const stdfs::path& where) {
    // The file Flag.BMP is there for the texture asked for as "flag", so finding it needs a search
    // that ignores case. The file unused.tga is never loaded by any test.
    for (const char* file :
         {"data/corvane/hull.mdt", "data/corvane/hull.mdx", "data/3ds/deck.3ds", "data/sound/horn.wav",
          "data/texture/sail.tga", "data/texture/spare.tga", "data/texture/Flag.BMP", "data/texture/unused.tga"}) {
      // The contents name the file's own path, so a copy that landed under the wrong name would
      // show.
      WriteFile(where / file, DataBytes(file, std::string("bytes of ") + file));
    }
  }

  // A second base with the usual folders and an empty main.cat.
  stdfs::path MakeBase(const char* name) {
    const stdfs::path other = start / name;
    // The folders start with capitals, unlike the "data" of the fixture's base, so a copy has to
    // find the target's spelling and not make a second folder.
    for (const char* folder :
         {"Composite", "Atom", "Data/texture", "Data/corvane", "Data/sound", "Data/3ds", "Data/xfile"}) {
      stdfs::create_directories(other / folder);
    }
    framework::CMainCatalog empty((other / "main.cat").string());
    // A non-fatal check, because gtest's ASSERT macros can only be used in functions returning
    // void.
    EXPECT_EQ(empty.Save(), 0u);
    return other;
  }

  // Loads the scene's textures and marks which ones are used.
  void LoadSceneTextures() {
    // The order of loading fixes the places in the global list: sail is 0, spare is 1 and flag is
    // 2. The casts below and the export test that looks up spare rely on it.
    ASSERT_NE(manager->LoadTexture("sail", true), nullptr);
    ASSERT_NE(manager->LoadTexture("spare", true), nullptr);
    ASSERT_NE(manager->LoadTexture("flag", true), nullptr);
    CNodList& list = GlobalTextureList();
    static_cast<CTexRAM*>(list.GetAtIndex(0))->AddMember(&user);
    static_cast<CTexRAM*>(list.GetAtIndex(2))->AddMember(&user);
    // A second user for the flag; the export must still list its file once. The spare gets no user
    // and so must be left out.
    static_cast<CTexRAM*>(list.GetAtIndex(2))->AddMember(root);
  }

  // Paths as they stand in the source base. The files spare.tga and unused.tga are missing on
  // purpose: the first has no user, the second is not in the texture list.
  const std::vector<std::string> kExported{"data/3ds/deck.3ds",   "data/corvane/hull.mdt", "data/corvane/hull.mdx",
                                           "data/sound/horn.wav", "data/texture/Flag.BMP", "data/texture/sail.tga"};

  // A graphics part using textures.
  CNod user;
  // Graphics outlive the objects that list them.
  const NodRef<CObjGFX> hull = NodRef<CObjGFX>::Adopt(new CObjGFX());
  const NodRef<CObjGFX> deck = NodRef<CObjGFX>::Adopt(new CObjGFX());
  CGMRepere* root = nullptr;
  CGMRepere* child = nullptr;
};

TEST_F(CQRNArchiveMgrCompositeTest, FirstChunkChoosesWhatLoads) {
  WriteFile(base / "composite/frame.qrn", CompositeBytes("REPE"));
  WriteFile(base / "composite/scene.qrn", CompositeBytes("SCEN"));
  WriteFile(base / "composite/other.qrn", CompositeBytes("XXXX"));
  // Three bytes cannot fill the ten-byte chunk header, which makes this a short read rather than
  // an unknown tag.
  WriteFile(base / "composite/short.qrn", "REP");
  Open();
  // An unknown tag is a success that loads nothing. It is tried first, while both records are
  // still empty, so the next two checks mean something.
  EXPECT_EQ(manager->LoadComposite((base / "composite/other.qrn").string(), true), 0u);
  EXPECT_TRUE(link.createdClasses.empty());
  EXPECT_TRUE(link.sceneLoads.empty());

  EXPECT_EQ(manager->LoadComposite((base / "composite/frame.qrn").string(), true), 0u);
  ASSERT_EQ(link.loadedFrames.size(), 1u);
  EXPECT_EQ(link.createdClasses, std::vector<std::uint32_t>{0x8000032a});
  // The name handed to the loader is the file's name without its folders and extension.
  EXPECT_EQ(link.loadedFrames[0]->loadedName, "frame");
  EXPECT_EQ(link.loadedFrames[0]->GetRefCount(), 2);  // the test's and the factory's

  // The same kind of path with backslashes and no leading folder must work too.
  EXPECT_EQ(manager->LoadComposite("base\\composite\\scene.qrn", true), 0u);
  EXPECT_EQ(link.sceneLoads, std::vector<std::string>{"scene"});

  EXPECT_EQ(manager->LoadComposite((base / "composite/short.qrn").string(), true), framework::kErrShortRead);
  EXPECT_EQ(manager->LoadComposite((base / "composite/none.qrn").string(), true), framework::kErrOpenFailed);
  // Neither the loads nor the two failures above may leave the process in another folder.
  EXPECT_EQ(stdfs::current_path(), base);
}

TEST_F(CQRNArchiveMgrCompositeTest, LoadFailuresGiveTheReadError) {
  WriteFile(base / "composite/frame.qrn", CompositeBytes("REPE"));
  WriteFile(base / "composite/scene.qrn", CompositeBytes("SCEN"));
  Open();
  // The loader's own code is not passed on: kErrWrongTag goes in and kErrChunkRead comes out, for
  // frames and scenes alike.
  link.frameLoadResult = framework::kErrWrongTag;
  EXPECT_EQ(manager->LoadComposite((base / "composite/frame.qrn").string(), true), framework::kErrChunkRead);
  ASSERT_EQ(link.loadedFrames.size(), 1u);
  EXPECT_EQ(link.loadedFrames[0]->GetRefCount(), 1);  // the factory's reference was dropped
  link.sceneLoadResult = framework::kErrWrongTag;
  EXPECT_EQ(manager->LoadComposite((base / "composite/scene.qrn").string(), true), framework::kErrChunkRead);
  // Without a factory or a scene nothing can load, which is a failure, not an empty success.
  framework::InstallObjectFactory(nullptr);
  link.present = false;
  for (const char* composite : {"composite/frame.qrn", "composite/scene.qrn"}) {
    EXPECT_EQ(manager->LoadComposite((base / composite).string(), true), framework::kErrChunkRead);
  }
  // Still the one frame from the first load, so the attempt without a factory made none.
  EXPECT_EQ(link.loadedFrames.size(), 1u);
}

TEST_F(CQRNArchiveMgrCompositeTest, PathsWithoutABaseOrTooLongAreRefused) {
  Open();
  for (const std::string& path :
       {std::string(""), std::string("race.qrn"), std::string("/race.qrn"), "/x/" + std::string(2100, 'a')}) {
    // Shows the path's length on failure, not its text, as the last one has 2103 characters. The
    // others are 0, 8 and 9 long.
    EXPECT_EQ(manager->LoadComposite(path, true), framework::kErrOpenFailed) << path.size();
  }
  EXPECT_EQ(manager->GetBaseFolder(), BaseText());
}

TEST_F(CQRNArchiveMgrCompositeTest, CompositeOfAnotherBaseIsImportedIntoTheCurrentOne) {
  const stdfs::path other = MakeBase("BaseOther");
  // Only the other base gets data files, so whatever is later found in the current base came
  // through the import.
  SceneData(other);
  WriteFile(other / "Composite/race.qrn", CompositeBytes("SCEN"));
  Open();
  // A name saved in the current catalogue before the load. Finding it again afterwards shows that
  // this catalogue was read back and not left replaced by the other base's empty one.
  framework::SetMainCatalogName(0x10, "kept_0x00010");
  framework::SaveMainCatalog();
  EXPECT_EQ(manager->LoadComposite((other / "Composite/race.qrn").string(), false), 0u);
  EXPECT_EQ(link.sceneLoads, std::vector<std::string>{"race"});
  // No textures appear because this test does not call LoadSceneTextures: the models and the sound
  // come from the frames, the textures from the global list.
  EXPECT_EQ(ListFiles(base / "data"),
            (std::vector<std::string>{"3ds/deck.3ds", "corvane/hull.mdt", "corvane/hull.mdx", "sound/horn.wav"}));
  EXPECT_EQ(manager->GetBaseFolder(), BaseText());
  EXPECT_EQ(stdfs::current_path(), base);
  std::string kept;
  EXPECT_TRUE(framework::GetMainCatalogName(0x10, kept));
  EXPECT_EQ(framework::GetMainCatalog().GetPath(), BaseText() + "main.cat");
}

TEST_F(CQRNArchiveMgrCompositeTest, NoImportCopiesNothing) {
  const stdfs::path other = MakeBase("BaseOther");
  SceneData(other);
  WriteFile(other / "Composite/race.qrn", CompositeBytes("SCEN"));
  Open();
  // Differs from the import test only in the last argument: true loads the composite but leaves
  // the data where it is.
  EXPECT_EQ(manager->LoadComposite((other / "Composite/race.qrn").string(), true), 0u);
  EXPECT_TRUE(ListFiles(base / "data").empty());
  EXPECT_EQ(manager->GetBaseFolder(), BaseText());
}

TEST_F(CQRNArchiveMgrCompositeTest, BaseComesBackWhenTheOtherBaseFails) {
  const stdfs::path other = MakeBase("BaseOther");
  WriteFile(other / "Composite/race.qrn", CompositeBytes("SCEN"));
  // This folder has a composite but no main.cat, so the switch to it fails before the scene is
  // loaded.
  WriteFile(start / "NoCatalog/Composite/race.qrn", CompositeBytes("SCEN"));
  Open();
  framework::SetMainCatalogName(0x10, "kept_0x00010");
  framework::SaveMainCatalog();
  std::string kept;

  EXPECT_EQ(manager->LoadComposite((start / "NoCatalog/Composite/race.qrn").string(), false),
            framework::kErrOpenFailed);
  EXPECT_TRUE(framework::GetMainCatalogName(0x10, kept));

  // The other base opens properly this time and the failure comes from an exception inside the
  // load. It must end as an error code, with the base restored on that path as well.
  link.throwOnLoad = true;
  EXPECT_EQ(manager->LoadComposite((other / "Composite/race.qrn").string(), false), framework::kErrChunkRead);
  EXPECT_TRUE(framework::GetMainCatalogName(0x10, kept));
  EXPECT_EQ(manager->GetBaseFolder(), BaseText());
  EXPECT_EQ(stdfs::current_path(), base);
}

TEST_F(CQRNArchiveMgrCompositeTest, ExportCopiesExactlyTheReferencedFiles) {
  SceneData(base);
  const stdfs::path target = MakeBase("Target");
  Open();
  LoadSceneTextures();
  EXPECT_EQ(manager->ExportComposite(root, target.string()), 0u);
  std::vector<std::string> expected;
  for (const std::string& file : kExported) {
    // Turns a source path into the target's spelling: "data/sound/horn.wav" is expected as
    // "Data/sound/horn.wav".
    expected.push_back(file.substr(0, 5) == "data/" ? "Data/" + file.substr(5) : file);
    EXPECT_EQ(ReadText(target / expected.back()), DataBytes(file, "bytes of " + file)) << file;
  }
  expected.push_back("main.cat");
  std::sort(expected.begin(), expected.end());
  // The full listing is compared, main.cat from MakeBase included, so an extra file such as
  // spare.tga fails the test just as a missing one does.
  EXPECT_EQ(ListFiles(target), expected);
}

TEST_F(CQRNArchiveMgrCompositeTest, ExportReplacesNothingAndFreesNoTexture) {
  SceneData(base);
  const stdfs::path target = MakeBase("Target");
  // Differs from the scene's hull.mdt only in case. It counts as the same file, so it keeps its
  // contents and no lower-case twin may appear beside it.
  WriteFile(target / "Data/corvane/HULL.MDT", "their hull");
  WriteFile(target / "Data/texture/sail.tga", "their sail");
  Open();
  LoadSceneTextures();
  CNodList* list = &GlobalTextureList();
  CNod* spare = list->GetAtIndex(1);
  // Taken after the textures are loaded, so an equal count after the export means that it neither
  // freed an object nor left one behind.
  const int live = CMWBase::LiveObjectCount();
  EXPECT_EQ(manager->ExportComposite(root, target.string()), 0u);
  EXPECT_EQ(ReadText(target / "Data/corvane/HULL.MDT"), "their hull");
  EXPECT_EQ(ReadText(target / "Data/texture/sail.tga"), "their sail");
  EXPECT_FALSE(stdfs::exists(target / "Data/corvane/hull.mdt"));
  // Files are judged one by one: the .mdx is still copied although its .mdt was already there.
  EXPECT_EQ(ReadText(target / "Data/corvane/hull.mdx"), "bytes of data/corvane/hull.mdx");
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetAtIndex(1), spare);
  EXPECT_EQ(CMWBase::LiveObjectCount(), live);
}

TEST_F(CQRNArchiveMgrCompositeTest, ExportCopiesAFileHeldInAFolderArchive) {
  const stdfs::path target = MakeBase("Target");
  Open();
  // SceneData is not called, so there is no loose horn.wav and the bytes "pak" can only come from
  // the archive.
  PackIntoBase(base, {"data/sound/horn.wav"});
  // Exports the child alone, because the root's boat needs model files that this base does not
  // have.
  EXPECT_EQ(manager->ExportComposite(child, target.string()), 0u);
  EXPECT_EQ(ReadText(target / "Data/sound/horn.wav"), "pak");
}

TEST_F(CQRNArchiveMgrCompositeTest, ExportFailsOnAMissingFolderOrAModelObjectWithoutItsModel) {
  SceneData(base);
  const stdfs::path target = MakeBase("Target");
  // The source still has horn.wav, but its folder in the target is gone, and the export is
  // expected to fail rather than skip the sound.
  stdfs::remove_all(target / "Data/sound");
  Open();
  EXPECT_EQ(manager->ExportComposite(root, target.string()), framework::kErrChunkRead);
  // Puts the folder back, so that the second failure can only come from the model.
  stdfs::create_directories(target / "Data/sound");
  // A model object's file ".mdt" without the raw model file ".mdx" it goes with is broken data.
  // (Generated bases hold raw models only: tools/tests shows one export and import cleanly.)
  stdfs::remove(base / "data/corvane/hull.mdx");
  // The failed export may have copied these already. They are cleared so that the second one
  // starts without them; removing a file that is not there is no error.
  stdfs::remove(target / "Data/corvane/hull.mdt");
  stdfs::remove(target / "Data/corvane/hull.mdx");
  EXPECT_EQ(manager->ExportComposite(root, target.string()), framework::kErrChunkRead);
}

TEST_F(CQRNArchiveMgrCompositeTest, OpenBaseFolderCases) {
  const stdfs::path ready = MakeBase("Ready");
  WriteFile(start / "Plain/main.txt", "x");
  // Has the three folders but no main.cat, which is enough for a base: opening it writes a new
  // catalogue. Plain, above, has neither folders nor catalogue and is refused.
  stdfs::create_directories(start / "Fresh/composite");
  stdfs::create_directories(start / "Fresh/atom");
  stdfs::create_directories(start / "Fresh/data");
  const std::string corrupt = "JUNKJUNK not a catalogue";
  // The folders will be complete here, so only the unreadable catalogue can be the cause of the
  // refusal.
  WriteFile(start / "Broken/main.cat", corrupt);
  for (const char* folder : {"Broken/Composite", "Broken/Atom", "Broken/Data"}) {
    stdfs::create_directories(start / folder);
  }
  Open();
  // The rows run in order on one manager, and the last field is the base in force after that row.
  // The refused folders come first and so must leave the fixture's base in place; moving them down
  // would change what they expect.
  const struct {
    std::string folder;
    std::uint32_t result;
    std::string base;
  } cases[] = {
      {(start / "Plain").string(), framework::kErrChunkRead, BaseText()},
      {(start / "Broken").string(), framework::kErrChunkRead, BaseText()},
      {(start / "Fresh").string(), 0, (start / "Fresh").string() + "/"},
      {ready.string() + "\\", 0, ready.string() + "/"},
      {"Fresh", 0, (start / "Fresh").string() + "/"},  // taken from the start folder
      // Named in another case: the folder as it is spelt on disk, its catalogue read, not a new one.
      {"READY", 0, ready.string() + "/"},
      {(start / "fresh").string(), 0, (start / "Fresh").string() + "/"},
      {base.string(), 0, BaseText()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manager->OpenBaseFolder(c.folder, false), c.result) << c.folder;
    // The manager, the catalogue and the process's current folder must agree after each row,
    // refused ones included. The loop checks all three because relative paths and catalogue saves
    // depend on them.
    EXPECT_EQ(manager->GetBaseFolder(), c.base) << c.folder;
    EXPECT_EQ(framework::GetMainCatalog().GetPath(), c.base + "main.cat") << c.folder;
    EXPECT_EQ(stdfs::current_path().string() + "/", c.base) << c.folder;
  }
  EXPECT_FALSE(stdfs::exists(start / "Plain/main.cat"));
  // A catalogue that cannot be read is left as it was, not replaced by an empty one.
  EXPECT_EQ(ReadText(start / "Broken/main.cat"), corrupt);
  EXPECT_TRUE(stdfs::is_regular_file(start / "Fresh/main.cat"));
  EXPECT_FALSE(stdfs::exists(start / "READY")) << "no second base beside the first";
}

TEST_F(CQRNArchiveMgrCompositeTest, OpenBaseFolderCanTakeTheRaceAlong) {
  SceneData(base);
  const stdfs::path target = MakeBase("Target");
  Open();
  // With true, the loaded scene's files are copied into the target before it becomes the current
  // base, so no separate call of ExportComposite is needed.
  EXPECT_EQ(manager->OpenBaseFolder(target.string(), true), 0u);
  EXPECT_EQ(ReadText(target / "Data/sound/horn.wav"), "bytes of data/sound/horn.wav");
  EXPECT_EQ(manager->GetBaseFolder(), target.string() + "/");
}

}  // namespace
