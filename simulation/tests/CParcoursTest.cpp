// The course: validation from the two lines' ends as elements join and leave, the marks' order and
// sectors (also with numbers above the element count), the laps the element numbered 1 carries,
// the start clock and its final minute in unsigned time, the current course and the registry, and
// the element's file.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/CourseOnFrame.h"

namespace {

using behaviour_test::ChunkBuilder;
using framework::CVect3;
using test_support::CourseOnFrame;

// The tests share one process-wide game clock and one current course, so each test has to leave
// both as it found them.
class CParcoursTest : public simulation_test::SimulationFixture {
 protected:
  // The clock goes back to 0 before the base fixture tears down. A test that moved it would
  // otherwise hand its time on to the next one.
  void TearDown() override {
    framework::TheGameClock().GameTime = 0;
    SimulationFixture::TearDown();
  }
};

// AddLineEnd without flags makes one element an end of both the start and the finish line, so two
// elements supply all four ends a valid course needs.
TEST_F(CParcoursTest, BothEndsOfBothLinesMakeItValidAndLosingOneEndInvalidatesItAtOnce) {
  CourseOnFrame c;
  c.AddLineEnd(CVect3(-50.0f, 0.0f, 0.0f), 0);
  EXPECT_FALSE(c.Course().IsValid());
  CGMRepere* second = c.AddLineEnd(CVect3(50.0f, 0.0f, 0.0f), 1);
  ASSERT_TRUE(c.Course().IsValid());
  EXPECT_EQ(c.Course().GetStartEnd(1)->GetPosition().x, 50.0f) << "the end took its frame's world position";
  EXPECT_EQ(c.Course().GetFinishEnd(0), c.Course().GetStartEnd(0)) << "one element ends both lines";

  // Removing this one element takes end 1 from both lines. The course must notice during the
  // removal, without a separate validation call.
  c.Remove(second);
  EXPECT_FALSE(c.Course().IsValid());
  EXPECT_EQ(c.Course().GetStartEnd(1), nullptr);
  EXPECT_EQ(c.Course().GetElementCount(), 1);
}

TEST_F(CParcoursTest, AnElementWhoseFrameLeavesAndRejoinsTheSceneLeavesAndRejoinsItsCourse) {
  CourseOnFrame c;
  c.AddLineEnd(CVect3(-50.0f, 0.0f, 0.0f), 0);
  CGMRepere* frame = c.AddLineEnd(CVect3(50.0f, 0.0f, 0.0f), 1);
  CObjQRN* element = frame->GetAttachedObject();
  // The message carries the frame's address as a CNod. The static_cast has to come first: a base
  // part may lie at another address than the whole object, and reinterpret_cast alone would not
  // adjust for it.
  const auto ownFrame = reinterpret_cast<std::intptr_t>(static_cast<CNod*>(frame));
  // The course's address serves as a node that is not the element's frame. The element must
  // compare the address with its own frame and stay in the course.
  SendMsg(element, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(&c.Course()), 0);
  EXPECT_TRUE(c.Course().IsValid()) << "another frame's leave";
  SendMsg(element, EMSG_GROUP_LEAVE, ownFrame, 0);
  EXPECT_FALSE(c.Course().IsValid());
  SendMsg(element, EMSG_GROUP_JOIN, ownFrame, 0);
  EXPECT_TRUE(c.Course().IsValid());
  EXPECT_EQ(c.Course().GetElementCount(), 2);
}

TEST_F(CParcoursTest, AnEndPresentTwiceMakesTheCourseInvalidAndAnotherIndexIsIgnored) {
  CourseOnFrame c;
  c.AddLineEnd(CVect3(-50.0f, 0.0f, 0.0f), 0);
  c.AddLineEnd(CVect3(50.0f, 0.0f, 0.0f), 1);
  c.AddLineEnd(CVect3(0.0f, 0.0f, 9.0f), 5);
  ASSERT_TRUE(c.Course().IsValid()) << "index 5 is neither end";
  // The flags true, false make this a start end only. Start end 0 is now present twice, while the
  // finish line keeps exactly one of each end, which is why FindFinishMarks still succeeds below.
  c.AddLineEnd(CVect3(-60.0f, 0.0f, 0.0f), 0, true, false);
  EXPECT_FALSE(c.Course().IsValid());
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  EXPECT_FALSE(c.Course().FindStartMarks(&end0, &end1));
  EXPECT_NE(end0, nullptr) << "the scan stopped at the second start end 0";
  EXPECT_TRUE(c.Course().FindFinishMarks(&end0, &end1)) << "the finish line is still whole";
}

// The line end is an element but not a mark, so four elements give a mark count of 3. Asking past
// either end of the order gives null: these lookups do not wrap round from the last mark to the
// first.
TEST_F(CParcoursTest, MarksFollowTheirNumbersAndTheMarkCountCountsOnlyMarks) {
  CourseOnFrame c;
  c.AddLineEnd(CVect3(-50.0f, 0.0f, 0.0f), 0);
  c.AddMark(CVect3(0.0f, 0.0f, 500.0f), 1);
  c.AddMark(CVect3(0.0f, 0.0f, 900.0f), 2);
  c.AddMark(CVect3(0.0f, 0.0f, -100.0f), 3);
  CParcours& course = c.Course();
  EXPECT_EQ(course.GetMarkCount(), 3);
  EXPECT_EQ(course.GetNextMark(1)->GetNumber(), 2);
  EXPECT_EQ(course.GetNextMark(3), nullptr);
  EXPECT_EQ(course.GetPreviousMark(3)->GetNumber(), 2);
  EXPECT_EQ(course.GetPreviousMark(1), nullptr);
  EXPECT_EQ(course.GetMark(2)->GetPosition().z, 900.0f);
  EXPECT_EQ(course.GetMark(7), nullptr);
}

TEST_F(CParcoursTest, TheElementNumberedOneGivesTheCourseItsLaps) {
  CourseOnFrame c;
  // The mark numbered 2 comes first and carries 9 laps, so a course that took its laps from
  // whichever element joined would show 9 here instead of 0.
  c.AddMark(CVect3(0.0f, 0.0f, 100.0f), 2, 9);
  EXPECT_EQ(c.Course().GetLaps(), 0) << "only the element numbered 1 carries the laps";
  c.AddMark(CVect3(0.0f, 0.0f, 500.0f), 1, 3);
  EXPECT_EQ(c.Course().GetLaps(), 3);
}

// Sectors around a mark M at the origin whose next point lies on +x and previous point on +z:
// the bisector points to (-1, 0, -1), so the inner side faces the two legs.
struct SectorCase {
  const char* name;
  CVect3 position;
  // 2 is the inner side. The outer side is split by the bisector b: for a position p relative to
  // the mark, b.x * p.z - b.z * p.x is -15 for (-10, 0, 5), giving 1, and 15 for (5, 0, -10),
  // giving 0. A position on the bisector itself gives 1.
  int sector;
};

class MarkSectorTest : public CParcoursTest, public ::testing::WithParamInterface<SectorCase> {};

// With base 10 the marks are numbered 10, 20 and 30 among seven elements. A search that stopped at
// the element count would miss them, so both numberings must give the same sector.
TEST_P(MarkSectorTest, TheFirstMarkTakesTheLastAsItsPreviousPointWhateverTheirNumbers) {
  const SectorCase s = GetParam();
  for (const int base : {1, 10}) {
    SCOPED_TRACE(base);
    CourseOnFrame c;
    // Marks 1, 2, 3, or 10, 20, 30 in a course of seven elements with both lines.
    c.AddMark(CVect3(0.0f, 0.0f, 0.0f), base);
    c.AddMark(CVect3(100.0f, 0.0f, 0.0f), 2 * base);
    c.AddMark(CVect3(0.0f, 0.0f, 100.0f), 3 * base);
    if (base == 10) {
      // Each end gets an element of its own here, start only or finish only: three marks and four
      // ends make the seven elements.
      c.AddLineEnd(CVect3(-500.0f, 0.0f, -500.0f), 0, true, false);
      c.AddLineEnd(CVect3(-400.0f, 0.0f, -500.0f), 1, true, false);
      c.AddLineEnd(CVect3(-500.0f, 0.0f, -600.0f), 0, false, true);
      c.AddLineEnd(CVect3(-400.0f, 0.0f, -600.0f), 1, false, true);
      ASSERT_EQ(c.Course().GetElementCount(), 7);
    }
    int sector = -1;
    // The last argument, false, leaves the start line out, so the previous point of the first mark
    // is the last mark, at (0, 0, 100).
    ASSERT_TRUE(c.Course().GetMarkSector(base, &s.position, &sector, false));
    EXPECT_EQ(sector, s.sector);
  }
}

// The sign of the dot product with (-1, 0, -1) tells inner from outer: (10, 0, 10) gives -20 and
// is inner, while (-10, 0, 5) and (5, 0, -10) both give 5 and are outer. The names become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sectors, MarkSectorTest,
                         ::testing::Values(SectorCase{"Inner", CVect3(10.0f, 0.0f, 10.0f), 2},
                                           SectorCase{"OuterOnTheBisector", CVect3(-10.0f, 0.0f, -10.0f), 1},
                                           SectorCase{"OuterTowardsThePrevious", CVect3(-10.0f, 0.0f, 5.0f), 1},
                                           SectorCase{"OuterTowardsTheNext", CVect3(5.0f, 0.0f, -10.0f), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The directions to the two neighbours are opposite and add up to zero, so they give no bisector.
// The outer split follows the side of the bisector, not a particular neighbour: here +z leads to
// the next mark and still gives 1, whereas in the cases above +z leads to the previous one.
TEST_F(CParcoursTest, AMarkHalfwayBetweenItsNeighboursUsesThePerpendicularOfItsIncomingLeg) {
  CourseOnFrame c;
  c.AddMark(CVect3(0.0f, 0.0f, -100.0f), 1);
  c.AddMark(CVect3(0.0f, 0.0f, 0.0f), 2);
  c.AddMark(CVect3(0.0f, 0.0f, 100.0f), 3);
  // Incoming leg along +z: the bisector is (-1, 0, 0).
  const std::vector<std::pair<CVect3, int>> cases{
      {CVect3(5.0f, 0.0f, 0.0f), 2}, {CVect3(-5.0f, 0.0f, 3.0f), 1}, {CVect3(-5.0f, 0.0f, -3.0f), 0}};
  for (const auto& [position, expected] : cases) {
    int sector = -1;
    ASSERT_TRUE(c.Course().GetMarkSector(2, &position, &sector, false));
    EXPECT_EQ(sector, expected) << position.x << "," << position.z;
  }
}

TEST_F(CParcoursTest, AMarkSectorNeedsItsMarkANeighbourAndADirection) {
  CourseOnFrame c;
  const CVect3 somewhere(1.0f, 0.0f, 1.0f);
  int sector = -1;
  EXPECT_FALSE(c.Course().GetMarkSector(0, &somewhere, &sector, false));
  c.AddMark(CVect3(0.0f, 0.0f, 0.0f), 1);
  EXPECT_FALSE(c.Course().GetMarkSector(2, &somewhere, &sector, false)) << "no mark 2";
  // With true the first mark takes the start line as its previous point, so the call fails until a
  // start end exists.
  EXPECT_FALSE(c.Course().GetMarkSector(1, &somewhere, &sector, true)) << "no start end";
  // A single mark is its own neighbour on both sides: no direction.
  EXPECT_FALSE(c.Course().GetMarkSector(1, &somewhere, &sector, false));
  c.AddLineEnd(CVect3(0.0f, 0.0f, -100.0f), 0);
  c.AddLineEnd(CVect3(20.0f, 0.0f, -100.0f), 1);
  c.AddMark(CVect3(0.0f, 0.0f, 100.0f), 2);
  // From the start line's end 0 the mark lies halfway to mark 2: the bisector is (-1, 0, 0).
  EXPECT_TRUE(c.Course().GetMarkSector(1, &somewhere, &sector, true));
  // The position (1, 0, 1) has a dot product of -1 with the bisector, which puts it on the inner
  // side.
  EXPECT_EQ(sector, 2);
}

// With a delay of 180000 ms the final minute runs from just after 120000 up to and including
// 180000 ms after the sequence began.
TEST_F(CParcoursTest, TheFinalMinuteIsCountedInUnsignedTime) {
  CParcours course;
  course.SetStartDelay(30000);
  EXPECT_TRUE(course.IsInFinalMinute()) << "a short delay is a final minute all along";
  course.SetStartDelay(180000);
  EXPECT_FALSE(course.IsInFinalMinute()) << "the sequence has not begun";

  struct Moment {
    // Kept in 64 bits so that adding it to the later beginning cannot overflow before the sum is
    // cut down to the clock's 32 bits.
    std::int64_t after;
    bool final;
  };
  // Begun at the given times, one of them just below the signed 32-bit limit.
  for (const std::int64_t begun : {std::int64_t{5000}, std::int64_t{2147400000}}) {
    SCOPED_TRACE(begun);
    // This clears the noted beginning of the sequence, so that CheckStart takes the new clock
    // time. Without it the second round would still count from the first.
    course.SetStarted(false);
    framework::TheGameClock().GameTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(begun));
    course.CheckStart();
    ASSERT_EQ(course.GetStartSequenceTime(), framework::TheGameClock().GameTime);
    for (const Moment m : {Moment{100000, false}, Moment{120000, false}, Moment{120001, true}, Moment{180000, true},
                           Moment{180001, false}}) {
      // 2147400000 + 100000 is 2147500000, above the signed limit of 2147483647, so the clock
      // turns negative. Only an unsigned difference still yields the 100000 ms that have passed.
      framework::TheGameClock().GameTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(begun + m.after));
      EXPECT_EQ(course.IsInFinalMinute(), m.final) << m.after;
    }
  }
}

TEST_F(CParcoursTest, TheRaceStartsWhenTheSessionsRaceTimeReachesTheDelay) {
  CParcours course;
  course.SetStartDelay(10000);
  // A place other than 1 shows that the start itself sets the next place back to 1.
  course.SetNextPlace(4);
  course.CheckStart();
  EXPECT_FALSE(course.IsStarted()) << "without a session";
  simulation_test::RaceDouble race;
  simulation_test::ScopedLink<simulation::RaceLink> link(&race);
  race.session = simulation::RaceLink::SessionState{1, 9999.0f, false};
  course.CheckStart();
  EXPECT_FALSE(course.IsStarted());
  // Equal to the delay is enough: 9999 ms did not start the race, 10000 ms does.
  race.session->elapsedRaceTime = 10000.0f;
  course.CheckStart();
  EXPECT_TRUE(course.IsStarted());
  EXPECT_EQ(course.GetNextPlace(), 1);
  course.SetStarted(false);
  EXPECT_EQ(course.GetStartSequenceTime(), CParcours::kUnset);
}

// The nested scopes fix the order of destruction: the second course goes while the first is alive,
// then the first goes.
TEST_F(CParcoursTest, TheLastCourseInitialisedIsCurrentAndTheSceneRegistersIt) {
  {
    CourseOnFrame first;
    EXPECT_EQ(CParcours::GetCurrent(), &first.Course());
    {
      CourseOnFrame second;
      EXPECT_EQ(CParcours::GetCurrent(), &second.Course());
      EXPECT_FALSE(first.Course().IsActive());
      CNod* frame = CRepere::FromLink(second.Course().GetFrame());
      // Joining twice must not list the course twice, since a single leave has to empty the
      // registry again.
      SendMsg(&second.Course(), EMSG_GROUP_JOIN, reinterpret_cast<std::intptr_t>(frame), 0);
      SendMsg(&second.Course(), EMSG_GROUP_JOIN, reinterpret_cast<std::intptr_t>(frame), 0);
      EXPECT_EQ(CParcours::GetCourseCount(), 1) << "listed once";
      SendMsg(&second.Course(), EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(frame), 0);
      EXPECT_EQ(CParcours::GetCourseCount(), 0);
      EXPECT_EQ(CParcours::GetCurrent(), nullptr);
      // The first course is made current again before the second is destroyed. The check after the
      // scope then proves that a course clears the current pointer only if it is itself the
      // current one.
      first.Course().SetActive(true);
    }
    EXPECT_EQ(CParcours::GetCurrent(), &first.Course());
  }
  EXPECT_EQ(CParcours::GetCurrent(), nullptr) << "a course that goes is no longer current";
}

TEST_F(CParcoursTest, AnElementThatGoesLeavesItsCourseAndACourseThatGoesLeavesItsElements) {
  auto* element = new CEltParcours();
  // The test's own reference keeps the element alive beyond the first course, so its cleared
  // course pointer can be read afterwards.
  element->AddRef();
  {
    CParcours course;
    element->SetStartEnd(true, 0);
    course.AddElement(element);
    course.AddElement(element);
    EXPECT_EQ(course.GetElementCount(), 1);
    EXPECT_EQ(element->GetCourse(), &course);
  }
  EXPECT_EQ(element->GetCourse(), nullptr);
  CParcours course;
  course.AddElement(element);
  // This drops the last reference, as the course holds none of its own. The element is destroyed
  // and must take itself out of the course, which would otherwise keep a dangling pointer.
  element->Release();
  EXPECT_EQ(course.GetElementCount(), 0);
}

TEST_F(CParcoursTest, TheElementFileKeepsItsFlagsAndTheLapsOfTheElementNumberedOne) {
  CEltParcours mark;
  mark.SetName("Bouee 1");
  mark.SetMark(true, 1, 1);
  mark.SetStartEnd(true, 1);
  mark.SetLaps(4);
  ASSERT_EQ(mark.Save(), 0u);
  CEltParcours read;
  ASSERT_EQ(read.LoadById(mark.GetId()), 0u);
  EXPECT_TRUE(read.IsMark());
  EXPECT_TRUE(read.IsStartEnd());
  EXPECT_FALSE(read.IsFinishEnd());
  EXPECT_EQ(read.GetStartIndex(), 1);
  EXPECT_EQ(read.GetRoundingSide(), 1);
  EXPECT_EQ(read.GetNumber(), 1);
  EXPECT_EQ(read.GetLaps(), 4);

  std::uint32_t result = 1;
  CEltParcours second;
  second.SetName("Bouee 2");
  second.SetMark(true, 2, 0);
  second.SetLaps(4);
  const std::vector<std::uint8_t> bytes = behaviour_test::WrittenChunks(second, &result);
  ASSERT_EQ(result, 0u);
  const long data = behaviour_test::FindTag(bytes, "EPAO");
  ASSERT_GE(data, 0);
  // The size counts the whole chunk: 8 bytes of tag and size, 2 of version, 3 single bytes and
  // four 16-bit values, 21 in all. Laps would make it longer.
  EXPECT_EQ(behaviour_test::U32At(bytes, data + 4), 8u + 2u + 3u + 8u) << "no laps for another number";
}

TEST_F(CParcoursTest, AnOldElementHasNoLapsAndACutOrMisplacedChunkFails) {
  // Builds an element's file with a chosen section tag and data version. With cut, the last 16-bit
  // value is left out, so the data chunk ends too early.
  auto chunks = [](const char* section, std::uint16_t version, bool cut) {
    ChunkBuilder b;
    b.Named("old").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
    b.Begin(section, 1).Begin("EPAO", version).U8(0).U8(0).U8(1).U16(0).U16(0).U16(1);
    if (!cut) b.U16(1);
    return b.End().End().Bytes();
  };
  CEltParcours old;
  // Laps set beforehand show that reading version 1 leaves the field alone instead of clearing it.
  old.SetLaps(6);
  ASSERT_EQ(behaviour_test::ReadChunksInto(old, chunks("SEPA", 1, false)), 0u);
  EXPECT_EQ(old.GetNumber(), 1);
  EXPECT_EQ(old.GetLaps(), 6) << "version 1 carries no laps";
  CEltParcours cut;
  EXPECT_EQ(behaviour_test::ReadChunksInto(cut, chunks("SEPA", 2, true)), framework::kErrChunkRead);
  CEltParcours wrong;
  EXPECT_EQ(behaviour_test::ReadChunksInto(wrong, chunks("SEPX", 2, false)), framework::kErrWrongTag);
}

}  // namespace
