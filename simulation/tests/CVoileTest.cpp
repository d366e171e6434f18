// Sails: luff ranges, the spinnaker's idle luff, the angle easing with the genoa furled against a
// spinnaker, manoeuvre state flags, set-up with its graphic and animation behaviour, decals, and
// the "VOIL" chunk.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CMemoryException.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/ChunkBuilder.h"

namespace simulation_test {
namespace {

using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

class SailTest : public SimulationFixture {
 protected:
  // A sail made by Init on a frame below a root held by the test.
  CVoile* SailOnFrame(const char* model, CGMRepere** frameOut = nullptr) {
    // The model has to be known before Init runs, because Init throws when it cannot find it.
    models.models.insert(model);
    CGMRepere* frame = Hold(new CGMRepere());
    auto* sail = new CVoile();
    sail->AddRef();
    EXPECT_EQ(sail->Init(model, frame), 0);
    if (frameOut != nullptr) *frameOut = frame;
    return sail;
  }
};

TEST_F(SailTest, LuffValuesAreBroughtIntoTheirRange) {
  NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
  sail->SetLuff(3.0f, 30.0f);
  EXPECT_FLOAT_EQ(sail->GetLuff(), 0.4f);
  EXPECT_FLOAT_EQ(sail->GetWindAmount(), 2.0f);
  // Zero stays zero for both values: it is not raised to a lower bound, although a small luff such
  // as 3 comes out as 0.4.
  sail->SetLuff(0.0f, 0.0f);
  EXPECT_EQ(sail->GetLuff(), 0.0f);
  EXPECT_EQ(sail->GetWindAmount(), 0.0f);
  sail->SetLuff(12.0f, 7.0f);
  EXPECT_FLOAT_EQ(sail->GetLuff(), 1.2f);
}

// No luff is ever set here. The 1 is made up when the value is read and not stored, so the same
// sail reads 0 again once it is hoisted.
TEST_F(SailTest, ASpinnakerWithoutLuffReportsOneUnlessHoisted) {
  NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
  sail->SetType(CVoile::kSpinnaker);
  sail->SetManoeuvreState(CBateau::kSpiPrepared, -1.0f);
  EXPECT_EQ(sail->GetLuff(), 1.0f);
  sail->SetManoeuvreState(CBateau::kSpiHoisted, -1.0f);
  EXPECT_EQ(sail->GetLuff(), 0.0f);
}

TEST_F(SailTest, ManoeuvreStatesAreNotedOnce) {
  NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
  // Marked as handled first, so that the test sees a new state clear the mark. The repeated state
  // below must leave it set.
  sail->SetStateHandled(true);
  sail->SetManoeuvreState(1, 5.0f);
  EXPECT_TRUE(sail->IsStateChanged());
  EXPECT_FALSE(sail->IsStateHandled());
  sail->SetStateHandled(true);
  sail->SetManoeuvreState(1, 9.0f);
  EXPECT_TRUE(sail->IsStateHandled()) << "the same state changes nothing";
  // The second call's 9 is dropped together with its state; the duration still belongs to the call
  // that changed the state.
  EXPECT_FLOAT_EQ(sail->GetManoeuvreDuration(), 5.0f);
  sail->ResetState();
  EXPECT_FALSE(sail->IsStateChanged());
  EXPECT_EQ(sail->GetManoeuvreState(), -1);
}

TEST_F(SailTest, TheAngleClosesItsGapByTwoOverPiArctanTwoT) {
  CGMRepere* frame = nullptr;
  NodRef<CVoile> sail = NodRef<CVoile>::TakeOver(SailOnFrame("Voile", &frame));
  sail->SetType(CVoile::kMainsail);
  // Sets the angle at once, without easing, which gives the step below a known starting point.
  sail->SetAngleNow(0.2f);
  EXPECT_FLOAT_EQ(sail->GetAngle(), 0.2f);
  sail->SetTargetAngle(1.2f);
  FrameTime(20);
  // The return value is the target, not the eased angle, which is read through GetAngle.
  EXPECT_FLOAT_EQ(sail->UpdateAngle(), 1.2f);
  // A frame of 20 ms makes t 0.02 s, so the share is 2/pi * arctan(0.04), about 0.02546. The gap
  // is 1.2 - 0.2 = 1.0, and the angle moves from 0.2 to about 0.2255.
  const float expected = static_cast<float>(0.2 + 0.636619772284456098 * std::atan(0.04f) * 1.0);
  EXPECT_NEAR(sail->GetAngle(), expected, 1e-6f);
  EXPECT_NEAR(sail->GetAngle() - 0.2f, 0.025f, 0.001f) << "about 2.5 % of the gap per frame at 50 frames a second";
}

TEST_F(SailTest, AGenoaFurledAgainstAHoistingSpinnakerEasesTowardsZero) {
  NodRef<CVoile> sail = NodRef<CVoile>::TakeOver(SailOnFrame("Genois"));
  sail->SetType(CVoile::kGenoa);
  sail->SetAngleNow(0.5f);
  sail->SetManoeuvreState(CBateau::kSpiHoist, 5.0f);
  FrameTime(20);
  // No target was set: the hoisting state alone makes the target 0, and the angle then eases down
  // from 0.5 instead of jumping.
  EXPECT_EQ(sail->UpdateAngle(), 0.0f);
  EXPECT_LT(sail->GetAngle(), 0.5f);
}

TEST_F(SailTest, InitGivesTheAnimationBehaviourTheSailsGraphic) {
  // Registered before the sail is made, because Init asks the factory for its animation behaviour
  // while it runs.
  factory.makers[framework::ClassIdOf("CBhvVoile")] = [] { return new CBhvVoile(); };
  NodRef<CVoile> sail = NodRef<CVoile>::TakeOver(SailOnFrame("ZIZ_Voile"));
  ASSERT_EQ(sail->GetGraphicCount(), 1);
  EXPECT_EQ(static_cast<CObjGDB*>(sail->GetGraphic(0))->GetName(), "ZIZ_Voile") << "built from its model file";
  auto* animation = static_cast<CBhvVoile*>(sail->FindBehaviour(CBhvVoile::ClassRecord()->classId));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetGraphicsObject(), sail->GetGraphic(0));
  EXPECT_EQ(animation->GetGraphicsPart(), nullptr) << "no part of the graphic is bound to a mesh";
  EXPECT_TRUE(animation->IsActive());
  // Init leaves the kind of sail open, so whoever creates a sail sets its type separately.
  EXPECT_EQ(sail->GetType(), CVoile::kNone);
}

TEST_F(SailTest, ASailWithoutItsModelThrows) {
  NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
  EXPECT_THROW(sail->Init("missing", nullptr), CMemoryException);
  // The failed Init must not leave a half-built graphic attached to the sail.
  EXPECT_EQ(sail->GetGraphicCount(), 0);
}

TEST_F(SailTest, DecalsHangHiddenOnFramesOfTheirOwnMarkedByTheSailKind) {
  // A plain CObjQRN is enough for the scenery class, as only the decal's user value and its frame
  // are checked.
  factory.makers[framework::ClassIdOf("CDecors")] = [] { return new CObjQRN(); };
  CGMRepere* parent = Hold(new CGMRepere());
  NodRef<CVoile> genoa = NodRef<CVoile>::Adopt(new CVoile());
  genoa->SetType(CVoile::kGenoa);
  EXPECT_EQ(genoa->AttachDecal("logo", parent), 0);
  ASSERT_NE(genoa->GetDecal(), nullptr);
  // The user value tells the kinds of decal apart: 8192 on a genoa, 4096 on a spinnaker, and one
  // more, 4097, for the spinnaker's second decal.
  EXPECT_EQ(genoa->GetDecal()->GetUserValue(), 8192);
  EXPECT_EQ(parent->GetChildFrameCount(), 1);
  EXPECT_EQ(parent->GetFirstChildFrame()->GetAttachedObject(), genoa->GetDecal());
  NodRef<CVoile> spinnaker = NodRef<CVoile>::Adopt(new CVoile());
  spinnaker->SetType(CVoile::kSpinnaker);
  EXPECT_EQ(spinnaker->AttachDecal("logo", parent), 0);
  EXPECT_EQ(spinnaker->AttachSecondDecal("numero", parent), 0);
  EXPECT_EQ(spinnaker->GetDecal()->GetUserValue(), 4096);
  EXPECT_EQ(spinnaker->GetSecondDecal()->GetUserValue(), 4097);
  // With the maker gone the factory cannot create the decal. AttachDecal reports that as a
  // non-zero result, whereas Init throws for a missing model.
  factory.makers.erase(framework::ClassIdOf("CDecors"));
  EXPECT_NE(spinnaker->AttachDecal("logo", parent), 0) << "no scenery class: the factory's error";
}

TEST_F(SailTest, TheTypeRoundTripsThroughItsChunkWhateverItsTag) {
  NodRef<CVoile> written = NodRef<CVoile>::Adopt(new CVoile());
  written->SetName("Spi");
  written->SetType(CVoile::kSpinnaker);
  std::uint32_t result = 1;
  std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);
  ASSERT_GE(bytes.size(), 12u);
  // The sail's own chunk is the last 12 bytes: 4 of tag, 4 of size, 2 of version and 2 of type.
  // The type's low byte is therefore the second from the end.
  EXPECT_EQ(std::string(bytes.end() - 12, bytes.end() - 8), "VOIL");
  EXPECT_EQ(bytes[bytes.size() - 2], 2);
  NodRef<CVoile> read = NodRef<CVoile>::Adopt(new CVoile());
  // A state set before reading makes the reset to -1 visible.
  read->SetManoeuvreState(3, 5.0f);
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetType(), CVoile::kSpinnaker);
  EXPECT_EQ(read->GetManoeuvreState(), -1) << "reading resets the state";
  // Another tag of the same length leaves the layout intact, and the type is still read: this
  // chunk is taken by its position, not by its name.
  std::copy_n("LIOV", 4, bytes.end() - 12);
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  // Half of the 16-bit type is now missing, so the read has to fail rather than return a partial
  // value.
  bytes.pop_back();
  EXPECT_EQ(ReadChunksInto(*read, bytes), framework::kErrChunkRead);
}

}  // namespace
}  // namespace simulation_test
