// A boat set up by Init: its graphic, the ship movement before the floating behaviour, two polars
// answering nothing yet, three sails on "Ship Layer" frames with their offsets, types and angles;
// a sail that cannot be made reported in the message box; the heading and crew taken from the frame.
#include <gtest/gtest.h>

#include "framework/objects/CMemoryException.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/BehaviourFixture.h"

namespace simulation_test {
namespace {

using behaviour_test::CountingBhv;

// Sets boats up through Init and checks what they hold afterwards: behaviours, polars, sails and
// the frames the sails hang on. The fixture lists four models before each test, and InitBoat
// builds a boat on a fresh frame from that list. A test therefore changes the models or the
// behaviour makers first and calls InitBoat second. Where a sail name must be set beforehand, a
// failure is expected or Init is not wanted, the test creates the boat itself.
class InitTest : public SimulationFixture {
 protected:
  void SetUp() override {
    SimulationFixture::SetUp();
    models.models = {"acup_coque", "ZIZ_Voile", "ZIZ_Spi_M", "ZIZ_Genois_M"};
  }
  // A new boat set up by Init on a new frame below a root held by the test; the frame holds it.
  CBateau* InitBoat(float heading = 0.0f) {
    CGMRepere* root = Hold(new CGMRepere());
    auto* frame = new CGMRepere();
    // The test's own reference keeps the frame alive until the root has it as a child; it is given
    // back right after.
    frame->AddRef();
    // The heading must be on the frame before Init runs, since the boat is expected to take its
    // own from there.
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    root->AddChildFrame(frame);
    frame->Release();
    auto* boat = new CBateau();
    boat->AddRef();
    EXPECT_EQ(boat->Init("acup_coque", frame), 0);
    return boat;
  }
};

TEST_F(InitTest, ABoatIsBuiltWithItsBehavioursPolarsAndThreeSails) {
  // Without this maker the boat ends up with one behaviour instead of two, as the next test shows.
  factory.makers[framework::ClassIdOf("CBhvAssiette")] = [] { return new CountingBhv(); };
  CBateau* boat = InitBoat(1.25f);
  EXPECT_EQ(boat->GetName(), "acup_coque");
  EXPECT_EQ(boat->GetGraphicCount(), 1);
  ASSERT_EQ(boat->GetBehaviourCount(), 2);
  CBhv* first = boat->GetFirstBehaviour();
  EXPECT_EQ(first->GetClassId(), framework::ClassIdOf("CBhvShipMovement"));
  EXPECT_TRUE(first->IsActive());
  // GetNextBehaviour goes on from the GetFirstBehaviour call above, so the two calls must stay in
  // this order.
  EXPECT_TRUE(boat->GetNextBehaviour()->IsActive()) << "the floating behaviour, second";
  EXPECT_FLOAT_EQ(boat->GetHeading(), 1.25f) << "from the frame";

  ASSERT_EQ(boat->GetPolarCount(), 2);
  EXPECT_EQ(boat->GetPolar(0)->GetConfig(), 1);
  EXPECT_EQ(boat->GetPolar(1)->GetConfig(), 2);
  EXPECT_EQ(boat->GetPolar(0)->Evaluate(1.0f, 12.0f), 0.0f);
  EXPECT_EQ(boat->GetVmgEntry(12).upwind, 0.0f);

  ASSERT_EQ(boat->GetSailCount(), 3);
  const int types[] = {CVoile::kMainsail, CVoile::kSpinnaker, CVoile::kGenoa};
  const char* names[] = {"ZIZ_Voile", "ZIZ_Spi_M", "ZIZ_Genois_M"};
  // Listed in the order the sails are made, like the types and names above; the mainsail sits on
  // its layer without an offset.
  const CVect3 offsets[] = {CVect3(), CVect3(0.0f, -34.0f, 4.9f), CVect3(0.0f, 1.7f, 1.7f)};
  CRepere* boatFrame = FrameOf(boat);
  // The walk starts here and moves on with GetNextChildFrame at the end of each pass, so layer i
  // is expected to carry sail i.
  CRepere* layer = boatFrame->GetFirstChildFrame();
  for (int i = 0; i < 3; ++i) {
    CVoile* sail = boat->GetSail(i);
    EXPECT_EQ(sail->GetType(), types[i]);
    EXPECT_EQ(sail->GetName(), names[i]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), "Ship Layer");
    EXPECT_EQ(layer->GetAttachedObject(), sail);
    auto* graphic = static_cast<ModelGraphic*>(sail->GetGraphic(0));
    ExpectNear(graphic->GetPosition(), offsets[i]);
    layer = boatFrame->GetNextChildFrame();
  }
}

TEST_F(InitTest, ABoatOfInitAloneSailsOnATenthOfAKnot) {
  CBateau* boat = InitBoat();
  FrameTime(20);
  // The wind is 12, but the polars still answer 0, so the target speed comes out at the 0.1
  // checked below.
  boat->StepPhysics(1.0f, 12.0f);
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), 0.1f);
  EXPECT_EQ(boat->GetBehaviourCount(), 1) << "no floating behaviour can be made: none, and no failure";
}

TEST_F(InitTest, ASailThatCannotBeMadeIsReportedAndTheOthersStay) {
  // The genoa is the last of the three, so the mainsail and the spinnaker are already there when
  // it fails.
  models.models.erase("ZIZ_Genois_M");
  testing::internal::CaptureStderr();
  CBateau* boat = InitBoat();
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("Je ne peux pas créer cette voile"), std::string::npos) << logged;
  ASSERT_EQ(boat->GetSailCount(), 2);
  EXPECT_EQ(boat->GetSail(1)->GetType(), CVoile::kSpinnaker);

  // The genoa is still missing as well, so the mainsail is the one sail left that can be made.
  models.models.erase("ZIZ_Spi_M");
  testing::internal::CaptureStderr();
  CBateau* second = InitBoat();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(second->GetSailCount(), 1) << "the set-up stops at the first sail that fails";
}

TEST_F(InitTest, ModelNamesReplaceTheDefaultSails) {
  models.models.insert("acup_GV");
  auto* boat = Hold(new CBateau());
  // The name has to be set before Init, which makes the sails.
  boat->SetSailModelName(CVoile::kMainsail, "acup_GV");
  CGMRepere* frame = Hold(new CGMRepere());
  ASSERT_EQ(boat->Init("acup_coque", frame), 0);
  EXPECT_EQ(boat->GetSail(0)->GetName(), "acup_GV");
}

TEST_F(InitTest, ABoatWithoutItsModelThrowsAndKeepsNothing) {
  auto* boat = Hold(new CBateau());
  // The missing model is enough to fail, so no frame is needed; the counts below show that nothing
  // was added before the throw.
  EXPECT_THROW(boat->Init("nothing", nullptr), CMemoryException);
  EXPECT_EQ(boat->GetGraphicCount(), 0);
  EXPECT_EQ(boat->GetBehaviourCount(), 0);
}

TEST_F(InitTest, AFrameGivesItsCrewToTheBoatAttachedToIt) {
  CGMRepere* frame = Hold(new CGMRepere());
  auto* crewFrame = new CGMRepere();
  auto* crew = new CEquipe();
  crew->AddRef();
  crewFrame->AddRef();
  crewFrame->SetAttachedObject(crew);
  // The crew's frame is in place before the boat is attached, because attaching is the step that
  // hands the crew over; Init is not called at all.
  frame->AddChildFrame(crewFrame);
  crewFrame->Release();
  auto* boat = new CBateau();
  boat->AddRef();
  frame->SetAttachedObject(boat);
  EXPECT_EQ(boat->GetCrew(), crew);
}

}  // namespace
}  // namespace simulation_test
