// The championship: settings and the race list, the session set up for each round, rounds
// recorded once into the race's record and the next race, the end of the championship and its
// restart, and the standings over several races.
#include "race/championship/CChampionnat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/tests/ChampionshipFixture.h"

namespace rules_test {
namespace {

// The file name without its extension is what the session later reports as the site name: the
// first path gives "A".
const std::vector<std::string> kTwoRaces{"BaseA\\Composite\\A.qrn", "BaseB\\Composite\\B.qrn"};
// The first two entries are those of kTwoRaces, so changing from one list to the other only adds a
// race at the end.
const std::vector<std::string> kThreeRaces{kTwoRaces[0], kTwoRaces[1], "BaseC\\Composite\\C.qrn"};

class CChampionnatTest : public ChampionshipFixture {
 protected:
  void SetUp() override {
    ChampionshipFixture::SetUp();
    AddBoats(3);
  }
  // Two races of three rounds, two laps, three boats, flags 0x21, game type 0.
  void TwoRacesOfThreeRounds() {
    championship->SetGameType(0);
    championship->SetRaceList(kTwoRaces);
    // A failing ASSERT inside this helper leaves only the helper; the calling test carries on.
    ASSERT_TRUE(championship->SetRounds(3));
    ASSERT_TRUE(championship->SetLaps(2));
    // Counts the computer's boats only; the player's boat makes the third.
    ASSERT_TRUE(championship->SetBoatCount(2));
    ASSERT_TRUE(championship->SetBoatFlags(0x21));
  }
};

TEST_F(CChampionnatTest, ANewChampionshipHasTheDefaultSettingsAndNothingToSail) {
  EXPECT_EQ(championship->GetRaceCount(), 0);
  EXPECT_EQ(championship->GetCurrentRace(), 1);
  EXPECT_EQ(championship->GetRound(), 0);
  EXPECT_EQ(championship->GetRaceName(), "");
  // With no round set up there is nothing to record, so the flag starts true; SetupRace clears it.
  EXPECT_TRUE(championship->IsResultRecorded());
  EXPECT_FALSE(championship->IsFinished());
  EXPECT_EQ(championship->GetBoatFlags(), 0x13);
  EXPECT_EQ(championship->GetStartDelay(), 180000);
  EXPECT_EQ(championship->GetPlayerName(), "PLAYER");
  EXPECT_EQ(championship->GetGameType(), 1);
  EXPECT_EQ(championship->GetFlagId(), -1);
  EXPECT_EQ(championship->GetCountry(), 6);
  EXPECT_EQ(championship->GetGrandPrix(), nullptr);
  // The return value and the setting are separate matters: false here does not mean that the value
  // was rejected.
  EXPECT_FALSE(championship->SetLaps(4)) << "no grand prix yet";
  EXPECT_EQ(championship->GetLaps(), 4) << "the setting is kept all the same";
  EXPECT_FALSE(championship->SetupRace(*session));
  std::vector<CClassementGeneralBateau> standings;
  // An empty race list makes this fail, whereas a list with nothing sailed succeeds with empty
  // standings, as the restart test below shows.
  EXPECT_FALSE(championship->BuildStandings(standings));
}

TEST_F(CChampionnatTest, SetupRaceHandsTheSessionTheRoundsSettings) {
  TwoRacesOfThreeRounds();
  championship->SetColour(3);
  championship->SetCountry(2, 9);
  ASSERT_TRUE(championship->SetupRace(*session));
  EXPECT_EQ(session->GetCompositePath(), kTwoRaces[0]);
  EXPECT_EQ(session->GetSiteName(), "A");
  EXPECT_EQ(session->GetLaps(), 2);
  EXPECT_EQ(session->GetComputerBoatCount(), 2);
  EXPECT_EQ(session->GetRaceFlags(), 0x21);
  EXPECT_EQ(session->GetPlayerName(), "PLAYER");
  EXPECT_EQ(session->GetGameType(), 0);
  EXPECT_EQ(session->GetColour(), 3);
  EXPECT_EQ(session->GetFlagId(), 2);
  EXPECT_EQ(session->GetCountry(), 9);
  // The set-up opens the round for recording: the same flag is true in a new championship.
  EXPECT_FALSE(championship->IsResultRecorded());
  ASSERT_NE(championship->GetGrandPrix(), nullptr);
  EXPECT_EQ(championship->GetGrandPrix()->GetCurrentRound(), 1);
  EXPECT_EQ(championship->GetGrandPrix()->GetRounds(), 3);
  EXPECT_EQ(championship->GetGrandPrix()->GetPath(), kTwoRaces[0]);
  EXPECT_FALSE(championship->GetGrandPrix()->IsFinished());
}

TEST_F(CChampionnatTest, RoundsAreRecordedOnceIntoTheirTablesAndTheChampionshipEndsAfterTheLastRace) {
  TwoRacesOfThreeRounds();
  // Each boat wins once, so every round has a different order and a table filled from the wrong
  // round would show.
  const std::vector<std::vector<std::string>> rounds{{"A", "B", "C"}, {"B", "C", "A"}, {"C", "A", "B"}};
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    PlayRound(rounds[r]);
    // Only the first two rounds leave race 1 current: r = 0 leads to round 2 and r = 1 to round 3.
    // The third moves on to race 2, which is checked after the loop.
    if (r < 2) {
      EXPECT_EQ(championship->GetCurrentRace(), 1);
      EXPECT_EQ(championship->GetRound(), static_cast<std::int32_t>(r) + 2);
    }
  }
  EXPECT_EQ(championship->GetCurrentRace(), 2);
  EXPECT_EQ(championship->GetRound(), 1) << "the next race starts at round 1";
  EXPECT_EQ(championship->GetRaceName(), kTwoRaces[1]);
  const CClassementGP& record = *championship->GetRecord(1);
  // One past the three rounds sailed.
  EXPECT_EQ(record.GetNextRound(), 4);
  EXPECT_EQ(record.GetTable(0).GetCount(), 0) << "table 0 stays empty";
  for (int t = 1; t <= 3; ++t) {
    // Tables are numbered by round from 1 while the vector counts from 0, hence t - 1.
    EXPECT_EQ(LineNames(record.GetTable(t)), rounds[static_cast<std::size_t>(t - 1)]) << "table " << t;
    EXPECT_EQ(record.GetTable(t).GetLine(0).GetPoints(), 3);
    EXPECT_EQ(record.GetTable(t).GetLaps(), 2);
  }
  EXPECT_EQ(record.GetTable(4).GetCount(), 0);
  const CClassementGP& next = *championship->GetRecord(2);
  EXPECT_EQ(next.GetRounds(), 3);
  EXPECT_EQ(next.GetLaps(), 2);
  EXPECT_EQ(next.GetBoatFlags(), 0x21);

  // The same three rounds for race 2, the last in the list; the current race then stays at 2 and
  // does not run past the end.
  for (const auto& ranking : rounds) PlayRound(ranking);
  EXPECT_TRUE(championship->IsFinished());
  EXPECT_EQ(championship->GetCurrentRace(), 2);
  EXPECT_FALSE(championship->SetupRace(*session)) << "a finished championship sets nothing up";

  // Comparing the whole serialised state catches a change in any saved field, not just in the
  // tables.
  const std::vector<std::uint8_t> before = championship->Serialize();
  // The set-up above was refused, so no round is open and neither of the two recordings below may
  // count.
  SailRound({"C", "B", "A"});
  championship->RecordRace(*session);
  championship->RecordRace(*session);
  EXPECT_EQ(championship->Serialize(), before) << "recording again without a set-up changes nothing";
}

TEST_F(CChampionnatTest, EveryRecordedRoundIsSavedAutomatically) {
  TwoRacesOfThreeRounds();
  PlayRound({"A", "B", "C"});
  const NodRef<CChampionnat> last = Another();
  // The second championship starts with game type 1, so it is given the first one's type before
  // loading.
  last->SetGameType(0);
  ASSERT_TRUE(last->LoadLast());
  EXPECT_EQ(last->Serialize(), championship->Serialize());
  EXPECT_FALSE(FileBytes("Last.agp").empty());
}

// Three races of three rounds sailed to the end by A, B and C; then the championship is started
// again and sailed by D, E and F.
TEST_F(CChampionnatTest, ClearingFinishedStartsACleanChampionshipFromTheFirstRaceAndRound) {
  championship->SetRaceList(kThreeRaces);
  ASSERT_TRUE(championship->SetRounds(3));
  // Three races of three rounds make nine, just enough to finish.
  for (int r = 0; r < 9; ++r) PlayRound({"A", "B", "C"});
  ASSERT_TRUE(championship->IsFinished());
  // Clearing the flag does more than reopen the championship: the race and round go back to 1 and
  // the old results leave the standings.
  championship->SetFinished(false);
  EXPECT_FALSE(championship->IsFinished());
  EXPECT_EQ(championship->GetCurrentRace(), 1);
  EXPECT_EQ(championship->GetRound(), 1);
  EXPECT_EQ(championship->GetRaceName(), kTwoRaces[0]);
  std::vector<CClassementGeneralBateau> standings;
  ASSERT_TRUE(championship->BuildStandings(standings));
  EXPECT_TRUE(standings.empty()) << "nothing sailed yet";

  for (int race = 1; race <= 3; ++race) {
    SCOPED_TRACE("race " + std::to_string(race));
    int rounds = 0;
    // The bound on rounds ends the loop if the race never advances, so that the test fails on the
    // count below instead of hanging.
    while (championship->GetCurrentRace() == race && !championship->IsFinished() && rounds < 8) {
      EXPECT_EQ(championship->GetRound(), rounds + 1);
      PlayRound({"D", "E", "F"});
      ++rounds;
    }
    EXPECT_EQ(rounds, 3);
  }
  EXPECT_TRUE(championship->IsFinished());
  standings.clear();
  ASSERT_TRUE(championship->BuildStandings(standings));
  // Three lines and not six: A, B and C from the first run must not reappear.
  ASSERT_EQ(standings.size(), 3u);
  const char* kNames[] = {"D", "E", "F"};
  // Three boats score 3, 1 and 0 a round, so nine rounds in the same order give 9 * 3 = 27, 9 * 1
  // = 9 and 0.
  const std::int32_t kPoints[] = {27, 9, 0};
  for (std::size_t i = 0; i < standings.size(); ++i) {
    EXPECT_EQ(standings[i].name, kNames[i]);
    EXPECT_EQ(standings[i].points, kPoints[i]) << kNames[i];
    EXPECT_EQ(standings[i].races, 9) << kNames[i];
  }
}

TEST_F(CChampionnatTest, ARoundsSettingAboveSevenIsHeldAtSevenAndEveryRoundStaysInsideTheTables) {
  championship->SetRaceList(kTwoRaces);
  // A setting out of range is adjusted and still reported as accepted: 8 becomes 7, and 0 becomes
  // 1 further down.
  EXPECT_TRUE(championship->SetRounds(8));
  EXPECT_EQ(championship->GetRounds(), 7);
  EXPECT_EQ(championship->GetRecord(1)->GetRounds(), 7);
  EXPECT_TRUE(championship->SetRounds(0));
  EXPECT_EQ(championship->GetRounds(), 1);
  // Held at 7 as well, so exactly seven rounds complete race 1 and the eighth table is never
  // needed.
  ASSERT_TRUE(championship->SetRounds(99));
  // The winner's name carries the round number, so "A7" in table 7 proves that the last round went
  // there and did not overwrite another.
  for (int r = 1; r <= 7; ++r) PlayRound({"A" + std::to_string(r), "B", "C"});
  const CClassementGP& record = *championship->GetRecord(1);
  EXPECT_EQ(record.GetNextRound(), 8);
  EXPECT_EQ(LineNames(record.GetTable(7)), (std::vector<std::string>{"A7", "B", "C"}));
  EXPECT_EQ(championship->GetCurrentRace(), 2);
}

TEST_F(CChampionnatTest, ARaceListGrowsKeepingTheRecordsAndHoldsTheCurrentRaceWithinIt) {
  TwoRacesOfThreeRounds();
  PlayRound({"A", "B", "C"});
  // Changed after a round has been sailed, so that the record added for race 3 can be told apart
  // by its 5 laps from the 2 set at first.
  ASSERT_TRUE(championship->SetLaps(5));
  championship->SetRaceList(kThreeRaces);
  ASSERT_EQ(championship->GetRaceCount(), 3);
  EXPECT_EQ(LineNames(championship->GetRecord(1)->GetTable(1)), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(championship->GetRecord(3)->GetLaps(), 5) << "a new race takes the settings";
  EXPECT_EQ(championship->GetRecord(3)->GetNextRound(), 1);
  EXPECT_EQ(championship->GetGrandPrix()->GetCurrentRound(), 1) << "a new, empty grand prix";

  // Race 1 already has one of its three rounds, so two more finish it and three finish race 2:
  // five rounds lead to race 3.
  for (int r = 0; r < 5; ++r) PlayRound({"A", "B", "C"});
  ASSERT_EQ(championship->GetCurrentRace(), 3);
  // The list shrinks below the current race, 3, which must be pulled back to the only one left.
  championship->SetRaceList({kTwoRaces[0]});
  EXPECT_EQ(championship->GetCurrentRace(), 1);
  EXPECT_EQ(championship->GetRaceName(), kTwoRaces[0]);
}

// Two races of one round; the second without C and with D.
TEST_F(CChampionnatTest, StandingsSumEverySailorsRoundsOverTheRacesSailed) {
  championship->SetRaceList(kTwoRaces);
  ASSERT_TRUE(championship->SetRounds(1));
  PlayRound({"A", "B", "C"});
  std::vector<CClassementGeneralBateau> standings;
  ASSERT_TRUE(championship->BuildStandings(standings));
  ASSERT_EQ(standings.size(), 3u) << "race 1 only, the current race 2 has no round yet";
  PlayRound({"B", "A", "D"});
  standings.clear();
  ASSERT_TRUE(championship->BuildStandings(standings));
  struct Expected {
    const char* name;
    std::int32_t points;
    std::int32_t races;
  };
  // A has 3 + 1 and B 1 + 3, a tie at 4 in which A stands first although B won the later race. C
  // and D each sailed one round, came last and scored 0, but still get a line.
  const Expected kExpected[] = {{"A", 4, 2}, {"B", 4, 2}, {"C", 0, 1}, {"D", 0, 1}};
  ASSERT_EQ(standings.size(), std::size(kExpected));
  for (std::size_t i = 0; i < standings.size(); ++i) {
    EXPECT_EQ(standings[i].name, kExpected[i].name);
    EXPECT_EQ(standings[i].points, kExpected[i].points) << kExpected[i].name;
    EXPECT_EQ(standings[i].races, kExpected[i].races) << kExpected[i].name;
    EXPECT_EQ(standings[i].flagId, -1);
  }
}

TEST_F(CChampionnatTest, StandingsMergeIntoTheListGivenAndSortByFallingPoints) {
  championship->SetRaceList({kTwoRaces[0]});
  ASSERT_TRUE(championship->SetRounds(2));
  PlayRound({"A", "B", "C"});
  PlayRound({"C", "B", "A"});
  // The list is filled beforehand: B must be added to by name, and Z, who never sailed here, must
  // stay.
  std::vector<CClassementGeneralBateau> standings{{.name = "B", .points = 10, .races = 1},
                                                  {.name = "Z", .points = 1, .races = 1}};
  ASSERT_TRUE(championship->BuildStandings(standings));
  ASSERT_EQ(standings.size(), 4u);
  EXPECT_EQ(standings[0].name, "B");
  // B came second twice: 10 + 1 + 1 = 12 points, and 1 + 2 = 3 races.
  EXPECT_EQ(standings[0].points, 12);
  EXPECT_EQ(standings[0].races, 3);
  // A and C both end with 3 points, so only the falling order is checked and not who stands where.
  for (std::size_t i = 1; i < standings.size(); ++i) EXPECT_GE(standings[i - 1].points, standings[i].points);
}

TEST(GrandPrixTest, TheGrandPrixEndsOnceItsRoundPassesTheRounds) {
  CClassementGP record;
  record.SetRounds(2);
  record.SetLaps(3);
  CGrandPrix grandPrix;
  EXPECT_TRUE(grandPrix.IsFinished()) << "nothing to sail before Init";
  grandPrix.Init(record);
  EXPECT_FALSE(grandPrix.IsFinished());
  EXPECT_EQ(grandPrix.GetCurrentRound(), 1);
  // The round goes from 1 to 2, which is still within the two rounds; the next call makes it 3 and
  // ends the grand prix.
  grandPrix.NextRound();
  EXPECT_FALSE(grandPrix.IsFinished());
  grandPrix.NextRound();
  EXPECT_TRUE(grandPrix.IsFinished());
  EXPECT_EQ(grandPrix.GetCurrentRound(), 3);
}

}  // namespace
}  // namespace rules_test
