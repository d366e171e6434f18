// The generator's sounds: every WAVE file, the menus' click and horn too, parses with the game's
// reader as short 16-bit mono PCM, the same on every run; every sound object loads back by its
// indexed title naming its file; a game folder that cannot be written is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/CQRNArchiveMgr.h"
#include "framework/io/CMainCatalog.h"
#include "platform/fs/Fs.h"
#include "sound/CGenericSound.h"
#include "sound/detail/WaveImage.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/SoundContent.h"

namespace {

namespace stdfs = std::filesystem;

// TearDown moves back to the starting folder before m_root is destroyed, so a test may make its
// game folder the working folder without restoring it itself.
class SoundContentTest : public ::testing::Test {
 protected:
  void SetUp() override { m_start = stdfs::current_path(); }
  void TearDown() override { stdfs::current_path(m_start); }
  // A game folder with the base folders the sounds need and an empty name index, then the sounds.
  stdfs::path WriteGame(const std::string& name) {
    const stdfs::path game = m_root / name;
    stdfs::create_directories(game / "base" / "atom" / "Sound");
    stdfs::create_directories(game / "base" / "data" / "sound");
    EXPECT_EQ(framework::CMainCatalog((game / "base" / "main.cat").string()).Save(), 0u);
    std::string error;
    EXPECT_TRUE(basegen::WriteSoundContent(game, &error)) << error;
    // The writer must leave the working folder where it was. m_start is taken in SetUp, so call
    // WriteGame before a test changes folder itself, or this check fails.
    EXPECT_EQ(stdfs::current_path(), m_start);
    return game;
  }
  // A file that cannot be read gives an empty vector instead of failing here, so callers check the
  // parse result before using it.
  static std::vector<std::uint8_t> Wave(const stdfs::path& game, std::string_view name) {
    const auto bytes = platform::fs::ReadWholeFile(game / "base" / "data" / "sound" / (std::string(name) + ".wav"));
    return bytes ? *bytes : std::vector<std::uint8_t>{};
  }

  test_support::TempFolder m_root;
  stdfs::path m_start;
};

TEST_F(SoundContentTest, WavesParseAsShortMonoPcmAndAreTheSameOnEveryRun) {
  const stdfs::path game = WriteGame("first");
  const stdfs::path again = WriteGame("second");
  std::vector<std::string_view> names(basegen::SoundNames().begin(), basegen::SoundNames().end());
  names.insert(names.end(), basegen::MenuSoundNames().begin(), basegen::MenuSoundNames().end());
  std::set<std::vector<std::uint8_t>> distinct;
  for (const std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    const auto bytes = Wave(game, name);
    const auto image = sound::detail::ParseWaveImage(bytes);
    ASSERT_TRUE(image.has_value());
    const WaveFormatFields f = image->format.Fields();
    EXPECT_EQ(f.formatTag, kWaveFormatPcm);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    EXPECT_GT(image->data.size(), 0u);
    // One second at most: 22050 samples of 2 bytes are 44100 bytes.
    EXPECT_LE(image->data.size(), 22050u * 2);
    // All-zero samples would be silence, which the size checks alone would let through.
    EXPECT_NE(image->data, std::vector<std::uint8_t>(image->data.size(), 0));
    EXPECT_EQ(bytes, Wave(again, name));
    distinct.insert(image->data);
  }
  // The set drops equal sample data, so the sizes match only if no two names share the same sound.
  EXPECT_EQ(distinct.size(), names.size());
  const auto click = sound::detail::ParseWaveImage(Wave(game, "CLIC"));
  ASSERT_TRUE(click.has_value());
  // 20 ms is a fiftieth of a second: 22050 / 50 = 441 samples, 882 bytes.
  EXPECT_EQ(click->data.size(), 22050u / 50u * 2u) << "a 20 ms click";
}

TEST_F(SoundContentTest, SoundObjectsLoadBackByTitleNamingTheirFiles) {
  const stdfs::path game = WriteGame("game");
  // OpenDefaultBase takes no path, so the game folder has to be the working folder before it is
  // called.
  stdfs::current_path(game);
  CQRNArchiveMgr* archive = new CQRNArchiveMgr();
  // This reference is held until every lookup and load in the loop is done.
  archive->AddRef();
  archive->OpenDefaultBase();
  std::set<std::string> loaded;
  for (const auto& entry : stdfs::directory_iterator(game / "base" / "atom" / "Sound")) {
    const std::string title = entry.path().stem().string();
    SCOPED_TRACE(title);
    std::int32_t id = 0;
    EXPECT_TRUE(CObjGDB::FindIdByName(title, &id));
    CGenericSound* sound = new CGenericSound();
    sound->AddRef();
    EXPECT_EQ(sound->Load(title), 0u);
    EXPECT_EQ(sound->GetId(), id);
    // The recorded path is relative to the base folder and built from the object's name, not from
    // its title.
    EXPECT_EQ(sound->GetSoundFileName(), "data/sound/" + sound->GetName() + ".wav");
    loaded.insert(sound->GetName());
    sound->Release();
  }
  archive->Release();
  const std::set<std::string> expected(basegen::SoundNames().begin(), basegen::SoundNames().end());
  // Only SoundNames are expected here: the menu sounds have wave files but no sound objects.
  // Comparing whole sets also catches an empty folder, for which the loop would check nothing.
  EXPECT_EQ(loaded, expected);
}

TEST_F(SoundContentTest, UnwritableGameFolderIsReported) {
  // A plain file stands where the game folder should be, so nothing can be created beneath it.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(m_root / "game", std::string_view("not a folder")));
  std::string error;
  EXPECT_FALSE(basegen::WriteSoundContent(m_root / "game", &error));
  EXPECT_NE(error.find("Collision.wav"), std::string::npos) << error;
}

}  // namespace
