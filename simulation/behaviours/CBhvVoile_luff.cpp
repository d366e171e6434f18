// CBhvVoile: luffing: the morph values that follow the sail's luff amount, the two flap kicks and
// the luff sound.
#include "simulation/behaviours/CBhvVoile.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePoint.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "sound/CSound.h"

namespace {

// Makes the cloth flutter while the sail's luff amount is not zero. The first frame switches the
// wind deformer off and kicks the flap point; after the flap period a second kick follows and the
// sound may start. From then on only the morph gain follows the amount, until zero brings
// EndLuffing. The two rest values here must equal those SetUp uses.
constexpr float kRestMorphInertia = 0.5f;
constexpr float kRestMorphGain = 1.0f;
constexpr float kBeatMorphInertia = 1.0f;
// Boats of kind (kind flags AND 15) up to this use the full luff sound, larger ones the low one.
constexpr std::uint32_t kKindMask = 15;
constexpr std::uint32_t kLastFullSoundKind = 3;
constexpr char kLuffSound[] = "faseyage";
constexpr char kLowLuffSound[] = "faseyageLow";

}  // namespace

void CBhvVoile::Luff(CVoile& sail, float amount) {
  if (amount != 0.0f) {
    // The beat flag stays raised after a luff ends, so it counts only while the previous amount
    // was not zero.
    const bool beatDone = m_luffAmount != 0.0f && m_flapBeatDone != 0;
    if (m_luffAmount != amount) {
      m_luffAmount = amount;
      m_corvaneObject->morphGain = amount;
    }
    if (beatDone) return;
  }
  if (m_luffAmount == 0.0f && amount == 0.0f) return;
  m_luffAmount = amount;
  if (amount == 0.0f) {
    EndLuffing();
    return;
  }
  if (m_luffing == 0) {
    m_corvaneObject->morphGain = amount;
    m_corvaneObject->morphInertia = m_flapBase;
    // Without a deformer the luffing flag is never raised, so no kick or sound follows.
    if (m_windDeformer == nullptr) return;
    m_windDeformer->state |= CCorvaneDeformer::kDisabled;
    KickFlapPoint();
    if (m_firstFootPoint != nullptr) m_firstFootPoint->flags &= ~CCorvanePoint::kLocked;
    m_luffing = 1;
    m_flapBeatDone = 0;
    return;
  }
  // With a period of 15 and the counter at 0, the second kick comes on the 16th call after the
  // first.
  if (++m_flapCounter <= m_flapPeriod) return;
  m_flapCounter = 0;
  m_corvaneObject->morphInertia = kBeatMorphInertia;
  KickFlapPoint();
  m_flapBeatDone = 1;
  StartLuffSound(sail);
}

void CBhvVoile::EndLuffing() {
  // Only the sound this behaviour started: another boat's sail must not cut the player's.
  if (!m_luffSound.empty()) {
    StopSoundByName(m_luffSound.c_str());
    m_luffSound.clear();
  }
  // The first foot point was free during the luff and may have drifted, so its offset is cleared
  // as it is locked again.
  for (CCorvanePoint* foot : {m_firstFootPoint, m_lastFootPoint}) {
    if (foot == nullptr) continue;
    foot->flags |= CCorvanePoint::kLocked;
    foot->offset = CorvaneVec3();
  }
  if (m_windDeformer != nullptr) m_windDeformer->state &= ~CCorvaneDeformer::kDisabled;
  m_luffing = 0;
  m_corvaneObject->morphGain = kRestMorphGain;
  m_corvaneObject->morphInertia = kRestMorphInertia;
}

// The phase moves on before the push that uses it: 90 degrees are 720 units, so the two kicks
// differ in phase.
void CBhvVoile::KickFlapPoint() {
  if (m_flapPoint == nullptr) return;
  m_corvaneObject->AdvancePointPhase(m_flapPoint, m_flapPhaseStep * kUnitsPerDegree);
  m_corvaneObject->PushPointByPhase(m_flapPoint, m_flapPush);
}

void CBhvVoile::StartLuffSound(CVoile& sail) {
  CBateau* boat = sail.GetOwner();
  if (boat == nullptr || !boat->IsLocalPlayerBoat()) return;
  const bool ownSail = &sail == boat->GetMainsail() || &sail == boat->GetGenoa() ||
                       (&sail == boat->GetSpinnaker() && sail.GetOwnLuff() != 0.0f);
  if (!ownSail) return;
  // Only the low four bits count: flags 19 give kind 3 and the full sound, flags 4 the low one.
  const char* name = (boat->GetKindFlags() & kKindMask) <= kLastFullSoundKind ? kLuffSound : kLowLuffSound;
  PlaySoundByName(name, true, false);
  m_luffSound = name;
}
