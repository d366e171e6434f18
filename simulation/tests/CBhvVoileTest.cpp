// The sail animation behaviour on synthetic sails: set-up by sail type (and on models too small
// for it), the spinnaker's crumple, hoist with its inflation and sound, and lowering; the genoa
// going down and up against it; luffing with its two kicks and the player's luff sound; the wind
// deformer's side; saved state; and its chunks.
#include "simulation/behaviours/CBhvVoile.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "framework/io/StreamResultCodes.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace simulation_test {
namespace {

// Animates sails on small synthetic models and reads the result from the models' rows, radii,
// morph values and wind deformer. A test sets a manoeuvre or a luff on the CVoile; Frame moves the
// clock on and processes the sail's behaviours; CBhvVoile then reads the sail and changes the
// CCorvaneObject. The behaviour sets itself up during its first frame, so tests run one before
// they look at the hoist level, flap point or deformer. Sounds depend on whose boat it is, which
// the race double answers. The chunk tests use the behaviour alone.
constexpr int kFrameMs = 50;

// A sail on a frame below its boat's, drawn by a part bound to a synthetic Corvane tube of rows
// 0 (foot, v = 0) to n-1 (head, v = 1), and its animation behaviour, started.
struct SailRig {
  CVoile* sail = nullptr;
  CBhvVoile* animation = nullptr;
  // Owned by the fixture's list of objects and valid until TearDown clears it.
  CCorvaneObject* object = nullptr;
};

class SailAnimationTest : public SimulationFixture {
 protected:
  void SetUp() override {
    SimulationFixture::SetUp();
    player = BoatOnFrame(0.0f, "player");
    // The double names the player before it is installed, so sounds can be told apart by boat from
    // the first frame.
    race.player = player;
    simulation::Install<simulation::RaceLink>(&race);
    FrameTime(kFrameMs);
  }
  void TearDown() override {
    simulation::Install<simulation::RaceLink>(nullptr);
    parts.clear();
    meshes.clear();
    SimulationFixture::TearDown();
    // Cleared last, because the meshes were built on plain pointers to these objects and the
    // behaviours go with the base fixture.
    objects.clear();
  }

  SailRig Rig(CBateau* boat, int type, int rows, int points) {
    SailRig rig;
    // Each object sits behind its own unique_ptr, so its address holds when the list grows and
    // earlier rigs stay valid in tests that make several.
    objects.push_back(
        std::unique_ptr<CCorvaneObject>(corvane_fixture::MakeTube(&core, rows, points, 1.0f, 10.0f, 0.5f, 0.5f)));
    rig.object = objects.back().get();
    // No pinch distribution: the rows keep the places the behaviour gives them.
    rig.object->flags &= ~CCorvaneObject::kPinch;
    meshes.push_back(NodRef<CBoneMesh>::Adopt(new CBoneMesh(rig.object, nullptr)));
    parts.push_back(NodRef<CBoneGFX>::Adopt(new CBoneGFX()));
    parts.back()->BindToNode(meshes.back().Get(), "sail");
    CGMRepere* frame = Hold(new CGMRepere());
    rig.sail = new CVoile();
    rig.sail->AddRef();
    frame->SetAttachedObject(rig.sail);
    FrameOf(boat)->AddChildFrame(frame);
    // Type and owner are in place before the boat gets the sail; Trim later lets the boat sort its
    // sails.
    rig.sail->SetType(type);
    rig.sail->SetOwner(boat);
    boat->AddSail(rig.sail);
    rig.animation = new CBhvVoile();
    rig.animation->AddRef();
    // The part is handed over before the behaviour is activated, since the set-up in the first
    // frame needs the model behind it.
    rig.animation->SetGraphic(nullptr, parts.back().Get());
    EXPECT_TRUE(rig.sail->AddBehaviour(rig.animation));
    rig.sail->ActivateBehaviour(rig.animation);
    return rig;
  }
  // The boat learns which of its sails is which; every sail's luff is then 0.
  static void Trim(CBateau* boat) {
    boat->TrimSails(0.5f, 10.0f);
    for (int i = 0; i < boat->GetSailCount(); ++i) boat->GetSail(i)->SetLuff(0.0f, 0.0f);
  }
  static void Frame(const SailRig& rig) {
    // The clock moves first, so the behaviour finds one full frame of time passed since its last
    // run.
    framework::TheGameClock().GameTime += kFrameMs;
    rig.sail->ProcessBehaviours();
  }
  // Gives the rows' heights from foot to head. For five rows the rest places are 0, 0.25, 0.5,
  // 0.75 and 1.
  static std::vector<float> RowPlaces(const SailRig& rig) {
    std::vector<float> v;
    for (CCorvaneRow* row : rig.object->rowTable) v.push_back(row->v);
    return v;
  }
  // Returns a copy, so a test can keep a row's shape and compare it after later frames. The tube's
  // rest radius is 1.
  static std::vector<float> Radii(const SailRig& rig, int row) {
    const CCorvaneRow* r = rig.object->rowTable[static_cast<std::size_t>(row)];
    std::vector<float> radii;
    for (int p = 0; p < r->pointCount; ++p) radii.push_back(r->points[p].radius);
    return radii;
  }

  CBateau* player = nullptr;
  RaceDouble race;
  // Declared before the objects made from it, so it is destroyed after them.
  CCorvaneCore core;
  std::vector<std::unique_ptr<CCorvaneObject>> objects;
  std::vector<NodRef<CBoneMesh>> meshes;
  std::vector<NodRef<CBoneGFX>> parts;
};

TEST_F(SailAnimationTest, TheFirstPrepareCrumplesTheSpinnakerOnceAndLaterOnesDoNothing) {
  SailRig spi = Rig(player, CVoile::kSpinnaker, 5, 6);
  Frame(spi);
  EXPECT_EQ(spi.animation->GetHoistLevel(), 0.0f) << "the spinnaker starts down";
  spi.sail->SetManoeuvreState(CBateau::kSpiPrepare, 1.0f);
  Frame(spi);
  // Preparing gathers the sail: all five rows lie at the foot.
  EXPECT_EQ(RowPlaces(spi), std::vector<float>(5, 0.0f));
  for (int row = 0; row < 4; ++row) {
    for (float r : Radii(spi, row)) {
      // The crumpled radii are not fixed values, so just their range is checked, from a tenth of
      // the rest radius up to the whole of it.
      EXPECT_GE(r, 0.1f);
      EXPECT_LE(r, 1.0f);
    }
  }
  EXPECT_EQ(Radii(spi, 4), std::vector<float>(6, 1.0f)) << "the head keeps its radii";
  const std::vector<float> crumpled = Radii(spi, 1);

  // The sail's state is cleared and its type set again, so that the next prepare arrives as a new
  // manoeuvre rather than a continued one.
  spi.sail->ResetState();
  spi.sail->SetType(CVoile::kSpinnaker);
  spi.sail->SetManoeuvreState(CBateau::kSpiPrepare, 1.0f);
  Frame(spi);
  // Exact equality: a second crumple would have given other radii.
  EXPECT_EQ(Radii(spi, 1), crumpled);
}

TEST_F(SailAnimationTest, AHoistLeadsWithTheHeadBringsEveryRowUpTogetherAndInflatesWithItsSound) {
  BoatSounds sounds(models, Base(), {"GonfleSpi"});
  SailRig spi = Rig(player, CVoile::kSpinnaker, 5, 6);
  Frame(spi);
  spi.sail->SetManoeuvreState(CBateau::kSpiPrepare, 1.0f);
  Frame(spi);
  // The hoist is given one second, which is 20 frames of 50 ms.
  spi.sail->SetManoeuvreState(CBateau::kSpiHoist, 1.0f);
  Frame(spi);
  const std::vector<float> first = RowPlaces(spi);
  EXPECT_GT(first[4], 0.0f) << "the head leaves first";
  for (int row = 0; row < 4; ++row) EXPECT_EQ(first[static_cast<std::size_t>(row)], 0.0f);
  EXPECT_FALSE(sounds.IsPlaying("GonfleSpi"));

  // Rows 1 to 4 start from the foot; row 0 is the foot.
  std::vector<int> arrived(5, -1);
  // Ends when the head arrives. The limit of 30 leaves room beyond the 20 frames the hoist should
  // take, and stops a hoist that hangs.
  for (int frame = 1; frame < 30 && arrived[4] < 0; ++frame) {
    Frame(spi);
    const std::vector<float> places = RowPlaces(spi);
    for (std::size_t row = 1; row < places.size(); ++row) {
      // Notes the first frame in which a row stands at its rest place, 0.75 for row 3. The small
      // allowance covers rounding in the movement.
      if (arrived[row] < 0 && places[row] >= 0.25f * static_cast<float>(row) - 1e-4f) arrived[row] = frame;
    }
  }
  ASSERT_GT(arrived[4], 0);
  // A row that never arrived is still at -1 and fails here too, since arrived[4] is at least 1.
  for (std::size_t row = 1; row < 4; ++row) EXPECT_LE(std::abs(arrived[row] - arrived[4]), 1) << "together";
  EXPECT_TRUE(sounds.IsPlaying("GonfleSpi"));
  EXPECT_TRUE(spi.animation->IsInflating());
  EXPECT_NEAR(Radii(spi, 2)[0], 0.2f, 1e-5f) << "0.2 x rest at the end of the hoist";

  // 45 frames are 2.25 seconds, a little more than the two seconds the inflation takes.
  for (int frame = 0; frame < 45; ++frame) Frame(spi);
  EXPECT_FALSE(spi.animation->IsInflating());
  EXPECT_EQ(Radii(spi, 2), std::vector<float>(6, 1.0f)) << "two seconds later at rest";
}

TEST_F(SailAnimationTest, AnotherBoatsHoistMakesNoSound) {
  BoatSounds sounds(models, Base(), {"GonfleSpi"});
  CBateau* other = BoatOnFrame(0.0f, "other");
  SailRig spi = Rig(other, CVoile::kSpinnaker, 5, 6);
  Frame(spi);
  // Half a second of hoist is over after 10 of the 20 frames, so the check falls half a second
  // into the inflation, when the player's sail would be sounding.
  spi.sail->SetManoeuvreState(CBateau::kSpiHoist, 0.5f);
  for (int frame = 0; frame < 20; ++frame) Frame(spi);
  EXPECT_TRUE(spi.animation->IsInflating());
  EXPECT_FALSE(sounds.IsPlaying("GonfleSpi"));
}

TEST_F(SailAnimationTest, ALowerFlattensEachRowThatReachesTheFoot) {
  SailRig spi = Rig(player, CVoile::kSpinnaker, 5, 6);
  Frame(spi);
  spi.sail->SetManoeuvreState(CBateau::kSpiHoist, 0.5f);
  // Four seconds cover the half-second hoist and the two seconds of inflation, so the lowering
  // starts from a full sail at rest.
  for (int frame = 0; frame < 80; ++frame) Frame(spi);
  ASSERT_NEAR(RowPlaces(spi)[4], 1.0f, 1e-4f);
  spi.sail->SetManoeuvreState(CBateau::kSpiLower, 1.0f);
  Frame(spi);
  // Row 0 is at the foot already, so it counts as arrived in the first frame; the head has yet to
  // come down.
  EXPECT_EQ(Radii(spi, 0), std::vector<float>(6, 0.1f)) << "the foot row at once";
  EXPECT_NE(Radii(spi, 4)[0], 0.1f);
  // With the frame above this makes 1.3 seconds, past the one second of lowering.
  for (int frame = 0; frame < 25; ++frame) Frame(spi);
  EXPECT_EQ(RowPlaces(spi), std::vector<float>(5, 0.0f));
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Radii(spi, row), std::vector<float>(6, 0.1f));
}

TEST_F(SailAnimationTest, TheGenoaComesDownWhileTheSpinnakerGoesUpAndBackAfter) {
  SailRig genoa = Rig(player, CVoile::kGenoa, 5, 6);
  Frame(genoa);
  EXPECT_EQ(genoa.animation->GetHoistLevel(), 1.0f) << "the genoa starts up";
  genoa.sail->SetManoeuvreState(CBateau::kSpiHoist, 0.0f);  // no duration: one second
  // 25 frames are 1.25 seconds, enough for the default second.
  for (int frame = 0; frame < 25; ++frame) Frame(genoa);
  EXPECT_EQ(RowPlaces(genoa), std::vector<float>(5, 0.0f));
  // The spinnaker's manoeuvres drive the genoa the other way round: lowering the spinnaker raises
  // it, again with the head in front.
  genoa.sail->SetManoeuvreState(CBateau::kSpiLower, 1.0f);
  Frame(genoa);
  EXPECT_GT(RowPlaces(genoa)[4], 0.0f);
  EXPECT_EQ(RowPlaces(genoa)[0], 0.0f);
  for (int frame = 0; frame < 25; ++frame) Frame(genoa);
  const std::vector<float> up = RowPlaces(genoa);
  for (std::size_t row = 0; row < up.size(); ++row) EXPECT_NEAR(up[row], 0.25f * static_cast<float>(row), 1e-4f);
}

TEST_F(SailAnimationTest, ABoatThatHoistsAndLowersItsSpinnakerEndsWithEveryRowAtRest) {
  SailRig spi = Rig(player, CVoile::kSpinnaker, 5, 6);
  // Needed before the manoeuvre, because the boat has to know which of its sails is the spinnaker.
  Trim(player);
  ASSERT_EQ(player->GetSpinnaker(), spi.sail);
  FrameTime(20);
  // The boat's manoeuvre and the sail's behaviour, 50 frames a second.
  const auto run = [&](float seconds) {
    // Adding 0.5 rounds to the nearest frame: 10.2 seconds are 510 frames even if the product
    // comes out slightly below.
    for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
      // The boat moves its manoeuvre on before the sail's behaviour runs, so the sail follows it
      // within the same frame. Both advance by the same 20 ms.
      player->UpdateSpinnakerManoeuvre(0.02f);
      framework::TheGameClock().GameTime += 20;
      spi.sail->ProcessBehaviours();
    }
  };
  player->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
  // One prepare request is enough: the boat goes on to the hoist by itself and ends hoisted within
  // this time.
  run(10.2f);
  ASSERT_EQ(player->GetSpinnakerState(), CBateau::kSpiHoisted);
  for (std::size_t row = 0; row < 5; ++row) EXPECT_NEAR(RowPlaces(spi)[row], 0.25f * static_cast<float>(row), 1e-4f);
  player->RequestSpinnakerManoeuvre(CBateau::kSpiLower);
  run(10.2f);
  ASSERT_EQ(player->GetSpinnakerState(), CBateau::kSpiStowed);
  const std::vector<float> lowered = RowPlaces(spi);
  EXPECT_EQ(lowered, std::vector<float>(5, 0.0f));
  // Another second with the sail stowed shows that no movement is left running.
  run(1.0f);
  EXPECT_EQ(RowPlaces(spi), lowered) << "at rest";
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Radii(spi, row), std::vector<float>(6, 0.1f));
}

// Luff amounts for frames: the behaviour reads the sail's luff every frame.
void Luff(const SailRig& rig, float amount) { rig.sail->SetLuff(amount * 10.0f, 0.0f); }

TEST_F(SailAnimationTest, LuffingKicksTwiceFlapPeriodPlusOneFramesApartWithThePlayersSound) {
  BoatSounds sounds(models, Base(), {"faseyage", "faseyageLow"});
  SailRig main = Rig(player, CVoile::kMainsail, 5, 6);
  Trim(player);
  Frame(main);
  // A mainsail of this size has room for both the flap point and the deformer, which the rest of
  // the test relies on.
  ASSERT_NE(main.animation->GetFlapPoint(), nullptr);
  ASSERT_NE(main.animation->GetWindDeformer(), nullptr);
  EXPECT_TRUE(main.animation->GetWindDeformer()->IsEnabled());

  Luff(main, 0.5f);
  Frame(main);
  EXPECT_TRUE(main.animation->IsLuffing());
  EXPECT_FALSE(main.animation->GetWindDeformer()->IsEnabled()) << "no wind push while luffing";
  // The gain is the luff amount itself: Luff passes 0.5 x 10 = 5 to the sail, and the behaviour
  // brings it back to 0.5.
  EXPECT_EQ(main.object->morphGain, 0.5f);
  int beat = 0;
  for (int frame = 1; frame <= 20 && beat == 0; ++frame) {
    Frame(main);
    // An inertia of 1 marks the kick. If none comes within 20 frames, beat stays 0 and the
    // comparison below fails.
    if (main.object->morphInertia == 1.0f) beat = frame;
  }
  EXPECT_EQ(beat, main.animation->GetFlapPeriod() + 1);
  EXPECT_TRUE(sounds.IsPlaying("faseyage"));

  // A change of amount changes the gain and nothing else; 0 ends the luffing and its sound.
  Luff(main, 0.8f);
  Frame(main);
  EXPECT_FLOAT_EQ(main.object->morphGain, 0.8f);
  Luff(main, 0.0f);
  Frame(main);
  EXPECT_FALSE(main.animation->IsLuffing());
  EXPECT_TRUE(main.animation->GetWindDeformer()->IsEnabled());
  // Once the luffing ends the gain returns to its neutral 1, not to 0.
  EXPECT_EQ(main.object->morphGain, 1.0f);
  EXPECT_FALSE(sounds.IsPlaying("faseyage"));
}

TEST_F(SailAnimationTest, AnotherBoatsSailEndingItsLuffLeavesThePlayersSoundOn) {
  BoatSounds sounds(models, Base(), {"faseyage"});
  CBateau* other = BoatOnFrame(0.0f, "other");
  SailRig mine = Rig(player, CVoile::kMainsail, 5, 6);
  SailRig theirs = Rig(other, CVoile::kMainsail, 5, 6);
  Trim(player);
  Trim(other);
  Luff(mine, 0.5f);
  Luff(theirs, 0.5f);
  // Both sails luff long enough for a kick, and the sound comes from the player's.
  for (int frame = 0; frame < 20; ++frame) {
    Frame(mine);
    Frame(theirs);
  }
  ASSERT_TRUE(sounds.IsPlaying("faseyage"));
  // The sound is shared by name, so a sail of another boat must not stop it when its own luff
  // ends.
  Luff(theirs, 0.0f);
  Frame(theirs);
  EXPECT_FALSE(theirs.animation->IsLuffing());
  EXPECT_TRUE(sounds.IsPlaying("faseyage"));
}

TEST_F(SailAnimationTest, ASailModelTooSmallForTheFlapPointOrTheDeformerSetsUpWithoutThem) {
  // One row with one point is too little for a flap point, while the deformer can still be added.
  SailRig tiny = Rig(player, CVoile::kMainsail, 1, 1);
  Frame(tiny);
  EXPECT_EQ(tiny.animation->GetFlapPoint(), nullptr);
  ASSERT_NE(tiny.animation->GetWindDeformer(), nullptr);
  SailRig spi = Rig(player, CVoile::kSpinnaker, 1, 1);
  Frame(spi);
  EXPECT_EQ(spi.animation->GetFlapPoint(), nullptr);

  SailRig full = Rig(player, CVoile::kGenoa, 3, 4);
  // Uses up the model's deformer places before the first frame, so that the set-up asks for one
  // and gets null.
  while (full.object->AddDeformer(2) != nullptr) {
  }
  Frame(full);
  EXPECT_EQ(full.animation->GetWindDeformer(), nullptr);
  // Starting, running and ending a luff all touch the flap point and the deformer, so each sail
  // goes through the three phases with one of them missing.
  for (const SailRig* rig : {&tiny, &spi, &full}) {
    Luff(*rig, 0.5f);
    for (int frame = 0; frame < 20; ++frame) Frame(*rig);
    Luff(*rig, 0.0f);
    Frame(*rig);
  }
}

TEST_F(SailAnimationTest, TheWindDeformerTurnsToTheSideTheSailIsSetOn) {
  SailRig main = Rig(player, CVoile::kMainsail, 5, 6);
  Frame(main);
  // -target in degrees at the threshold (0 here) takes the flipped side, below it the set one.
  EXPECT_EQ(main.animation->GetWindDeformer()->angles.y, 60.0f * 8.0f);
  main.sail->SetTargetAngle(0.1f);
  Frame(main);
  // Angles are stored at 8 units to the degree. A target of 0.1 radians gives about -5.7 degrees,
  // below the threshold of 0, so the set angle of -60 is used as it is: -480.
  EXPECT_EQ(main.animation->GetWindDeformer()->angles.y, -60.0f * 8.0f);
  // The same -5.7 degrees is above a threshold of -10, so the side flips without the sail having
  // moved.
  main.animation->SetSideThreshold(-10.0f);
  Frame(main);
  EXPECT_EQ(main.animation->GetWindDeformer()->angles.y, 60.0f * 8.0f);
  // The setter reaches a deformer that already exists at once, with no frame between: 5 x 8 = 40.
  main.animation->SetDeformerAngleX(5);
  EXPECT_EQ(main.animation->GetWindDeformer()->angles.x, 40.0f);
}

TEST_F(SailAnimationTest, TheSettersHoldTheAnglesWhereTheirAngleUnitsFitAndTheSailLuffsAndTurnsWithThem) {
  SailRig main = Rig(player, CVoile::kMainsail, 5, 6);
  // Each degree becomes 8 angle units, so the ends of the 32-bit range would overflow. The setters
  // hold such values at the limits instead of refusing them.
  main.animation->SetDeformerAngleX(std::numeric_limits<std::int32_t>::max());
  main.animation->SetDeformerAngleY(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(main.animation->GetDeformerAngleX(), CBhvVoile::kMaxDegrees);
  EXPECT_EQ(main.animation->GetDeformerAngleY(), CBhvVoile::kMinDegrees);
  Frame(main);
  ASSERT_NE(main.animation->GetWindDeformer(), nullptr);
  // Both sides, then a luff: the flipped side negates the lowest angle.
  for (const float target : {0.1f, 0.0f}) {
    main.sail->SetTargetAngle(target);
    Frame(main);
  }
  // The loop ends on a target of 0, which is the flipped side, so the lowest angle is negated. The
  // limit must leave room for that value as well.
  EXPECT_EQ(main.animation->GetWindDeformer()->angles.y, -static_cast<float>(CBhvVoile::kMinDegrees) * 8.0f);
  Luff(main, 0.5f);
  // Carries the luff past a kick, so the flapping also runs with the angles at their limits.
  for (int frame = 0; frame < 20; ++frame) Frame(main);
  EXPECT_TRUE(main.animation->IsLuffing());
}

// The wind deformer's angles and the flap's phase step as a file gives them; 0 when read.
struct DegreeCase {
  std::int32_t angleX;
  std::int32_t angleY;
  std::int32_t phaseStep;
  std::uint32_t result;
};

class SailDegreeFileTest : public ::testing::TestWithParam<DegreeCase> {};

TEST_P(SailDegreeFileTest, AnglesAndPhaseStepsWhoseAngleUnitsLeaveThirtyTwoBitsAreRefused) {
  const DegreeCase c = GetParam();
  behaviour_test::ChunkBuilder b;
  b.Named("v").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
  b.Begin("BHVV", 1);
  // Version 2 of this chunk holds the threshold, the weight and both angles. Negative angles go
  // through unsigned as their 32-bit pattern and must come back with their sign.
  b.Begin("BVDA", 2).F32(0.0f).F32(0.5f).U32(static_cast<std::uint32_t>(c.angleX));
  b.U32(static_cast<std::uint32_t>(c.angleY)).End();
  // The phase step is the fourth value; the others stay constant, so a refusal comes from the
  // case's own numbers.
  b.Begin("BVFA", 1).U32(15).F32(2.0f).F32(0.5f).U32(static_cast<std::uint32_t>(c.phaseStep)).F32(1.8f).End();
  b.End();
  CBhvVoile read;
  EXPECT_EQ(behaviour_test::ReadChunksInto(read, b.Bytes()), c.result);
  // After a refused read the angles carry no promise, so they are compared for accepted cases
  // alone.
  if (c.result == 0) {
    EXPECT_EQ(read.GetDeformerAngleX(), c.angleX);
    EXPECT_EQ(read.GetDeformerAngleY(), c.angleY);
  }
}

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
// The first two cases sit exactly on the limits and must be read. Each of the others puts one
// value outside, by a single degree or at the end of the 32-bit range. A file is refused where the
// setters would clamp.
INSTANTIATE_TEST_SUITE_P(
    Degrees, SailDegreeFileTest,
    ::testing::Values(DegreeCase{CBhvVoile::kMaxDegrees, CBhvVoile::kMinDegrees, CBhvVoile::kMaxDegrees, 0},
                      DegreeCase{0, -60, CBhvVoile::kMinDegrees, 0},
                      DegreeCase{CBhvVoile::kMaxDegrees + 1, -60, 90, framework::kErrChunkRead},
                      DegreeCase{CBhvVoile::kMinDegrees - 1, -60, 90, framework::kErrChunkRead},
                      DegreeCase{0, kLowest, 90, framework::kErrChunkRead},
                      DegreeCase{0, -60, kHighest, framework::kErrChunkRead},
                      DegreeCase{0, -60, kLowest, framework::kErrChunkRead}));

TEST_F(SailAnimationTest, ARestoredStateShowsEveryRowAtRestWithTheSavedAngles) {
  SailRig spi = Rig(player, CVoile::kSpinnaker, 5, 6);
  Frame(spi);
  CRepere* frame = FrameOf(spi.sail);
  frame->SetAngles(0.0f, 0.3f, 0.0f, -1, false);
  // Saved before the crumple and with the frame at 0.3, so both later changes have to be undone.
  EXPECT_EQ(spi.animation->SaveState(), 1);
  spi.sail->SetManoeuvreState(CBateau::kSpiPrepare, 1.0f);
  Frame(spi);
  frame->SetAngles(0.0f, 1.0f, 0.0f, -1, false);
  EXPECT_EQ(spi.animation->RestoreState(), 1);
  ExpectNear(Angles(spi.sail), CVect3(0.0f, 0.3f, 0.0f));
  // The rows return to their rest places and full radii, although the prepare had gathered them at
  // the foot.
  for (std::size_t row = 0; row < 5; ++row) EXPECT_FLOAT_EQ(RowPlaces(spi)[row], 0.25f * static_cast<float>(row));
  EXPECT_EQ(Radii(spi, 1), std::vector<float>(6, 1.0f));
}

TEST_F(SailAnimationTest, TheChunksKeepTheSettingsAndOldDeformerSettingsKeepTheDefaults) {
  CBhvVoile written;
  // The values differ from the defaults, such as the weight of 0.5 and the angle of -60, so a read
  // that skipped a setting would be noticed.
  written.SetSideThreshold(12.0f);
  written.SetDeformerWeight(0.25f);
  written.SetDeformerAngleX(3);
  written.SetDeformerAngleY(-45);
  written.SetFlapPeriod(9);
  // Starts as a failure, so a write that did not report back would not pass for a success.
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = behaviour_test::WrittenChunks(written, &result);
  ASSERT_EQ(result, 0u);
  CBhvVoile read;
  ASSERT_EQ(behaviour_test::ReadChunksInto(read, bytes), 0u);
  EXPECT_EQ(read.GetSideThreshold(), 12.0f);
  EXPECT_EQ(read.GetDeformerWeight(), 0.25f);
  EXPECT_EQ(read.GetDeformerAngleX(), 3);
  EXPECT_EQ(read.GetDeformerAngleY(), -45);
  EXPECT_EQ(read.GetFlapPeriod(), 9);

  behaviour_test::ChunkBuilder old;
  old.Named("v").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
  // Version 1 of the chunk holds the threshold alone; the weight and the angles are not in the
  // file and stay at their defaults.
  old.Begin("BHVV", 1).Begin("BVDA", 1).F32(7.0f).End().End();
  CBhvVoile legacy;
  ASSERT_EQ(behaviour_test::ReadChunksInto(legacy, old.Bytes()), 0u);
  EXPECT_EQ(legacy.GetSideThreshold(), 7.0f);
  EXPECT_EQ(legacy.GetDeformerWeight(), 0.5f);
  EXPECT_EQ(legacy.GetDeformerAngleY(), -60);

  behaviour_test::ChunkBuilder bare;
  bare.Named("v").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
  CBhvVoile plain;
  EXPECT_EQ(behaviour_test::ReadChunksInto(plain, bare.Bytes()), 0u) << "no further chunk: unchanged";
  behaviour_test::ChunkBuilder wrong;
  // The stream may end after the base chunks, but a chunk that does follow must carry the expected
  // tag.
  wrong.Named("v").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End().Begin("XXXX", 1).End();
  CBhvVoile other;
  EXPECT_EQ(behaviour_test::ReadChunksInto(other, wrong.Bytes()), framework::kErrWrongTag);
}

}  // namespace
}  // namespace simulation_test
