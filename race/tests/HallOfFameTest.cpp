// The hall of fame: a championship's standings added to it (twice doubles everything), listed by
// falling points, written only at the end of an off-line championship of game type 2, and never
// overwritten when it cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "race/detail/HallOfFameFile.h"
#include "race/tests/ChampionshipFixture.h"
#include "tests/support/SourceTree.h"

namespace rules_test {
namespace {

// Plays short championships on the fixture's session and checks what reaches the hall of fame
// file, both through the championship's own calls and as raw bytes. Points flow from the played
// rounds into the standings, then into the file, either at the end of play or through an explicit
// update, and come back through a load. The tests share one file in the save folder, so a test
// that needs earlier content writes it before playing. The last two tests leave the championship
// aside and exercise the file's reader and writer alone.
class HallOfFameTest : public ChampionshipFixture {
 protected:
  void SetUp() override {
    ChampionshipFixture::SetUp();
    AddBoats(3);
  }
  // One race of two rounds, played: A 3 + 0, B 1 + 1, C 0 + 3.
  void PlayChampionship(std::int32_t gameType) {
    // Set before the rounds, because the end of the last one decides by game type whether the file
    // is written.
    championship->SetGameType(gameType);
    championship->SetRaceList({"BaseA\\Composite\\A.qrn"});
    ASSERT_TRUE(championship->SetRounds(2));
    PlayRound({"A", "B", "C"});
    PlayRound({"C", "B", "A"});
    ASSERT_TRUE(championship->IsFinished());
  }
  std::vector<CClassementGeneralBateau> HallOfFame() const {
    std::vector<CClassementGeneralBateau> list;
    // Expects the load to succeed, so this suits an unreadable file, which loads as an empty list,
    // but not a missing one, where the load returns false.
    EXPECT_TRUE(championship->LoadPalmares(list));
    return list;
  }
  void WriteHallOfFame(const std::vector<std::uint8_t>& bytes) const {
    // The save folder may not exist yet when a test plants a file before anything was saved.
    std::filesystem::create_directories(SaveFolder());
    ASSERT_TRUE(platform::fs::WriteFileAtomic(SaveFolder() / CChampionnat::kHallOfFameFile, bytes));
  }
  std::vector<std::uint8_t> HallOfFameBytes() const { return FileBytes(CChampionnat::kHallOfFameFile); }
};

TEST_F(HallOfFameTest, AnOffLineChampionshipOfTypeTwoEndsInTheHallOfFame) {
  PlayChampionship(CChampionnat::kHallOfFameGameType);
  const std::vector<CClassementGeneralBateau> list = HallOfFame();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "A");
  EXPECT_EQ(list[0].points, 3);
  // Rounds are counted, not entries of the race list: one race sailed in two rounds gives 2.
  EXPECT_EQ(list[0].races, 2);
  EXPECT_EQ(list[0].flagId, -1);
  EXPECT_EQ(list[1].name, "C");
  // Level with A on 3 points, so the checks also pin the order within a tie.
  EXPECT_EQ(list[1].points, 3);
  EXPECT_EQ(list[2].name, "B");
  EXPECT_EQ(list[2].points, 2);
}

TEST_F(HallOfFameTest, UpdatingTwiceDoublesEverySailorsPointsAndRaces) {
  // Type 0 adds nothing by itself at the end. Otherwise the first list would already hold two
  // shares and the second three, and the factor of two would fail.
  PlayChampionship(0);
  ASSERT_TRUE(championship->UpdateHallOfFame());
  const std::vector<CClassementGeneralBateau> once = HallOfFame();
  ASSERT_TRUE(championship->UpdateHallOfFame());
  const std::vector<CClassementGeneralBateau> twice = HallOfFame();
  ASSERT_EQ(twice.size(), once.size());
  for (std::size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(twice[i].name, once[i].name);
    EXPECT_EQ(twice[i].points, 2 * once[i].points) << once[i].name;
    EXPECT_EQ(twice[i].races, 2 * once[i].races) << once[i].name;
  }
}

TEST_F(HallOfFameTest, TheListComesByFallingPointsAfterWhatTheCallerHas) {
  WriteHallOfFame(race::detail::SerializeHallOfFame(
      {{.name = "LOW", .points = 1, .races = 1}, {.name = "HIGH", .points = 50, .races = 9}}));
  PlayChampionship(0);
  ASSERT_TRUE(championship->UpdateHallOfFame());
  std::vector<CClassementGeneralBateau> list{{.name = "KEPT"}};
  ASSERT_TRUE(championship->LoadPalmares(list));
  // The caller's entry, two from the file and three sailors just played: 1 + 2 + 3.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].name, "KEPT");
  EXPECT_EQ(list[1].name, "HIGH");
  // Starts by comparing entries 1 and 2, since KEPT at index 0 takes no part in the sorting.
  for (std::size_t i = 2; i < list.size(); ++i) EXPECT_GE(list[i - 1].points, list[i].points);
  EXPECT_EQ(list.back().name, "LOW");
}

TEST_F(HallOfFameTest, OtherGameTypesAndNetworkGamesLeaveTheHallOfFameUntouched) {
  const std::vector<std::uint8_t> existing =
      race::detail::SerializeHallOfFame({{.name = "OLD", .points = 7, .races = 2}});
  WriteHallOfFame(existing);
  PlayChampionship(1);
  EXPECT_EQ(HallOfFameBytes(), existing) << "game type 1";
  championship->Reset();
  {
    SessionRoleEngine network(SessionRole::kHost);
    // The type that does write off line, so only the network role can keep the file unchanged. The
    // role has to last until the championship has ended.
    PlayChampionship(CChampionnat::kHallOfFameGameType);
  }
  EXPECT_EQ(HallOfFameBytes(), existing) << "a network game";
}

TEST_F(HallOfFameTest, AHallOfFameThatCannotBeReadIsNeverOverwritten) {
  PlayChampionship(0);
  std::vector<std::uint8_t> valid = race::detail::SerializeHallOfFame({{.name = "OLD", .points = 7, .races = 2}});
  std::vector<std::uint8_t> wrongMagic = valid;
  wrongMagic[0] = 0x13;
  const std::vector<std::uint8_t> cut(valid.begin(), valid.end() - 1);
  for (const auto& unreadable : {wrongMagic, cut}) {
    WriteHallOfFame(unreadable);
    EXPECT_FALSE(championship->UpdateHallOfFame());
    EXPECT_EQ(HallOfFameBytes(), unreadable);
    EXPECT_TRUE(HallOfFame().empty()) << "listed as empty";
  }
}

TEST_F(HallOfFameTest, WithoutAFileThereIsNoList) {
  std::vector<CClassementGeneralBateau> list;
  EXPECT_FALSE(championship->LoadPalmares(list));
  EXPECT_TRUE(list.empty());
  // A refused update must not leave an empty file behind either.
  EXPECT_FALSE(championship->UpdateHallOfFame()) << "no races, no standings";
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / CChampionnat::kHallOfFameFile));
}

TEST(HallOfFameFileTest, EverySeedOfTheReadersCorpusLoadsAndWritesBackToItsBytes) {
  const std::filesystem::path corpus =
      test_support::SourceFile("race/fuzz/corpus/hall_of_fame");
  int seeds = 0;
  for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder(corpus)) {
    SCOPED_TRACE(entry.name);
    const std::vector<std::uint8_t> stored = platform::fs::ReadWholeFile(corpus / entry.name).value();
    const auto entries = race::detail::DeserializeHallOfFame(stored);
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->empty());
    EXPECT_EQ(race::detail::SerializeHallOfFame(*entries), stored);
    ++seeds;
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(seeds, 2);
}

TEST(HallOfFameFileTest, EntriesAreRacesPointsFlagAndNameThroughTheTextMode) {
  const std::vector<std::uint8_t> bytes =
      race::detail::SerializeHallOfFame({{.flagId = -1, .name = "Z\no", .points = 10, .races = 2}});
  // Points of 10 are the byte 0x0A, which text mode writes as 0x0D 0x0A, just like the newline in
  // the name. The name's length stays 3 although four bytes follow it.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x12, 0x11, 0,    0,    1,    0,    0, 0, 2, 0, 0,   0,    0x0D, 0x0A, 0,
                                              0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 'Z', 0x0D, 0x0A, 'o'}));
  const auto read = race::detail::DeserializeHallOfFame(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ((*read)[0].name, "Z\no");
  EXPECT_EQ((*read)[0].points, 10);
  // Tries each shorter length, from no bytes at all to one byte missing.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(race::detail::DeserializeHallOfFame(std::span(bytes.data(), cut))) << cut;
  }
  std::vector<std::uint8_t> longName = race::detail::SerializeHallOfFame({{.name = std::string(64, 'n')}});
  EXPECT_FALSE(race::detail::DeserializeHallOfFame(longName)) << "a name of 64 bytes";
}

}  // namespace
}  // namespace rules_test
