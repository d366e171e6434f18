// CBateau: the spinnaker manoeuvres: the table of timed states, which manoeuvre the current state
// allows, starting one (its sound and event) and the per-step progress through the states.
#include <array>
#include <cmath>

#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "sound/CSound.h"

namespace {

// Runs the spinnaker as a state machine that advances once per UpdateSpinnakerManoeuvre call. A
// manoeuvre first lands in m_spiRequested; the next update sees that it differs from m_spiCurrent,
// starts it and copies its record into m_speedFactor and m_spiDuration. When a timed state runs
// out, its kTimedEnds row requests the following state, so each change takes effect one update
// after it is requested. A manoeuvre the current state refuses waits in the single slot
// m_spiQueued until a newly started state allows it.
constexpr int kSpinnakerEvent = 7;

// The default table: per state, its duration in seconds (-1 no end) and speed factor.
constexpr std::array<CManoeuvreBateau, 9> kDefaultManoeuvres{{
    {CBateau::kSpiPrepare, 5.0f, 1.0f},
    {CBateau::kSpiHoist, 5.0f, 0.8f},
    {CBateau::kSpiLower, 5.0f, 0.8f},
    {CBateau::kSpiStow, 5.0f, 1.0f},
    {CBateau::kSpiPrepared, -1.0f, 0.8f},
    {CBateau::kSpiStowed, 5.0f, 1.0f},
    {CBateau::kSpiHoisted, -1.0f, 1.0f},
    {CBateau::kSpiLowered, -1.0f, 1.0f},
    {CBateau::kSpiNone, -1.0f, 1.0f},
}};

// The sounds of the four manoeuvres, played on the local player's boat.
constexpr std::array<const char*, 4> kManoeuvreSounds{"PreparerSpi", "HisserSpi", "AffalerSpi", "rangerSpi"};

// What the end of each timed state does: the manoeuvre that follows, the head sail shown or
// hidden, the record whose speed factor and duration apply meanwhile, and the sail configuration
// taken (0: unchanged).
struct TimedEnd {
  int state;
  int next;
  int sail;
  bool shown;
  int record;
  int config;
};
// From stowed with the default table, preparing runs 5 seconds, shows the spinnaker and requests
// hoisting; that runs another 5 at factor 0.8, then hides the genoa and takes the spinnaker
// configuration. A timed state without a row here, such as kSpiStowed, stays current when its time
// is up.
constexpr std::array<TimedEnd, 4> kTimedEnds{{
    {CBateau::kSpiPrepare, CBateau::kSpiHoist, CVoile::kSpinnaker, true, CBateau::kSpiPrepared, 0},
    {CBateau::kSpiHoist, CBateau::kSpiHoisted, CVoile::kGenoa, false, CBateau::kSpiHoisted, CBateau::kConfigSpinnaker},
    {CBateau::kSpiLower, CBateau::kSpiStow, CVoile::kSpinnaker, false, CBateau::kSpiLowered, CBateau::kConfigGenoa},
    {CBateau::kSpiStow, CBateau::kSpiStowed, CVoile::kSpinnaker, false, CBateau::kSpiStowed, 0},
}};

}  // namespace

// Discards whatever the two setters below changed, but leaves the values already copied for the
// running state.
void CBateau::BuildManoeuvreTable() { m_manoeuvres.assign(kDefaultManoeuvres.begin(), kDefaultManoeuvres.end()); }

// The pointer goes into m_manoeuvres, so it must not be kept across a rebuild of the table. An
// unknown kind, or an empty table, gives null.
const CManoeuvreBateau* CBateau::GetManoeuvreRecord(int kind) const {
  for (const CManoeuvreBateau& record : m_manoeuvres) {
    if (record.kind == kind) {
      return &record;
    }
  }
  return nullptr;
}

void CBateau::SetManoeuvreDuration(int kind, float seconds) {
  auto* record = const_cast<CManoeuvreBateau*>(GetManoeuvreRecord(kind));
  // A NaN duration would make the timer comparison false forever, so non-finite values are
  // refused. Exactly -1 stays allowed and means no end.
  if (record != nullptr && std::isfinite(seconds)) {
    record->duration = seconds;
  }
}

void CBateau::SetManoeuvreSpeedFactor(int kind, float factor) {
  if (auto* record = const_cast<CManoeuvreBateau*>(GetManoeuvreRecord(kind))) {
    record->speedFactor = kManoeuvreSpeedFactorRange.Hold(factor, record->speedFactor);
  }
}

bool CBateau::CanSpinnakerManoeuvre(int manoeuvre) const {
  switch (manoeuvre) {
    case kSpiPrepare: return m_spiCurrent == kSpiStowed || m_spiCurrent == kSpiNone;
    case kSpiHoist:
    case kSpiStow: return m_spiCurrent == kSpiPrepared || m_spiCurrent == kSpiLowered;
    case kSpiLower: return m_spiCurrent == kSpiHoisted;
    default: return false;
  }
}

void CBateau::RequestSpinnakerManoeuvre(int manoeuvre) {
  if (CanSpinnakerManoeuvre(manoeuvre)) {
    SetSpinnakerManoeuvre(manoeuvre);
  } else {
    // There is one slot, so a later refused request replaces the earlier one.
    m_spiQueued = manoeuvre;
  }
}

void CBateau::SetSpinnakerManoeuvre(int manoeuvre) {
  m_spiRequested = manoeuvre;
  if (manoeuvre >= kSpiPrepare && manoeuvre <= kSpiStow) {
    SendEvent(kSpinnakerEvent);
    if (IsLocalPlayerBoat()) {
      // The manoeuvre's value is the index, so the four must stay numbered 0 to 3 in the order of
      // kManoeuvreSounds.
      PlaySoundByName(kManoeuvreSounds[static_cast<std::size_t>(manoeuvre)], false, true);
    }
  }
}

void CBateau::ApplyManoeuvreRecord(int kind) {
  if (const CManoeuvreBateau* record = GetManoeuvreRecord(kind)) {
    m_speedFactor = record->speedFactor;
    m_spiDuration = record->duration;
  }
}

void CBateau::ShowSail(CVoile* sail, bool visible) {
  if (sail != nullptr) {
    sail->SetVisible(visible);
  }
}

void CBateau::UpdateSpinnakerManoeuvre(float seconds) {
  if (m_spiCurrent == kSpiNone) {
    ShowSail(m_spinnaker, false);
  }
  // The update that starts a state returns here, so its seconds do not count towards the new
  // timer.
  if (m_spiRequested != m_spiCurrent) {
    StartNewManoeuvre();
    return;
  }
  if (m_spiDuration == -1.0f) {
    return;
  }
  m_spiTimer += seconds;
  if (m_spiTimer >= m_spiDuration) {
    EndTimedManoeuvre();
  }
}

void CBateau::StartNewManoeuvre() {
  m_spiCurrent = m_spiRequested;
  if (m_spiCurrent == kSpiLower) {
    // The end of hoisting hid the genoa; it has to be back before the spinnaker disappears.
    ShowSail(m_genoa, true);
  }
  m_spiTimer = 0.0f;
  // Must come before the loop, which hands the new m_spiDuration to the sails.
  ApplyManoeuvreRecord(m_spiCurrent);
  for (const NodRef<CVoile>& sail : m_sails) {
    if (sail->GetType() == CVoile::kGenoa || sail->GetType() == CVoile::kSpinnaker) {
      sail->SetManoeuvreState(static_cast<short>(m_spiCurrent), m_spiDuration);
    }
  }
  // Lowering asked for during hoisting is picked up here once kSpiHoisted starts, and begins on
  // the next update.
  if (m_spiQueued != kSpiNone && CanSpinnakerManoeuvre(m_spiQueued)) {
    SetSpinnakerManoeuvre(m_spiQueued);
    m_spiQueued = kSpiNone;
  }
}

void CBateau::EndTimedManoeuvre() {
  for (const TimedEnd& end : kTimedEnds) {
    if (end.state != m_spiCurrent) {
      continue;
    }
    SetSpinnakerManoeuvre(end.next);
    ShowSail(end.sail == CVoile::kGenoa ? m_genoa : m_spinnaker, end.shown);
    m_spiTimer = 0.0f;
    // m_spiCurrent is still the finished state here; this record only bridges the time until the
    // next update starts the requested one.
    ApplyManoeuvreRecord(end.record);
    if (end.config != 0) {
      SetSailConfig(end.config);
    }
    return;
  }
}
