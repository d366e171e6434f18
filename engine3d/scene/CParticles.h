// CParticles: a particle system: a fixed number of particles born at random around a base
// position and velocity, moved by a constant acceleration for a random lifetime, then reborn. It
// computes positions only; its owner draws them. Time comes from its own clock in seconds, apart
// from the game clock. Global state: the particle registry (systems join it when made).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjGDB.h"

// One particle: position and velocity (metres, metres per second), its age in seconds (negative
// while it waits to start) and its lifetime in seconds.
struct Particle {
  framework::CVect3 position;
  framework::CVect3 velocity;
  float age = 0.0f;
  float lifetime = 0.0f;
};

// What the owner sets directly. A value drawn "around" a base with a spread lies in
// [base - spread / 2, base + spread / 2), in steps of a thousandth of the spread.
struct ParticleSettings {
  framework::CVect3 basePosition;
  framework::CVect3 positionSpread;
  framework::CVect3 baseVelocity;
  framework::CVect3 velocitySpread;
  // Added to the velocity of every moving particle per second.
  framework::CVect3 acceleration;
  float lifetimeBase = 1.0f;
  float lifetimeSpread = 0.0f;
  // While set, particles that wait to start keep waiting, and dead ones are reborn waiting.
  bool holdWaiting = false;
};

// Draws from the project random generator. The parameters are not stored in the object's file.
class CParticles : public CObjGDB {
 public:
  // Seconds, double precision; the default counts from the program's start.
  using Clock = std::function<double()>;

  // No particles; the last update time is now; joins the particle registry under an automatic key.
  CParticles();
  // Leaves the registry.
  ~CParticles() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Replaces the particles by n at rest at the origin (Restart gives them their birth values);
  // with no memory for them the system holds none.
  virtual std::span<Particle> SetParticleCount(std::uint32_t n);
  // Every particle reborn, then given a start delay of a whole number of seconds below
  // lifetimeBase.
  virtual void Restart();
  // Advances every particle to the clock's time: dt = time since the last update, 0 when the
  // clock went back. A particle that started in this step is placed again; one older than its
  // lifetime is reborn (with a whole-second start delay unless holdWaiting) and does not move; a
  // started one gains acceleration x dt, then moves by velocity x dt. Returns the particle count.
  virtual std::uint32_t Update();
  // New birth position, velocity, start delay (below lifetimeSpread) and lifetime.
  virtual void RespawnParticle(std::uint32_t index);

  // Replaces the clock (tests); the last update time becomes its now.
  void SetClock(Clock clock);
  ParticleSettings& Settings() { return m_settings; }
  std::span<const Particle> GetParticles() const { return m_particles; }
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_particles.size()); }

  // Systems in the particle registry.
  static std::uint32_t GetRegisteredCount();

 private:
  // A random value around base: r x spread x 0.001 + base - spread x 0.5, r in 0..999.
  static float Around(float base, float spread);
  // A start delay of a whole number of seconds below lifetimeBase.
  float WholeSecondDelay() const;
  // Birth position, drawn z, then y, then x.
  void PlaceAtBirth(Particle& particle) const;

  ParticleSettings m_settings;
  std::vector<Particle> m_particles;
  Clock m_clock;
  double m_lastTime = 0.0;
};
