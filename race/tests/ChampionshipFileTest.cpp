// The championship file: a small championship written to the bytes kept here (text-mode
// translation included), every field and table restored by a load, the extensions by game type,
// save names that never leave the save folder, and corrupt, cut or oversized files and settings out
// of range refused with the championship left as it was.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bytes/ByteWriter.h"
#include "race/championship/CChampionnat.h"
#include "race/tests/ChampionshipFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SourceTree.h"

namespace rules_test {
namespace {

// Bytes from hex pairs ("11 11 00 00").
std::vector<std::uint8_t> Hex(std::initializer_list<const char*> parts) {
  std::vector<std::uint8_t> bytes;
  for (const char* part : parts) {
    unsigned value = 0;
    int used = 0;
    for (const char* p = part; std::sscanf(p, " %2x%n", &value, &used) == 1; p += used) {
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return bytes;
}

// One race of one round sailed by eight boats named A to H (ranked as they lie, so none has a
// time), two laps, seven opponents, the third class at expert level, game type 1.
const std::vector<std::uint8_t> kGolden = Hex({
    "11 11 00 00",                                                     // magic
    "01 00 00 00",                                                     // one race
    "11 00 00 00 53 5C 43 6F 6D 70 6F 73 69 74 65 5C 53 2E 71 72 6E",  // "S\Composite\S.qrn"
    "01 00 00 00",                                                     // current race 1
    "02 00 00 00 02 00 00 00 01 00 00 00 07 00 00 00 13 00 00 00",     // next round 2, laps, rounds, boats, flags
    "00 00 00 00 00 00 00 00",                                         // table 0: empty
    "08 00 00 00 02 00 00 00",                                         // table 1: eight lines, two laps
    // text "" (no time), name, place, points; points 10 is stored 0D 0A 00 00 00
    "00 00 00 00 01 00 00 00 41 01 00 00 00 0D 0A 00 00 00",
    "00 00 00 00 01 00 00 00 42 02 00 00 00 06 00 00 00",
    "00 00 00 00 01 00 00 00 43 03 00 00 00 05 00 00 00",
    "00 00 00 00 01 00 00 00 44 04 00 00 00 04 00 00 00",
    "00 00 00 00 01 00 00 00 45 05 00 00 00 03 00 00 00",
    "00 00 00 00 01 00 00 00 46 06 00 00 00 02 00 00 00",
    "00 00 00 00 01 00 00 00 47 07 00 00 00 01 00 00 00",
    "00 00 00 00 01 00 00 00 48 08 00 00 00 00 00 00 00",
    "01 01",                                            // recorded, finished
    "02 00 00 00 01 00 00 00 13 00 00 00 07 00 00 00",  // laps, rounds, flags, boats
    "06 00 00 00 50 4C 41 59 45 52",                    // "PLAYER"
    "20 BF 02 00",                                      // start delay 180000
    "00 00 00 00 FF FF FF FF 06 00 00 00",              // colour, no flag, country 6
});

class ChampionshipFileTest : public ChampionshipFixture {
 protected:
  // The golden championship, played through the game's own calls.
  void PlayGolden() {
    AddBoats(8);
    championship->SetRaceList({"S\\Composite\\S.qrn"});
    ASSERT_TRUE(championship->SetRounds(1));
    ASSERT_TRUE(championship->SetLaps(2));
    ASSERT_TRUE(championship->SetBoatCount(7));
    PlayRound({"A", "B", "C", "D", "E", "F", "G", "H"});
  }
  // Loading the bytes fails, says so, and leaves the championship byte for byte as it was; the
  // lines logged.
  std::string ExpectRefused(const std::vector<std::uint8_t>& stored, const std::string& what) {
    const std::vector<std::uint8_t> before = championship->Serialize();
    const test_support::LogCapture log;
    EXPECT_FALSE(championship->Deserialize(stored)) << what;
    EXPECT_EQ(championship->Serialize(), before) << what;
    EXPECT_NE(log.Text().find("championship file refused"), std::string::npos) << what;
    return log.Text();
  }
};

TEST_F(ChampionshipFileTest, ASmallChampionshipIsWrittenToTheKnownBytes) {
  PlayGolden();
  ASSERT_TRUE(championship->Save("golden"));
  EXPECT_EQ(FileBytes("golden.sgf"), kGolden);
  EXPECT_EQ(FileBytes("Last.agp"), kGolden) << "the automatic save of the round";
  // The seed corpus of the reader's fuzz target starts from the same bytes.
  const std::filesystem::path corpus =
      test_support::SourceFile("race/fuzz/corpus/championship_file/golden.sgf");
  EXPECT_EQ(platform::fs::ReadWholeFile(corpus).value_or(std::vector<std::uint8_t>()), kGolden);
}

TEST_F(ChampionshipFileTest, WithoutTheSourceTreeTheCorpusIsNotLookedForAndTheTestSaysWhy) {
  const test_support::ScopedEnv unset("QUARNEL_SOURCE_DIR", nullptr);
  std::filesystem::path corpus = "unchanged";
  EXPECT_NONFATAL_FAILURE(corpus = test_support::SourceFile("race/fuzz/corpus"), "QUARNEL_SOURCE_DIR");
  EXPECT_TRUE(corpus.empty());
}

// A seed named "refused_..." is a file the reader must refuse.
TEST_F(ChampionshipFileTest, EverySeedOfTheReadersCorpusLoadsAndSavesBackToItsBytesOrIsRefused) {
  const std::filesystem::path corpus =
      test_support::SourceFile("race/fuzz/corpus/championship_file");
  int loaded = 0;
  int refused = 0;
  for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder(corpus)) {
    SCOPED_TRACE(entry.name);
    const std::vector<std::uint8_t> stored = platform::fs::ReadWholeFile(corpus / entry.name).value();
    if (entry.name.starts_with("refused_")) {
      ExpectRefused(stored, entry.name);
      ++refused;
      continue;
    }
    ASSERT_TRUE(championship->Deserialize(stored));
    EXPECT_EQ(championship->Serialize(), stored);
    ++loaded;
  }
  EXPECT_GE(loaded, 2);
  EXPECT_GE(refused, 1);
}

TEST_F(ChampionshipFileTest, LoadingASaveRestoresEveryFieldAndTable) {
  championship->SetGameType(4);
  PlayGolden();
  championship->SetColour(5);
  championship->SetCountry(3, 12);
  championship->SetStartDelay(60000);
  ASSERT_TRUE(championship->Save("Round trip"));
  ASSERT_TRUE(championship->SaveExists("Round trip"));
  EXPECT_FALSE(FileBytes("Round trip.smi").empty());

  const NodRef<CChampionnat> loaded = Another();
  loaded->SetGameType(4);
  ASSERT_TRUE(loaded->Load("Round trip"));
  EXPECT_EQ(loaded->Serialize(), championship->Serialize());
  EXPECT_EQ(loaded->GetGameType(), 4) << "implied by the extension, never stored";
  EXPECT_EQ(loaded->GetRaceCount(), 1);
  EXPECT_EQ(loaded->GetRaceName(), "S\\Composite\\S.qrn");
  EXPECT_EQ(loaded->GetCurrentRace(), 1);
  EXPECT_TRUE(loaded->IsResultRecorded());
  EXPECT_TRUE(loaded->IsFinished());
  EXPECT_EQ(loaded->GetLaps(), 2);
  EXPECT_EQ(loaded->GetRounds(), 1);
  EXPECT_EQ(loaded->GetBoatCount(), 7);
  EXPECT_EQ(loaded->GetBoatFlags(), 0x13);
  EXPECT_EQ(loaded->GetPlayerName(), "PLAYER");
  EXPECT_EQ(loaded->GetStartDelay(), 60000);
  EXPECT_EQ(loaded->GetColour(), 5);
  EXPECT_EQ(loaded->GetFlagId(), 3);
  EXPECT_EQ(loaded->GetCountry(), 12);
  const CClassementGP& record = *loaded->GetRecord(1);
  EXPECT_EQ(record.GetNextRound(), 2);
  EXPECT_EQ(record.GetTable(0).GetCount(), 0);
  const CClassementSite& table = record.GetTable(1);
  ASSERT_EQ(table.GetCount(), 8);
  EXPECT_EQ(table.GetLaps(), 2);
  EXPECT_EQ(LineNames(table), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H"}));
  EXPECT_EQ(table.GetLine(0).GetPoints(), 10);
  EXPECT_EQ(table.GetLine(7).GetPlace(), 8);
  EXPECT_EQ(table.GetLine(3).GetText(), "");
  ASSERT_NE(loaded->GetGrandPrix(), nullptr);
  EXPECT_EQ(loaded->GetGrandPrix()->GetCurrentRound(), 2) << "the grand prix takes the current record";
}

TEST_F(ChampionshipFileTest, ValuesHoldingLineFeedsAndReturnsComeBackUnchanged) {
  AddBoats(2);
  championship->SetRaceList({"R\n\r\\Composite\\\r\n.qrn"});
  ASSERT_TRUE(championship->SetRounds(1));
  ASSERT_TRUE(championship->SetLaps(10));
  ASSERT_TRUE(championship->SetBoatCount(7));
  ASSERT_TRUE(championship->SetBoatFlags(0x0A0D));
  championship->SetColour(0x0D);
  championship->SetCountry(0x0A0A0A0A, 0x0D0D0D0D);
  championship->SetStartDelay(0x0A);
  PlayRound({"a\nb", "\r\n\r"});
  ASSERT_TRUE(championship->Save("crlf"));
  const std::vector<std::uint8_t> stored = FileBytes("crlf.sgf");
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == 0x0A) {
      EXPECT_TRUE(i > 0 && stored[i - 1] == 0x0D) << "a line feed at " << i << " stands alone";
    }
  }
  const NodRef<CChampionnat> loaded = Another();
  ASSERT_TRUE(loaded->Load("crlf"));
  EXPECT_EQ(loaded->Serialize(), championship->Serialize());
  EXPECT_EQ(loaded->GetRaceName(), "R\n\r\\Composite\\\r\n.qrn");
  EXPECT_EQ(LineNames(loaded->GetRecord(1)->GetTable(1)), (std::vector<std::string>{"a\nb", "\r\n\r"}));
  EXPECT_EQ(loaded->GetBoatFlags(), 0x0A0D);
  EXPECT_EQ(loaded->GetFlagId(), 0x0A0A0A0A);
  EXPECT_EQ(loaded->GetCountry(), 0x0D0D0D0D);
}

TEST_F(ChampionshipFileTest, SaveFilesTakeTheExtensionsOfTheirGameType) {
  const struct {
    std::int32_t type;
    const char* named;
    const char* automatic;
  } kCases[] = {
      {0, "x.sgm", "Last.agp"}, {1, "x.sgf", "Last.agp"},  {2, "x.scs", "Last.acs"}, {3, "x.stu", "Last.atu"},
      {4, "x.smi", "Last.ami"}, {5, "x.smu", "Last.amu"},  {6, "x.smu", "Last.amu"}, {7, "x.sut", "Last.aut"},
      {8, "x.sut", "Last.aut"}, {-1, "x.sut", "Last.aut"},
  };
  for (const auto& c : kCases) {
    championship->SetGameType(c.type);
    EXPECT_EQ(championship->SaveFileName("x"), c.named) << c.type;
    EXPECT_EQ(championship->AutoSaveFileName(), c.automatic) << c.type;
  }
}

TEST_F(ChampionshipFileTest, SaveNamesAreLettersDigitsSpacesUnderscoresAndDashesOnly) {
  const struct {
    std::string name;
    bool valid;
  } kCases[] = {
      {"My Save_2-b", true}, {std::string(63, 'a'), true},
      {"", false},           {"..\\x", false},
      {"a/b", false},        {"..", false},
      {"C:x", false},        {std::string(64, 'a'), false},
      {"tab\tname", false},  {"caf\xE9", false},
      {"line\n", false},
  };
  PlayGolden();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CChampionnat::IsValidSaveName(c.name), c.valid);
    EXPECT_EQ(championship->Save(c.name), c.valid);
    EXPECT_EQ(championship->SaveExists(c.name), c.valid);
    EXPECT_EQ(championship->Load(c.name), c.valid);
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, (std::vector<std::string>{"Save"})) << "nothing written outside the save folder";
}

TEST_F(ChampionshipFileTest, WithoutRaceRecordsNothingIsSavedAndAnExistingSaveIsKept) {
  EXPECT_FALSE(championship->Save("empty"));
  EXPECT_FALSE(championship->AutoSave());
  EXPECT_FALSE(std::filesystem::exists(SaveFolder()));
  PlayGolden();
  ASSERT_TRUE(championship->Save("kept"));
  const NodRef<CChampionnat> empty = Another();
  EXPECT_FALSE(empty->Save("kept"));
  EXPECT_EQ(FileBytes("kept.sgf"), kGolden);
}

TEST_F(ChampionshipFileTest, AMissingFileOrAWrongMagicLoadsNothing) {
  PlayGolden();
  const std::vector<std::uint8_t> before = championship->Serialize();
  EXPECT_FALSE(championship->Load("missing"));
  EXPECT_EQ(championship->Serialize(), before);
  std::vector<std::uint8_t> wrong = kGolden;
  wrong[0] = 0x12;
  ExpectRefused(wrong, "wrong magic");
}

TEST_F(ChampionshipFileTest, AFileCutAtAnyByteIsRefusedAndChangesNothing) {
  PlayGolden();
  championship->SetColour(9);
  for (std::size_t cut = 0; cut < kGolden.size(); ++cut) {
    ExpectRefused(std::vector<std::uint8_t>(kGolden.begin(), kGolden.begin() + static_cast<std::ptrdiff_t>(cut)),
                  "cut at " + std::to_string(cut));
  }
  EXPECT_EQ(championship->GetColour(), 9);
}

// Files built field by field: one race whose record holds `tables` tables, the last with `lines`
// lines, then the settings.
struct FileParts {
  std::int32_t races = 1;
  std::int32_t current = 1;
  std::int32_t nextRound = 2;
  std::int32_t lines = 1;
  std::int32_t pathLength = 3;
  std::int32_t nameLength = 6;
  std::int32_t laps = 1;
  std::int32_t boatCount = 1;
  std::int32_t startDelay = 0;
};

std::vector<std::uint8_t> BuildFile(const FileParts& parts) {
  std::vector<std::uint8_t> data;
  platform::ByteWriter out(data);
  out.U32(0x1111);
  out.S32(parts.races);
  for (std::int32_t i = 0; i < std::max(parts.races, 1); ++i) {
    out.S32(parts.pathLength);
    out.Zeros(parts.pathLength == 3 ? 3 : 0);
  }
  out.S32(parts.current);
  for (std::int32_t r = 0; r < parts.current; ++r) {
    out.S32(parts.nextRound);
    for (int i = 0; i < 4; ++i) out.S32(1);
    for (std::int32_t t = 0; t < parts.nextRound; ++t) {
      const std::int32_t lines = t == parts.nextRound - 1 ? parts.lines : 0;
      out.S32(lines);
      out.S32(1);
      for (std::int32_t l = 0; l < lines; ++l) {
        out.S32(1);
        out.U8('t');
        out.S32(1);
        out.U8('n');
        out.S32(l + 1);
        out.S32(0);
      }
    }
  }
  out.U8(1);
  out.U8(0);
  out.S32(parts.laps);
  out.S32(1);
  out.S32(1);
  out.S32(parts.boatCount);
  out.S32(parts.nameLength);
  out.Zeros(parts.nameLength == 6 ? 6 : 0);
  out.S32(parts.startDelay);
  for (int i = 0; i < 3; ++i) out.S32(0);
  return data;
}

TEST_F(ChampionshipFileTest, CountsAndLengthsBeyondTheirBoundsAreRefused) {
  PlayGolden();
  const struct {
    const char* what;
    FileParts parts;
    bool accepted;
  } kCases[] = {
      {"a well-formed file", {}, true},
      {"eight lines", {.lines = 8}, true},
      {"nine lines", {.lines = 9}, false},
      {"the eighth table after seven rounds", {.nextRound = 8}, true},
      {"a ninth table", {.nextRound = 9}, false},
      {"no table", {.nextRound = 0}, false},
      {"the second of two races", {.races = 2, .current = 2}, true},
      {"current race above the count", {.races = 1, .current = 2}, false},
      {"current race 0", {.current = 0}, false},
      {"no races", {.races = 0}, false},
      {"a path of 10^9 bytes", {.pathLength = 1000000000}, false},
      {"a negative path length", {.pathLength = -1}, false},
      {"a name of 64 bytes", {.nameLength = 64}, false},
  };
  for (const auto& c : kCases) {
    if (c.accepted) {
      const NodRef<CChampionnat> loaded = Another();
      EXPECT_TRUE(loaded->Deserialize(BuildFile(c.parts))) << c.what;
    } else {
      ExpectRefused(BuildFile(c.parts), c.what);
    }
  }
}

// Settings a race could not take: the reason is logged with the setting and its value.
TEST_F(ChampionshipFileTest, SettingsOutOfRangeAreRefused) {
  PlayGolden();
  const struct {
    const char* what;
    FileParts parts;
    const char* logged;  // null: accepted
  } kCases[] = {
      {"no computer boat", {.boatCount = 0}, nullptr},
      {"seven computer boats", {.boatCount = 7}, nullptr},
      {"eight computer boats", {.boatCount = 8}, "boat count 8 outside 0-7"},
      {"a million computer boats", {.boatCount = 1000000}, "boat count 1000000 outside 0-7"},
      {"a negative boat count", {.boatCount = -1}, "boat count -1 outside 0-7"},
      {"one lap", {.laps = 1}, nullptr},
      {"no lap", {.laps = 0}, "laps 0 outside"},
      {"negative laps", {.laps = -3}, "laps -3 outside"},
      {"a start at once", {.startDelay = 0}, nullptr},
      {"the longest start sequence", {.startDelay = 300000}, nullptr},
      {"a negative start delay", {.startDelay = -1}, "start delay -1 outside"},
  };
  for (const auto& c : kCases) {
    if (c.logged == nullptr) {
      const NodRef<CChampionnat> loaded = Another();
      EXPECT_TRUE(loaded->Deserialize(BuildFile(c.parts))) << c.what;
      continue;
    }
    const std::string logged = ExpectRefused(BuildFile(c.parts), c.what);
    EXPECT_NE(logged.find(c.logged), std::string::npos) << c.what << ": " << logged;
  }
}

// A file's championship is held as a load reads it: rounds to 1..7 in the settings and the
// current record, and a round recorded after it stays inside the record's tables.
TEST_F(ChampionshipFileTest, ALoadedChampionshipIsHeldToItsTables) {
  AddBoats(2);
  std::vector<std::uint8_t> file = BuildFile({.nextRound = 8});
  // Rounds 9 in the settings; the round not recorded yet.
  const std::size_t settings = file.size() - 2 - 16 - 4 - 6 - 16;
  file[settings] = 0;
  file[settings + 2 + 4] = 9;
  ASSERT_TRUE(championship->Deserialize(file));
  EXPECT_EQ(championship->GetRounds(), 7);
  EXPECT_EQ(championship->GetRecord(1)->GetRounds(), 7);
  EXPECT_FALSE(championship->IsResultRecorded());
  SailRound({"A", "B"});
  championship->RecordRace(*session);
  EXPECT_EQ(championship->GetRecord(1)->GetNextRound(), 8) << "the tables end at the eighth";
  EXPECT_TRUE(championship->IsFinished());
}

}  // namespace
}  // namespace rules_test
