// Particles on an injected clock: births around the base values, whole-second start delays, a
// clock going back, rebirth without moving, motion under acceleration, and the waiting hold.
#include "engine3d/scene/CParticles.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/random/Random.h"

namespace {

using framework::CVect3;

// Steps a CParticles system by hand: the fixture fixes the random seed and replaces the clock with
// its own now, so a test moves time, calls Update and reads the particles. The birth tests fill in
// Settings first and then call Restart over several particles, while the motion tests plant one
// particle of known age through OneParticle. A step is the change in now since the system last
// took the time, so now has to move before Update for a particle to age.
class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SeedRandom(12345);
    // The lambda reads now at each call, so assigning now is enough to move time. now is declared
    // before particles and therefore outlives it.
    particles.SetClock([this] { return now; });
  }
  // One particle with the given age and lifetime, at rest at the origin.
  void OneParticle(float age, float lifetime) {
    Particle& p = particles.SetParticleCount(1)[0];
    p.age = age;
    p.lifetime = lifetime;
    // Differs from the base positions set in the tests, so a particle placed again can be told
    // from one that only moved.
    p.position = CVect3(7, 7, 7);
  }
  const Particle& First() const { return particles.GetParticles()[0]; }

  double now = 1000.0;
  CParticles particles;
};

TEST_F(ParticlesTest, ZeroSpreadsGiveBirthExactlyAtTheBase) {
  ParticleSettings& s = particles.Settings();
  s.basePosition = CVect3(1, 2, 3);
  s.baseVelocity = CVect3(0, 4, 0);
  particles.SetParticleCount(3);
  particles.Restart();
  for (const Particle& p : particles.GetParticles()) {
    EXPECT_EQ(p.position.x, 1.0f);
    EXPECT_EQ(p.position.z, 3.0f);
    EXPECT_EQ(p.velocity.y, 4.0f);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_EQ(p.lifetime, 1.0f);
  }
}

TEST_F(ParticlesTest, RestartDelaysAreWholeSecondsBelowTheLifetime) {
  particles.Settings().lifetimeBase = 5.0f;
  particles.SetParticleCount(400);
  particles.Restart();
  std::set<float> delays;
  for (const Particle& p : particles.GetParticles()) delays.insert(p.age);
  // A negative age is the time left to wait. With a lifetime of 5 the delays run from 0 to 4
  // seconds, and 400 particles are plenty to hit all five.
  EXPECT_EQ(delays, (std::set<float>{-4, -3, -2, -1, 0}));
}

TEST_F(ParticlesTest, BirthPositionsLieWithinTheSpread) {
  particles.Settings().basePosition = CVect3(10, 0, 0);
  particles.Settings().positionSpread = CVect3(2, 0, 0);
  particles.SetParticleCount(300);
  particles.Restart();
  for (const Particle& p : particles.GetParticles()) {
    // The spread is the full width, not the radius: 10 - 2/2 = 9 is included and 10 + 2/2 = 11 is
    // not.
    EXPECT_GE(p.position.x, 9.0f);
    EXPECT_LT(p.position.x, 11.0f);
  }
}

TEST_F(ParticlesTest, AClockGoingBackChangesNothing) {
  particles.Settings().acceleration = CVect3(0, -9.8f, 0);
  OneParticle(0.3f, 10.0f);
  now -= 5.0;
  EXPECT_EQ(particles.Update(), 1u);
  EXPECT_EQ(First().age, 0.3f);
  EXPECT_EQ(First().position.y, 7.0f);
  // The clock now reads 996 against the 995 of the last update, so the step is 1.0 and the age 0.3
  // + 1.0.
  now += 1.0;  // measured from the time that went back
  particles.Update();
  EXPECT_NEAR(First().age, 1.3f, 1e-6f);
}

TEST_F(ParticlesTest, AParticleOutlivingItsLifetimeIsRebornWithoutMoving) {
  ParticleSettings& s = particles.Settings();
  s.basePosition = CVect3(1, 2, 3);
  s.baseVelocity = CVect3(5, 0, 0);
  s.acceleration = CVect3(0, -9.8f, 0);
  OneParticle(0.4f, 0.5f);
  // 0.4 + 0.2 passes the lifetime of 0.5. Had the newborn also moved in this step, x would be 1 +
  // 5 * 0.2 = 2.
  now += 0.2;
  particles.Update();
  EXPECT_EQ(First().position.x, 1.0f);
  EXPECT_EQ(First().position.y, 2.0f);
  EXPECT_EQ(First().position.z, 3.0f);
  EXPECT_EQ(First().velocity.x, 5.0f);
  EXPECT_EQ(First().lifetime, 1.0f);
  EXPECT_EQ(First().age, 0.0f);
}

TEST_F(ParticlesTest, AStartedParticleAcceleratesThenMoves) {
  particles.Settings().acceleration = CVect3(0, -10, 0);
  OneParticle(1.0f, 10.0f);
  now += 0.5;
  particles.Update();
  EXPECT_NEAR(First().velocity.y, -5.0f, 1e-5f);
  // The new velocity does the moving: 7 - 5 * 0.5 = 4.5. Moving before accelerating would leave y
  // at 7.
  EXPECT_NEAR(First().position.y, 7.0f - 2.5f, 1e-5f);
}

TEST_F(ParticlesTest, AParticleStartingInTheStepIsPlacedAgain) {
  particles.Settings().basePosition = CVect3(-1, -1, -1);
  OneParticle(-0.1f, 10.0f);
  now += 0.5;
  particles.Update();
  EXPECT_NEAR(First().age, 0.4f, 1e-6f);
  EXPECT_EQ(First().position.x, -1.0f) << "placed at birth (then moved by a zero velocity)";
}

TEST_F(ParticlesTest, HeldParticlesKeepWaiting) {
  particles.Settings().holdWaiting = true;
  OneParticle(-2.0f, 10.0f);
  // Without the hold this step would start the particle, at age -2 + 5 = 3.
  now += 5.0;
  particles.Update();
  EXPECT_EQ(First().age, -2.0f);
}

TEST_F(ParticlesTest, AnEmptySystemStillTakesTheTime) {
  EXPECT_EQ(particles.Update(), 0u);
  OneParticle(0.0f, 10.0f);
  now += 1.0;
  particles.Update();
  EXPECT_NEAR(First().age, 1.0f, 1e-6f) << "measured from the empty update";
}

TEST(ParticlesRegistryTest, SystemsJoinWhenMadeAndLeaveWhenDestroyed) {
  // The count is shared by all systems in the process, so the checks are relative to it.
  const std::uint32_t before = CParticles::GetRegisteredCount();
  {
    CParticles first;
    CParticles second;
    EXPECT_EQ(CParticles::GetRegisteredCount(), before + 2);
  }
  EXPECT_EQ(CParticles::GetRegisteredCount(), before);
}

}  // namespace
