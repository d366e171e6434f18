// The ship-movement behaviour: nothing without a weather view, the wind turned into the step's
// convention, boats only as hosts, and the restart snapshot of the boat and its frame.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/tests/SimulationTestSupport.h"

namespace simulation_test {
namespace {

// Steps a ship movement by calling Process directly and reads the outcome from the boat and its
// frame. Process needs a host and a weather view, which ConstantWind supplies while it is in
// scope, and the frame time is set before stepping. SaveState and RestoreState work on the boat
// together with its frame, so both need a boat that has one.
class ShipMovementTest : public SimulationFixture {
 protected:
  // The boat's ship movement, attached and active, held by the boat.
  static CBhvShipMovement* Movement(CBateau* boat) {
    auto* movement = new CBhvShipMovement();
    movement->AddRef();
    EXPECT_TRUE(boat->AddBehaviour(movement));
    boat->ActivateBehaviour(movement);
    return movement;
  }
};

TEST_F(ShipMovementTest, WithoutAWeatherViewTheBoatStaysWhereItIs) {
  CBateau* boat = BoatOnFrame();
  boat->SetFixedSpeed(true);
  CBhvShipMovement* movement = Movement(boat);
  FrameTime(20);
  EXPECT_FALSE(movement->Process());
  EXPECT_FLOAT_EQ(Position(boat).z, 0.0f);
  // With no host at all, both calls answer false instead of reaching for a boat.
  CBhvShipMovement orphan;
  EXPECT_FALSE(orphan.Process());
  EXPECT_FALSE(orphan.Start());
}

TEST_F(ShipMovementTest, TheWindDirectionIsTurnedBeforeTheStep) {
  CBateau* boat = BoatOnFrame(1.0f);
  CBhvShipMovement* movement = Movement(boat);
  ConstantWind wind(0.0f, 12.0f);
  FrameTime(20);
  EXPECT_TRUE(movement->Process());
  // A direction of 0 reaches the boat as a full turn, not as 0.
  EXPECT_FLOAT_EQ(boat->GetWindDirectionIn(), 6.2831855f);
  EXPECT_FLOAT_EQ(boat->GetWindSpeedIn(), 12.0f);
  // For the boat at 1.0 this is 3.14159 - 5.28319 = -2.14159; being negative, it gets a full turn
  // added and becomes 4.14159.
  const float expected = static_cast<float>(3.141592654 - (6.2831855f - 1.0f)) + 6.2831855f;
  EXPECT_NEAR(boat->GetTrueWindAngle(), expected, 1e-5f);
}

TEST_F(ShipMovementTest, OnlyBoatsAreHosts) {
  NodRef<CObjQRN> buoy = NodRef<CObjQRN>::Adopt(new CObjQRN());
  NodRef<CBhvShipMovement> movement = NodRef<CBhvShipMovement>::Adopt(new CBhvShipMovement());
  EXPECT_FALSE(movement->CanAttachTo(buoy.Get()));
  EXPECT_EQ(movement->GetName(), "BhvShipMovement");
}

TEST_F(ShipMovementTest, RestoringTheSnapshotReturnsTheBoatExactly) {
  CBateau* boat = BoatOnFrame(0.3f);
  // The polar answers 8 for angles up to 6.3, just past a full turn, so its answer does not depend
  // on how the boat turns.
  boat->AddPolar(MakePolar(1, {12.0f}, {0.0f, 6.3f}, [](float, float) { return 8.0f; }).Get());
  CBhvShipMovement* movement = Movement(boat);
  ConstantWind wind(2.0f, 12.0f);
  FrameTime(20);
  boat->SetRudder(15, false);
  // A hundred steps of 20 ms are two seconds of turning under rudder 15, which carries the boat
  // away from its starting values before the snapshot.
  for (int i = 0; i < 100; ++i) movement->Process();
  ASSERT_TRUE(movement->SaveState());
  const CVect3 position = Position(boat);
  const CVect3 angles = Angles(boat);
  const float heading = boat->GetHeading();
  const float speed = boat->GetSpeed();
  const float mainAngle = boat->GetMainAngle();

  // Rudder, sails and capsize are all changed and the boat sails on, so a restore that skipped one
  // of them would show.
  boat->SetRudder(-40, false);
  boat->SetSailConfig(2);
  boat->SetCapsized(true, true);
  for (int i = 0; i < 100; ++i) movement->Process();
  ASSERT_TRUE(movement->RestoreState());
  const CVect3 restored = Position(boat);
  EXPECT_FLOAT_EQ(restored.x, position.x);
  EXPECT_FLOAT_EQ(restored.z, position.z);
  EXPECT_FLOAT_EQ(Angles(boat).y, angles.y);
  EXPECT_FLOAT_EQ(Angles(boat).z, angles.z);
  EXPECT_FLOAT_EQ(boat->GetHeading(), heading);
  EXPECT_FLOAT_EQ(boat->GetSpeed(), speed);
  EXPECT_EQ(boat->GetRudder(), 15);
  // The test itself never sets 1; it is the configuration the boat had when the snapshot was
  // taken.
  EXPECT_EQ(boat->GetSailConfig(), 1);
  EXPECT_FLOAT_EQ(boat->GetMainAngle(), mainAngle);
  EXPECT_FALSE(boat->IsCapsized());
}

TEST_F(ShipMovementTest, ABoatWithoutAFrameCannotBeSnapshot) {
  auto* boat = Hold(new CBateau());
  CBhvShipMovement* movement = Movement(boat);
  // Without a frame there is no position to store and none to write back, so both directions
  // refuse.
  EXPECT_FALSE(movement->SaveState());
  EXPECT_FALSE(movement->RestoreState());
}

}  // namespace
}  // namespace simulation_test
