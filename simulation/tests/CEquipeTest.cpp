// The crew: postures set at once or walked to after a random pause, the direction a member faces,
// the lift across the boat, graphics switched on arrival or copied from the crew, members hidden,
// and the crew and member chunks with their bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>

#include "framework/io/StreamResultCodes.h"
#include "platform/random/Random.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/ChunkBuilder.h"

namespace simulation_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// Drives a crew and its members posture by posture. A member holds eleven slots, each with a
// position, angles and a graphic name. SetPosture takes a slot up at once, while MoveToPosture is
// called once per frame and goes through a random pause, the walk and the arrival. FrameTime sets
// how long the next step lasts, so the tests decide how far each call gets. The crew passes
// posture codes on to its members and supplies the model shown while walking. The last tests write
// the chunks of both classes and read them back, including altered bytes.
class CrewTest : public SimulationFixture {
 protected:
  // A crew on a frame held by the test, with `count` members on child frames; each member has
  // graphics named "assis", "debout" and "marche", and postures 0-10 at (i, 0, -1) with slot 1
  // showing "debout".
  CEquipe* Crew(int count = 1) {
    CGMRepere* frame = Hold(new CGMRepere());
    auto* crew = new CEquipe();
    crew->AddRef();
    // This is also the name of one of the graphics each member gets, which is how a walking member
    // can show it.
    crew->SetModelName("marche");
    frame->SetAttachedObject(crew);
    for (int i = 0; i < count; ++i) members.push_back(Member(frame));
    return crew;
  }
  CEquipier* Member(CGMRepere* crewFrame) {
    auto* frame = new CGMRepere();
    // This reference covers the frame while it is being set up. It is given back below, after
    // which the crew's frame keeps the child alive.
    frame->AddRef();
    crewFrame->AddChildFrame(frame);
    auto* member = new CEquipier();
    member->AddRef();
    for (const char* name : {"assis", "debout", "marche"}) {
      ModelGraphic* graphic = graphics.emplace_back(new ModelGraphic());
      graphic->AddRef();
      graphic->SetName(name);
      member->AddGraphic(graphic);
    }
    frame->SetAttachedObject(member);
    frame->Release();
    for (int i = 0; i < CEquipier::kPostureCount; ++i) {
      member->ApplyPosture(i, CVect3(static_cast<float>(i), 0.0f, -1.0f), CVect3(), i == 1 ? "debout" : "assis");
    }
    // The loop has applied all eleven postures in turn, so the member is put back to slot 0. Tests
    // therefore begin at (0, 0, -1) with "assis" shown.
    member->SetPosture(0);
    return member;
  }
  // The names of the member's graphics shown.
  static std::set<std::string> Shown(CEquipier* member) {
    std::set<std::string> shown;
    for (int i = 0; i < member->GetGraphicCount(); ++i) {
      auto* graphic = static_cast<ModelGraphic*>(member->GetGraphic(i));
      if (graphic->Shown()) shown.insert(graphic->GetName());
    }
    return shown;
  }
  // Starts the member's walk to posture i: draws its pause, lets the pause run out, starts (these
  // three calls take no time but the pause).
  static void StartWalk(CEquipier* member, int i) {
    FrameTime(0);
    member->MoveToPosture(i);
    // 5000 ms is longer than the longest pause of two seconds, so a single call uses up whatever
    // was drawn.
    FrameTime(5000);
    member->MoveToPosture(i);
    FrameTime(0);
    member->MoveToPosture(i);
  }
  // Steps the member's walk to posture i every 20 ms until it has arrived; the frames taken.
  static int WalkTo(CEquipier* member, int i) {
    FrameTime(20);
    int frames = 0;
    // Both conditions are needed: the current posture changes when the walk starts, and HasArrived
    // turns true when it ends. The limit of 10000 frames keeps a walk that never arrives from
    // hanging the test.
    do {
      EXPECT_TRUE(member->MoveToPosture(i));
      ++frames;
    } while ((member->GetCurrentPosture() != i || !member->HasArrived()) && frames < 10000);
    return frames;
  }
  std::vector<CEquipier*> members;
};

TEST_F(CrewTest, SlotOperationsRefuseIndicesOutsideTheEleven) {
  Crew();
  CEquipier* member = members[0];
  // 11 and -1 lie just outside the valid slots 0 to 10, and a refusal is reported by false.
  EXPECT_FALSE(member->MoveToPosture(11));
  EXPECT_FALSE(member->MoveToPosture(-1));
  EXPECT_FALSE(member->SetSlotPosition(11, CVect3()));
  EXPECT_FALSE(member->SetPosture(11));
  EXPECT_FALSE(member->ShowSlotGraphic(-1, "assis"));
}

TEST_F(CrewTest, AFreshMemberHasUnfilledSlots) {
  NodRef<CEquipier> member = NodRef<CEquipier>::Adopt(new CEquipier());
  EXPECT_EQ(member->GetSlot(10).graphicsName, "No ObjGFX");
  EXPECT_FLOAT_EQ(member->GetSlot(10).position.y, 9999.99f);
  // Slot 3 is a valid index, so the refusal comes from the member having no frame to move.
  EXPECT_FALSE(member->MoveToPosture(3)) << "no frame";
}

TEST_F(CrewTest, SettingAPostureMovesTheFrameAndShowsItsGraphic) {
  CEquipe* crew = Crew();
  CEquipier* member = members[0];
  crew->SetPosture(10);
  EXPECT_EQ(member->GetCurrentPosture(), 0) << "posture code 10 on a new crew does nothing";
  // A crew code is not a slot index: 11 would be refused as a slot, yet as a code it puts this
  // single member in slot 1.
  crew->SetPosture(11);
  EXPECT_EQ(member->GetCurrentPosture(), 1);
  EXPECT_FLOAT_EQ(Position(member).x, 1.0f);
  EXPECT_EQ(Shown(member), std::set<std::string>{"debout"});
  // The call fails, but the graphic shown before is switched off all the same, so the member ends
  // up with none visible.
  EXPECT_FALSE(member->ApplyPosture(2, CVect3(), CVect3(), "nothing")) << "no graphic of that name";
  EXPECT_TRUE(Shown(member).empty());
}

TEST_F(CrewTest, AWalkStartsAfterAPauseOfUpToTwoSeconds) {
  Crew(4);
  // A fixed seed makes the four pauses the same on every run, so the check for different starts
  // cannot fail by chance.
  platform::SeedRandom(7);
  std::set<int> starts;
  for (CEquipier* member : members) {
    ASSERT_TRUE(member->MoveToPosture(5));
    EXPECT_TRUE(member->IsDelayPending());
    EXPECT_GE(member->GetWalkDelay(), 0.0f);
    EXPECT_LE(member->GetWalkDelay(), 2.0f);
    FrameTime(20);
    int frames = 0;
    // This counts frames up to the start of the walk, not its end, because the current posture
    // changes as soon as the pause is over.
    while (member->GetCurrentPosture() != 5 && frames < 200) {
      member->MoveToPosture(5);
      ++frames;
    }
    // The longest pause of 2000 ms takes 100 frames of 20 ms, and the few frames above that leave
    // room for the start itself.
    EXPECT_LT(frames, 105);
    starts.insert(frames);
  }
  EXPECT_GT(starts.size(), 1u) << "members start at different moments";
}

// One walking direction, starting from posture 0 at (0, 0, -1). The yaw is the angle from +z
// toward +x. For AlongX the way is 3 in x and 0 in z, which gives pi / 2, and for AlongZ it is 0
// in x and 5 in z, which gives 0.
struct FacingCase {
  const char* name;
  CVect3 target;
  float yaw;
};

class FacingTest : public CrewTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, AWalkingMemberFacesTheWayItWalks) {
  const FacingCase c = GetParam();
  Crew();
  CEquipier* member = members[0];
  // The posture's own yaw of 0.3 differs from all four headings, so taking the final angles too
  // early would be noticed.
  member->ApplyPosture(4, c.target, CVect3(0.0f, 0.3f, 0.0f), "assis");
  member->SetPosture(0);
  StartWalk(member, 4);
  ASSERT_EQ(member->GetCurrentPosture(), 4);
  ASSERT_FALSE(member->HasArrived());
  // The comparison does not wrap around, so a walk against z must give pi and not the equivalent
  // -pi.
  EXPECT_NEAR(Angles(member).y, c.yaw, 1e-5f);
  EXPECT_EQ(Shown(member), std::set<std::string>{"marche"}) << "the crew's moving model while walking";
}

INSTANTIATE_TEST_SUITE_P(Directions, FacingTest,
                         ::testing::Values(FacingCase{"AlongX", CVect3(3, 0, -1), kPi / 2},
                                           FacingCase{"AgainstX", CVect3(-3, 0, -1), -kPi / 2},
                                           FacingCase{"AlongZ", CVect3(0, 0, 4), 0.0f},
                                           FacingCase{"AgainstZ", CVect3(0, 0, -6), kPi}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrewTest, ArrivalTakesThePostureExactlyAndShowsItsGraphic) {
  Crew();
  CEquipier* member = members[0];
  member->ApplyPosture(3, CVect3(1.0f, 0.4f, -1.0f), CVect3(0.0f, 0.2f, 0.0f), "debout");
  member->SetPosture(0);
  const int frames = WalkTo(member, 3);
  // At 20 ms a frame, 120 frames are 2.4 seconds: at most 2 for the pause, and the rest for a walk
  // of about one unit.
  EXPECT_LT(frames, 120);
  ExpectNear(Position(member), CVect3(1.0f, 0.4f, -1.0f));
  // On arrival the posture's yaw of 0.2 replaces the heading of the walk, which was along x.
  EXPECT_NEAR(Angles(member).y, 0.2f, 1e-6f);
  EXPECT_EQ(Shown(member), std::set<std::string>{"debout"});
}

TEST_F(CrewTest, CrossingToThePositiveSideLiftsTheMember) {
  Crew();
  CEquipier* member = members[0];
  // From z = -1 the walk to slot 6 at z = 2 crosses to the positive side, and the walk from there
  // to slot 7 at z = -2 crosses back.
  member->ApplyPosture(6, CVect3(0.0f, 0.0f, 2.0f), CVect3(), "assis");
  member->ApplyPosture(7, CVect3(0.0f, 0.0f, -2.0f), CVect3(), "assis");
  member->SetPosture(0);
  StartWalk(member, 6);
  FrameTime(200);
  float highest = 0.0f;
  while (!member->HasArrived()) {
    member->MoveToPosture(6);
    // The arriving step is left out because it sets the posture's own height of 0, and the height
    // wanted here is the one during the walk.
    if (!member->HasArrived()) highest = std::max(highest, Position(member).y);
  }
  EXPECT_FLOAT_EQ(highest, 0.8f) << "lifted once past z = 0";
  EXPECT_FLOAT_EQ(Position(member).y, 0.0f) << "landed at the posture's height";
  StartWalk(member, 7);
  FrameTime(200);
  while (!member->HasArrived()) {
    member->MoveToPosture(7);
    // Going back to the negative side brings no lift, so every step on the way must stay at height
    // 0.
    if (!member->HasArrived()) {
      EXPECT_FLOAT_EQ(Position(member).y, 0.0f);
    }
  }
}

TEST_F(CrewTest, ATargetRightHereEndsTheWalkAtTheNextStep) {
  Crew();
  CEquipier* member = members[0];
  // Slot 8 gets the same point as posture 0, so the distance is zero and there is no direction to
  // walk in. The calls in StartWalk are then enough to arrive.
  member->ApplyPosture(8, CVect3(0.0f, 0.0f, -1.0f), CVect3(), "debout");
  member->SetPosture(0);
  StartWalk(member, 8);
  EXPECT_TRUE(member->HasArrived());
  EXPECT_EQ(Shown(member), std::set<std::string>{"debout"});
}

TEST_F(CrewTest, TheCrewListsItsMembersAtItsFirstMoveAndHidesThem) {
  CEquipe* crew = Crew(2);
  // The members already hang below the crew's frame, but they are only gathered when the crew
  // first moves. That is why the move comes before hiding them.
  EXPECT_EQ(crew->GetMemberCount(), 0);
  crew->MoveToPosture(12);
  EXPECT_EQ(crew->GetMemberCount(), 2);
  EXPECT_EQ(crew->GetPostureCode(), 12);
  crew->SetMembersVisible(false);
  EXPECT_TRUE(Shown(members[0]).empty());
  EXPECT_TRUE(Shown(members[1]).empty());
}

TEST_F(CrewTest, AMemberWithoutGraphicsCopiesTheCrewsHidden) {
  // Only these two names can be built, so the third graphic, "absent", has no model to copy from.
  models.models = {"marche", "assis"};
  CGMRepere* frame = Hold(new CGMRepere());
  auto* crew = new CEquipe();
  crew->AddRef();
  crew->SetModelName("marche");
  for (const char* name : {"marche", "assis", "absent"}) {
    ModelGraphic* graphic = graphics.emplace_back(new ModelGraphic());
    graphic->AddRef();
    graphic->SetName(name);
    graphic->Translate(CVect3(0.0f, 1.0f, 2.0f));
    graphic->SetScale(CVect3(2.0f, 2.0f, 2.0f));
    crew->AddGraphic(graphic);
  }
  frame->SetAttachedObject(crew);
  auto* memberFrame = new CGMRepere();
  memberFrame->AddRef();
  frame->AddChildFrame(memberFrame);
  auto* member = new CEquipier();
  member->AddRef();
  // No separate call asks for the copies, so the crew must already be on its frame with its
  // graphics and model name when the member is attached below it.
  memberFrame->SetAttachedObject(member);
  memberFrame->Release();
  EXPECT_EQ(member->GetCrew(), crew);
  ASSERT_EQ(member->GetGraphicCount(), 2) << "the graphic whose model is missing is skipped";
  auto* copy = static_cast<ModelGraphic*>(member->GetGraphic(0));
  EXPECT_FALSE(copy->Shown());
  ExpectNear(copy->GetPosition(), CVect3(0.0f, 1.0f, 2.0f));
  ExpectNear(copy->Scale(), CVect3(2.0f, 2.0f, 2.0f));
  // The first copy is the one named "marche", the crew's model name, so it also serves as the
  // graphic for walking.
  EXPECT_EQ(member->GetCrewGraphic(), copy);
}

TEST_F(CrewTest, TheCrewChunkKeepsTheModelNameAndRefusesOneWithoutItsEnd) {
  NodRef<CEquipe> written = NodRef<CEquipe>::Adopt(new CEquipe());
  written->SetName("equipage");
  written->SetModelName("equipier_marche");
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);
  NodRef<CEquipe> read = NodRef<CEquipe>::Adopt(new CEquipe());
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetModelName(), "equipier_marche");

  const std::string_view eqpmTag = "EQPM";
  // The offset of the tag splits the bytes: what comes before it belongs to the base classes and
  // is reused as a valid beginning for the altered data.
  const auto eqpm = std::search(bytes.begin(), bytes.end(), eqpmTag.begin(), eqpmTag.end()) - bytes.begin();
  std::vector<std::uint8_t> base(bytes.begin(), bytes.begin() + eqpm);
  ChunkBuilder b;
  b.Begin("EQPM", 1).Begin("EQPD", 1);
  // None of the 90 bytes is zero, so the name has no terminator and reading must fail instead of
  // running on past the chunk.
  for (int i = 0; i < 90; ++i) b.U8('x');
  b.End().End();
  std::vector<std::uint8_t> unended = b.Bytes();
  unended.insert(unended.begin(), base.begin(), base.end());
  EXPECT_EQ(ReadChunksInto(*read, unended), framework::kErrChunkRead);
  std::vector<std::uint8_t> renamed = bytes;
  // Only the first letter of the tag changes while sizes and contents stay valid, so the error is
  // the one for a wrong tag and not the general read error.
  renamed[static_cast<std::size_t>(eqpm)] = 'X';
  EXPECT_EQ(ReadChunksInto(*read, renamed), framework::kErrWrongTag);
}

TEST_F(CrewTest, AMemberChunkOfTwentySlotsFillsTheElevenAndWritingRestoresTheShownGraphic) {
  models.models.insert("Bone 1");  // a graphic's part reads back only when a data file has its name
  Crew();
  CEquipier* member = members[0];
  member->SetName("Equipier 1");
  member->SetPosture(1);
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*member, &result);
  ASSERT_EQ(result, 0u);
  // Writing must leave the member as it was: "debout", shown by posture 1, is still the only
  // visible graphic.
  EXPECT_EQ(Shown(member), std::set<std::string>{"debout"});

  const std::string_view eqmaTag = "EQMA";
  const auto eqma = std::search(bytes.begin(), bytes.end(), eqmaTag.begin(), eqmaTag.end()) - bytes.begin();
  ChunkBuilder b;
  b.Begin("EQMA", 1).Begin("EQDA", 1).U16(20);
  // Each slot is six floats and a zero-terminated name. Slot 10 thus holds 100 + 10 = 110 and
  // "sk", as k is ten letters after a. Slots 11 to 19 have no place in the member, yet the chunk
  // still reads without error.
  for (int i = 0; i < 20; ++i) {
    for (int c = 0; c < 6; ++c) b.F32(static_cast<float>(100 + i));
    b.U8('s').U8(static_cast<std::uint8_t>('a' + i)).U8(0);
  }
  std::vector<std::uint8_t> twenty = b.End().End().Bytes();
  twenty.insert(twenty.begin(), bytes.begin(), bytes.begin() + eqma);
  NodRef<CEquipier> read = NodRef<CEquipier>::Adopt(new CEquipier());
  ASSERT_EQ(ReadChunksInto(*read, twenty), 0u);
  EXPECT_FLOAT_EQ(read->GetSlot(10).position.x, 110.0f);
  EXPECT_EQ(read->GetSlot(10).graphicsName, "sk");

  NodRef<CEquipier> roundTrip = NodRef<CEquipier>::Adopt(new CEquipier());
  ASSERT_EQ(ReadChunksInto(*roundTrip, bytes), 0u);
  EXPECT_FLOAT_EQ(roundTrip->GetSlot(7).position.x, 7.0f);
  EXPECT_EQ(roundTrip->GetSlot(1).graphicsName, "debout");
}

}  // namespace
}  // namespace simulation_test
