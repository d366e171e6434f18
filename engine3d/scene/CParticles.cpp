// CParticles: birth, update and the particle registry.
#include "engine3d/scene/CParticles.h"

#include <cmath>
#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjectRegistry.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

// Simulates a set of particles from random birth values. The owner fills the settings, sizes the
// set and calls Restart; each Update then ages the particles, moves the started ones and sends
// those past their lifetime back through RespawnParticle. A negative age is the wait still left,
// so one field is both countdown and age. All draws share one generator, so changing their order
// changes the outcome.
DEFINE_CLASS_RECORD(CParticles, CObjGDB)

using framework::CVect3;

namespace {

constexpr int kDraws = 1000;
constexpr float kThousandth = 0.001f;
constexpr double kSecondsPerMs = 0.001;

// The program's start, as the default clock counts from it.
const double g_programStart = platform::MonotonicMilliseconds();

double SecondsSinceStart() { return (platform::MonotonicMilliseconds() - g_programStart) * kSecondsPerMs; }

float Draw() { return static_cast<float>(platform::NextRandom() % kDraws); }

CObjectRegistry<CParticles>& Systems() {
  // Never destroyed: systems that outlive main still leave it.
  static auto* registry = new CObjectRegistry<CParticles>();
  return *registry;
}

}  // namespace

// Relies on m_clock being declared before m_lastTime: the clock must be set when the second
// initialiser calls it.
CParticles::CParticles() : m_clock(&SecondsSinceStart), m_lastTime(m_clock()) { Systems().Register(this); }

CParticles::~CParticles() { Systems().Unregister(this); }

std::uint32_t CParticles::GetRegisteredCount() { return Systems().GetCount(); }

void CParticles::SetClock(Clock clock) {
  m_clock = std::move(clock);
  m_lastTime = m_clock();
}

// With base 10 and spread 4, a draw of 0 gives 8 and a draw of 999 gives 11.996.
float CParticles::Around(float base, float spread) { return Draw() * spread * kThousandth + base - spread * 0.5f; }

// With lifetimeBase 3.5, a draw of 900 gives 3.15, cut to a wait of 3 seconds; a base from 0 to 1
// gives no wait.
float CParticles::WholeSecondDelay() const { return -std::trunc(Draw() * m_settings.lifetimeBase * kThousandth); }

void CParticles::PlaceAtBirth(Particle& particle) const {
  const CVect3& base = m_settings.basePosition;
  const CVect3& spread = m_settings.positionSpread;
  particle.position.z = Around(base.z, spread.z);
  particle.position.y = Around(base.y, spread.y);
  particle.position.x = Around(base.x, spread.x);
}

std::span<Particle> CParticles::SetParticleCount(std::uint32_t n) {
  // Asks for the old storage to be freed before the new is allocated; spans handed out earlier
  // become invalid.
  m_particles.clear();
  m_particles.shrink_to_fit();
  try {
    m_particles.resize(n);
  } catch (const std::bad_alloc&) {
    m_particles.clear();
  }
  return m_particles;
}

void CParticles::Restart() {
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    RespawnParticle(i);
    m_particles[i].age = WholeSecondDelay();
  }
}

void CParticles::RespawnParticle(std::uint32_t index) {
  Particle& particle = m_particles.at(index);
  PlaceAtBirth(particle);
  const CVect3& base = m_settings.baseVelocity;
  const CVect3& spread = m_settings.velocitySpread;
  particle.velocity.z = Around(base.z, spread.z);
  particle.velocity.y = Around(base.y, spread.y);
  particle.velocity.x = Around(base.x, spread.x);
  particle.age = -(Draw() * m_settings.lifetimeSpread * kThousandth);
  particle.lifetime = Around(m_settings.lifetimeBase, m_settings.lifetimeSpread);
}

std::uint32_t CParticles::Update() {
  const double now = m_clock();
  const auto dt = static_cast<float>(now > m_lastTime ? now - m_lastTime : 0.0);
  m_lastTime = now;
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    Particle& particle = m_particles[i];
    if (!(particle.age < 0.0f && m_settings.holdWaiting)) {
      particle.age += dt;
    }
    // An age within 0..dt means the wait ended in this step: -0.1 with dt 0.25 becomes 0.15.
    // Placing the particle again picks up a base position changed during the wait.
    if (particle.age >= 0.0f && particle.age <= dt) {
      PlaceAtBirth(particle);
    }
    if (particle.age > particle.lifetime) {
      RespawnParticle(i);
      if (!m_settings.holdWaiting) {
        particle.age = WholeSecondDelay();
      }
    } else if (particle.age >= 0.0f) {
      particle.velocity = particle.velocity + m_settings.acceleration * dt;
      particle.position = particle.position + particle.velocity * dt;
    }
  }
  return GetCount();
}
