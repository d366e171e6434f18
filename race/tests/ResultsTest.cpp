// The race's result tables: points by field size, the time text, lines copied and saved without
// their boats, and the session's table built from the referee: places with points, names and
// times from the start sequence, boats out of the race without a place, the ranking of boats still
// sailing when a race is ended, and results that become final although a boat has no rules cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/CPartie.h"
#include "race/results/CClassementSite.h"
#include "race/tests/RulesFixture.h"

namespace rules_test {
namespace {

// Each row holds one entry more than its field has boats, so the last entry asks for a place
// nobody can take. A field of two gives 1, 0 and then 0 for place 3. Nine boats score nothing at
// any place asked.
TEST(ResultsTableTest, PointsFollowTheNumberOfBoats) {
  const struct {
    int boats;
    std::vector<std::int32_t> points;  // places 1..boats, then one place beyond
  } kCases[] = {
      {8, {10, 6, 5, 4, 3, 2, 1, 0, 0}},   {7, {8, 5, 4, 3, 2, 1, 0, 0}}, {2, {1, 0, 0}}, {1, {0, 0}},
      {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.boats) + " boats");
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(CClassementSite::Points(c.boats, static_cast<int>(i) + 1), c.points[i]) << "place " << i + 1;
    }
  }
  // Places below 1 score nothing, even in the field size that pays most.
  EXPECT_EQ(CClassementSite::Points(8, 0), 0);
  EXPECT_EQ(CClassementSite::Points(8, -1), 0);
}

// Hundredths are cut, not rounded: 65432 ms is 1 minute, 5 seconds and 432 ms, shown as 43, and
// 59999 stays at 59"99. Minutes run on past 60 without hours. The largest 32-bit value leaves
// 47295 ms after 71582 minutes, so the arithmetic has to stay unsigned.
TEST(ResultsTableTest, TimesAreMinutesSecondsAndHundredthsOfWholeMilliseconds) {
  const struct {
    std::uint32_t ms;
    const char* text;
  } kCases[] = {
      {65432, "1'05\"43"}, {1290, "0'01\"29"},   {0, "0'00\"00"},        {59999, "0'59\"99"},
      {60000, "1'00\"00"}, {181230, "3'01\"23"}, {3600000, "60'00\"00"}, {4294967295u, "71582'47\"29"},
  };
  for (const auto& c : kCases) EXPECT_EQ(CClassementSite::TimeText(c.ms), c.text) << c.ms;
}

TEST(ResultsTableTest, ATableHoldsEightLinesAndCopiesAndSavesThemWithoutTheirBoats) {
  // Declared before the tables, so the boat outlives the line that points to it.
  CBateau boat;
  CClassementSite table;
  table.SetLaps(3);
  for (int i = 0; i < CClassementSite::kMaxLines; ++i) {
    CClassementBateau* line = table.AddLine();
    ASSERT_NE(line, nullptr);
    line->SetPlace(i + 1);
    line->SetPoints(CClassementSite::Points(8, i + 1));
    line->SetName("SAILOR" + std::to_string(i));
    line->SetText(CClassementSite::TimeText(60000u * static_cast<unsigned>(i)));
    // A single line gets a boat, so the search below has one right answer and both copies have a
    // link to drop.
    if (i == 2) line->SetBoat(&boat);
  }
  EXPECT_EQ(table.AddLine(), nullptr) << "a ninth line";
  EXPECT_EQ(table.FindBoat(&boat), &table.GetLine(2));
  // Seven lines hold no boat here; a search that merely compared pointers would return the first
  // of them.
  EXPECT_EQ(table.FindBoat(nullptr), nullptr) << "lines without a boat are no boat's";

  CClassementSite copy;
  copy.CopyFrom(table);
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  table.Write(out);
  CClassementSite read;
  platform::ByteReader in(bytes);
  read.Read(in);
  // Reading must use up exactly what was written, or whatever follows the table in a stream would
  // be read from the wrong place.
  EXPECT_TRUE(in.AtEnd());
  for (const CClassementSite* other : {&copy, &read}) {
    ASSERT_EQ(other->GetCount(), 8);
    EXPECT_EQ(other->GetLaps(), 3);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(other->GetLine(i).GetName(), table.GetLine(i).GetName());
      EXPECT_EQ(other->GetLine(i).GetText(), table.GetLine(i).GetText());
      EXPECT_EQ(other->GetLine(i).GetPlace(), i + 1);
      EXPECT_EQ(other->GetLine(i).GetPoints(), table.GetLine(i).GetPoints());
      EXPECT_EQ(other->GetLine(i).GetBoat(), nullptr);
    }
  }
  // The appended pointers lead to the table's own lines, not to copies, so they are good only
  // while the table lives.
  std::vector<const CClassementBateau*> lines;
  table.AppendLines(lines);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7], &table.GetLine(7));
}

TEST(ResultsTableTest, ALineKeepsTheSizesTheFilesAllow) {
  CClassementBateau line;
  line.SetName(std::string(80, 'n'));
  line.SetText(std::string(300, 't'));
  EXPECT_EQ(line.GetName().size(), CClassementBateau::kMaxName);
  EXPECT_EQ(line.GetText().size(), CClassementBateau::kMaxText);
}

// Counts and lengths a table refuses: nine lines, a text longer than 255 bytes, a name longer
// than 63, a negative length.
TEST(ResultsTableTest, ATableReadRefusesCountsAndLengthsBeyondItsFields) {
  // Builds the saved form by hand: the count and one more number, then for each line a length with
  // its text, a length with its name, and two numbers. All the bytes a positive length announces
  // are there, so a refusal comes from the limit and not from a short buffer. A negative length is
  // written as it is but followed by no bytes, since as a size it would turn huge.
  const auto table = [](std::int32_t count, std::int32_t textLength, std::int32_t nameLength) {
    std::vector<std::uint8_t> bytes;
    platform::ByteWriter out(bytes);
    out.S32(count);
    out.S32(2);
    for (std::int32_t i = 0; i < count; ++i) {
      out.S32(textLength);
      out.Zeros(static_cast<std::size_t>(std::max(textLength, 0)));
      out.S32(nameLength);
      out.Zeros(static_cast<std::size_t>(std::max(nameLength, 0)));
      out.S32(1);
      out.S32(0);
    }
    return bytes;
  };
  // Only the reader's own error counts as a refusal; another exception would leave the lambda and
  // fail the test.
  const auto reads = [](const std::vector<std::uint8_t>& bytes) {
    CClassementSite read;
    platform::ByteReader in(bytes);
    try {
      read.Read(in);
      return true;
    } catch (const platform::ByteReadError&) {
      return false;
    }
  };
  // The largest values allowed must pass, so that the refusals of 9, 256 and 64 below pin each
  // limit exactly.
  EXPECT_TRUE(reads(table(8, 255, 63)));
  EXPECT_FALSE(reads(table(9, 0, 0)));
  EXPECT_FALSE(reads(table(-1, 0, 0)));
  EXPECT_FALSE(reads(table(1, 256, 0)));
  EXPECT_FALSE(reads(table(1, 0, 64)));
  EXPECT_FALSE(reads(table(1, -5, 0)));
}

// The fixture's course sailed for one lap, and a race session whose table is built.
class SessionResultsTest : public RulesFixture {
 protected:
  // The base comes first because it installs the overlay and makes the rules that the course
  // needs. The text stored under this key is the one a capsized boat's line is expected to show.
  void SetUp() override {
    RulesFixture::SetUp();
    overlay.texts["COULE"] = "Chavire";
    MakeCourse(1);
    // A loaded race: its results are not final yet.
    ASSERT_EQ(session->Load(), 1);
    ASSERT_FALSE(session->IsResultReady());
  }
  // A boat named so, behind the line at x.
  CBateau* Sailor(const std::string& name, float x) {
    CBateau* boat = AddBoat(CVect3(x, 0.0f, -30.0f), 0.0f);
    boat->SetDisplayName(name.c_str());
    return boat;
  }
  // The signal, then every boat across the line to its z on the first leg.
  void StartAndSailTo(const std::vector<std::pair<CBateau*, float>>& boats) {
    // The signal is due after 1000 ms; 55 frames of 20 ms carry the clock past it, so no boat
    // crosses the line early.
    Run(1100);
    std::vector<Route> routes;
    // Each boat keeps its own x and sails straight up the course, so boats placed apart stay
    // apart. From z = -30 to 100 at 5 metres a frame takes 26 frames; boats that arrive sooner
    // wait there.
    for (const auto& [boat, z] : boats) routes.push_back({boat, {CVect3(PositionOf(boat).x, 0.0f, z)}, 5.0f});
    Sail(routes);
  }
  // Reads the lines as last built, in table order; the results must have been built before.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < session->GetResults().GetCount(); ++i)
      names.push_back(session->GetResults().GetLine(i).GetName());
    return names;
  }

  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
};

// Boats spread along the first leg, the farthest first.
class FieldSizeTest : public SessionResultsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FieldSizeTest, EndingARaceRanksEveryBoatWithThePointsOfItsFieldSize) {
  const int boats = GetParam();
  std::vector<std::pair<CBateau*, float>> field;
  for (int i = 0; i < boats; ++i) {
    // Eight boats stand from x = -70 to 70, inside the line's ends at -100 and 100, and stop
    // between z = 300 and 90, short of mark 1 at 500. All are on the same leg, so distance alone
    // decides.
    const float x = -70.0f + 20.0f * static_cast<float>(i);
    field.emplace_back(Sailor("SAILOR" + std::to_string(i), x), 300.0f - 30.0f * static_cast<float>(i));
  }
  StartAndSailTo(field);
  // Asking for the final results ends the race: boats still sailing get their places first, then
  // the lines are built.
  const CClassementSite& table = session->GetFinalResults();
  ASSERT_EQ(table.GetCount(), boats);
  for (int i = 0; i < boats; ++i) {
    const CClassementBateau& line = table.GetLine(i);
    EXPECT_EQ(line.GetPlace(), i + 1);
    EXPECT_EQ(line.GetName(), "SAILOR" + std::to_string(i)) << "the farthest along first";
    EXPECT_EQ(line.GetPoints(), CClassementSite::Points(boats, i + 1));
    EXPECT_EQ(line.GetBoat(), field[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(line.GetText(), "") << "ranked without a finish: no time";
  }
  EXPECT_TRUE(session->IsResultReady());
}

// A full table, the smallest field that scores (1 point for the winner), and a lone boat, which
// scores 0.
INSTANTIATE_TEST_SUITE_P(Boats, FieldSizeTest, ::testing::Values(8, 2, 1));

TEST_F(SessionResultsTest, AFinishersTimeRunsFromTheStartSequenceSoItHoldsTheStartDelay) {
  CBateau* boat = Sailor("FIRST", -40.0f);
  Run(1100);
  // Over the line, around mark 1 at (0, 500) from its +x side, then back outside the line end at x
  // = -100, so that the boat does not cross the line the wrong way. The last leg crosses it
  // towards +z, as at the start, and finishes the single lap.
  Sail({{boat,
         {{-40.0f, 0.0f, 20.0f},
          {50.0f, 0.0f, 460.0f},
          {50.0f, 0.0f, 560.0f},
          {-50.0f, 0.0f, 560.0f},
          {-50.0f, 0.0f, 460.0f},
          {-150.0f, 0.0f, 20.0f},
          {-150.0f, 0.0f, -30.0f},
          {-50.0f, 0.0f, -30.0f},
          {-50.0f, 0.0f, 30.0f}},
         6.0f}});
  Frame();
  const CISAFDataCache& cache = Cache(boat);
  ASSERT_TRUE(cache.IsFinishComplete());
  const std::uint32_t time = cache.GetFinishTime() - cache.GetSequenceStart();
  EXPECT_GE(time, cache.GetFinishTime() - cache.GetStartTime() + 1000u) << "the 1000 ms start delay is in";
  // Building is enough here: the boat has finished, so there is nobody left to rank.
  session->BuildResults();
  ASSERT_EQ(session->GetResults().GetCount(), 1);
  EXPECT_EQ(session->GetResults().GetLine(0).GetText(), CClassementSite::TimeText(time));
  EXPECT_EQ(session->GetResults().GetLine(0).GetPoints(), 0) << "a single boat";
  EXPECT_TRUE(session->IsResultReady());
}

TEST_F(SessionResultsTest, ACapsizedBoatThatDidNotFinishIsListedWithoutPlaceOrPoints) {
  CBateau* sailing = Sailor("SAILING", -40.0f);
  CBateau* capsized = Sailor("CAPSIZED", 40.0f);
  StartAndSailTo({{sailing, 100.0f}, {capsized, 300.0f}});
  // Capsized while 200 metres ahead, so distance alone would have put it first. The frame after it
  // lets the rules run with the new state.
  capsized->SetCapsized(true, true);
  Frame();
  const CClassementSite& table = session->GetFinalResults();
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.GetLine(0).GetName(), "SAILING") << "the capsized boat, though farther, is not ranked";
  EXPECT_EQ(table.GetLine(0).GetPlace(), 1);
  // One point is the winner's share in a field of two: the capsized boat still counts for the
  // field size. Counted alone, the winner would get 0.
  EXPECT_EQ(table.GetLine(0).GetPoints(), 1);
  const CClassementBateau& out = table.GetLine(1);
  EXPECT_EQ(out.GetName(), "CAPSIZED");
  EXPECT_EQ(out.GetPlace(), CClassementBateau::kNoPlace);
  EXPECT_EQ(out.GetPoints(), 0);
  EXPECT_EQ(out.GetText(), "Chavire");
  EXPECT_EQ(out.GetBoat(), nullptr);
  EXPECT_EQ(Cache(capsized).GetFinishingRank(), 0);
  EXPECT_TRUE(session->IsResultReady());
}

TEST_F(SessionResultsTest, WithoutTheLanguageTableTheCapsizedTextIsEmpty) {
  // The boat must still get its line when the text cannot be looked up; just the text is left
  // empty.
  simulation::Install<simulation::FrontEndLink>(nullptr);
  CBateau* capsized = Sailor("CAPSIZED", 40.0f);
  StartAndSailTo({{capsized, 100.0f}});
  capsized->SetCapsized(true, true);
  session->GetFinalResults();
  ASSERT_EQ(session->GetResults().GetCount(), 1);
  EXPECT_EQ(session->GetResults().GetLine(0).GetText(), "");
}

TEST_F(SessionResultsTest, ACapsizedFinisherKeepsItsPlace) {
  CBateau* boat = Sailor("FIRST", -40.0f);
  StartAndSailTo({{boat, 100.0f}});
  // The first call gives the boat its place while it still sails. Its state is then set to
  // finished by hand, which saves sailing the lap, and it capsizes only afterwards, so the rebuilt
  // line must keep both place and boat.
  session->GetFinalResults();
  ASSERT_EQ(Cache(boat).GetFinishingRank(), 1);
  Cache(boat).SetFinishState(CISAFDataCache::kFinished);
  boat->SetCapsized(true, true);
  const CClassementSite& table = session->BuildResults();
  ASSERT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table.GetLine(0).GetPlace(), 1);
  EXPECT_EQ(table.GetLine(0).GetBoat(), boat);
}

// Sailing boats ranked when the race ends: more legs first; on equal legs, farther from the
// previous mark first; once only.
TEST_F(SessionResultsTest, EndingARaceRanksSailingBoatsByLegsThenDistanceOnce) {
  // Added in the reverse of the expected order, so the order of the registry cannot pass for a
  // ranking.
  CBateau* nearer = Sailor("NEAR", -60.0f);
  CBateau* farther = Sailor("FAR", 0.0f);
  CBateau* rounded = Sailor("ROUNDED", 60.0f);
  StartAndSailTo({{nearer, 100.0f}, {farther, 400.0f}, {rounded, 460.0f}});
  // ROUNDED goes around mark 1 and stops about 54 metres from it, while FAR is 400 metres up its
  // leg. Legs therefore have to be compared before distance.
  Sail({{rounded, {{50.0f, 0.0f, 560.0f}, {-50.0f, 0.0f, 560.0f}, {-50.0f, 0.0f, 480.0f}}, 5.0f}});
  ASSERT_GT(Cache(rounded).GetLegsDone(), Cache(farther).GetLegsDone());
  ASSERT_EQ(Cache(farther).GetLegsDone(), Cache(nearer).GetLegsDone());
  session->GetFinalResults();
  EXPECT_EQ(Names(), (std::vector<std::string>{"ROUNDED", "FAR", "NEAR"}));
  // The second call must leave the course's place counter alone; if it gave places again, the
  // ranks would move on from 3.
  const std::int32_t nextPlace = course->Course().GetNextPlace();
  session->GetFinalResults();
  EXPECT_EQ(Names(), (std::vector<std::string>{"ROUNDED", "FAR", "NEAR"}));
  EXPECT_EQ(course->Course().GetNextPlace(), nextPlace) << "nobody is ranked twice";
  EXPECT_EQ(Cache(nearer).GetFinishingRank(), 3);
}

// A boat without a rules cache (a ghost) gets no line and cannot keep the results from being
// final; nor can a ninth boat, for whom no line is left.
TEST_F(SessionResultsTest, ABoatWithoutARulesCacheDoesNotHoldTheResultsBack) {
  CBateau* sailor = Sailor("SAILOR", 0.0f);
  // Made without the fixture's AddBoat, so it has no rules feed and no cache, yet registering it
  // makes the boat count 2. That is why the sailor scores 1, the winner's points for two boats,
  // and not the 0 of a lone boat.
  NodRef<CBateau> ghost = NodRef<CBateau>::Adopt(new CBateau());
  ghost->SetDisplayName("GHOST");
  ghost->RegisterBoat();
  StartAndSailTo({{sailor, 100.0f}});
  ASSERT_EQ(CBateau::GetBoatCount(), 2);
  session->GetFinalResults();
  EXPECT_EQ(Names(), (std::vector<std::string>{"SAILOR"}));
  EXPECT_EQ(session->GetResults().GetLine(0).GetPoints(), 1) << "points count every boat of the registry";
  EXPECT_TRUE(session->IsResultReady());
}

TEST_F(SessionResultsTest, NineBoatsFillTheEightLinesAndTheResultsAreFinal) {
  std::vector<std::pair<CBateau*, float>> field;
  for (int i = 0; i < 9; ++i) {
    const float x = -90.0f + 20.0f * static_cast<float>(i);
    // S0 stops at z = 400 and S8 at 240, so the boat left without a line is the last in the
    // ranking.
    field.emplace_back(Sailor("S" + std::to_string(i), x), 400.0f - 20.0f * static_cast<float>(i));
  }
  StartAndSailTo(field);
  session->GetFinalResults();
  EXPECT_EQ(Names(), (std::vector<std::string>{"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7"}));
  EXPECT_EQ(session->GetResults().GetLine(0).GetPoints(), 0) << "more than eight boats score nothing";
  EXPECT_TRUE(session->IsResultReady());
}

TEST_F(SessionResultsTest, TheSessionKeepsItsLapsInItsTable) {
  // The session has its own lap count, 2 here, although the fixture's course is set to one lap.
  EXPECT_EQ(session->GetLaps(), 2);
  session->SetLaps(4);
  EXPECT_EQ(session->GetResults().GetLaps(), 4);
  session->BuildResults();
  EXPECT_EQ(session->GetResults().GetLaps(), 4) << "building the lines keeps the laps";
}

}  // namespace
}  // namespace rules_test
