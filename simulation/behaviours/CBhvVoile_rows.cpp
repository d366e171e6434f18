// CBhvVoile: the hoist and lowering of the genoa's and spinnaker's rows, the spinnaker's crumple
// and inflation, and the wind deformer's side.
#include <algorithm>

#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "framework/math/RandomRange.h"
#include "framework/time/GameClock.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "sound/CSound.h"

namespace {

// The spinnaker manoeuvre states a sail follows.
constexpr int kPrepare = 0;
constexpr int kHoist = 1;
constexpr int kLower = 2;
// A manoeuvre without a positive duration takes one second.
constexpr float kDefaultDurationS = 1.0f;
constexpr float kSecondsPerMs = 0.001f;
// Radii of a crumpled spinnaker's points, and of a row lowered to the foot.
constexpr float kCrumpleMin = 0.1f;
constexpr float kCrumpleMax = 1.0f;
constexpr float kFlatRadius = 0.1f;
// The inflation: factor (elapsed + 0.5) x 0.4 over two seconds, then the rest radii.
constexpr float kInflationS = 2.0f;
constexpr float kInflationOffsetS = 0.5f;
constexpr float kInflationSlope = 0.4f;
constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr char kInflationSound[] = "GonfleSpi";

}  // namespace

// BeginManoeuvre runs once per state change and fixes the rate; the rows then move on each call,
// the first included.
void CBhvVoile::HandleStateChange(CVoile& sail) {
  if (!sail.IsStateHandled()) {
    BeginManoeuvre(sail);
    sail.SetStateHandled(true);
  }
  StepRows(sail.GetManoeuvreState(), sail.GetType());
}

// The rate is the distance still to go over the duration, so a manoeuvre begun halfway also takes
// the full time. With foot 0, head 1, level 0.4 and 2 seconds, a spinnaker hoist runs at 0.3 per
// second.
void CBhvVoile::BeginManoeuvre(CVoile& sail) {
  const float duration = sail.GetManoeuvreDuration() > 0.0f ? sail.GetManoeuvreDuration() : kDefaultDurationS;
  const int type = sail.GetType();
  if (m_rowTable.empty() || (type != CVoile::kGenoa && type != CVoile::kSpinnaker)) return;
  const float foot = m_rowTable.front().position;
  const float head = m_rowTable.back().position;
  const bool genoa = type == CVoile::kGenoa;
  switch (sail.GetManoeuvreState()) {
    case kPrepare:
      // Lowering the flag after the first crumple keeps later preparations from throwing the rows
      // to the foot again.
      if (genoa || m_crumplePending == 0) break;
      // Once in the behaviour's life: every row at the foot, all but the head crumpled.
      for (std::size_t i = 0; i < m_rowTable.size(); ++i) {
        CCorvaneRow* row = m_corvaneObject->rowTable[i];
        row->v = foot;
        if (i + 1 == m_rowTable.size()) continue;
        for (int p = 0; p < row->pointCount; ++p)
          row->points[p].radius = framework::RandomFloat(kCrumpleMin, kCrumpleMax);
      }
      m_crumplePending = 0;
      break;
    case kHoist:
      m_corvaneObject->flags &= ~CCorvaneObject::kPinch;
      m_hoistRate = (genoa ? m_hoistLevel - foot : head - m_hoistLevel) / duration;
      break;
    case kLower:
      m_corvaneObject->flags &= ~CCorvaneObject::kPinch;
      m_hoistRate = (genoa ? head - m_hoistLevel : m_hoistLevel - foot) / duration;
      break;
    default: break;
  }
}

void CBhvVoile::StepRows(int state, int type) {
  if (m_rowTable.empty() || (state != kHoist && state != kLower)) return;
  // Frame time is in milliseconds and the rate per second: 20 ms at 0.3 gives a step of 0.006.
  const float step = static_cast<float>(framework::TheGameClock().FrameTime) * m_hoistRate * kSecondsPerMs;
  // The genoa comes down while the spinnaker goes up, and the other way round.
  if (type == CVoile::kSpinnaker) {
    if (state == kHoist) HoistRows(step, true);
    if (state == kLower) LowerRows(step, true);
  } else if (type == CVoile::kGenoa) {
    if (state == kHoist) LowerRows(step, false);
    if (state == kLower) HoistRows(step, false);
  }
}

// Rows leave the foot one after another, the head first. With leads 1, 0.5 and 0 from the foot up,
// the middle row starts once the level passes 0.5, and each stops at its rest position.
void CBhvVoile::HoistRows(float step, bool spinnaker) {
  const float head = m_rowTable.back().position;
  // The last step may carry the level past the head; the next call puts it back and moves no row.
  if (m_hoistLevel >= head) {
    m_hoistLevel = head;
    return;
  }
  m_hoistLevel += step;
  for (int i = static_cast<int>(m_rowTable.size()) - 1; i >= 0; --i) {
    const RowRest& rest = m_rowTable[static_cast<std::size_t>(i)];
    // This stands before the lead test, so row 1 counts as reached as soon as the row above it may
    // move. Each frame that gets here sets the start time anew, so the filling is timed from the
    // last of them.
    if (spinnaker && i == 1) {
      // The cloth above the lowest rows is stretched: the sail fills from here.
      m_inflating = 1;
      m_inflationStart = static_cast<std::uint32_t>(framework::TheGameClock().GameTime);
      CBateau* boat = Sail()->GetOwner();
      if (boat != nullptr && boat->IsLocalPlayerBoat()) PlaySoundByName(kInflationSound, false, false);
    }
    // Leads grow towards the foot when positions rise towards the head, so the rows below cannot
    // be due either.
    if (m_hoistLevel <= rest.lead) break;
    CCorvaneRow* row = m_corvaneObject->rowTable[static_cast<std::size_t>(i)];
    row->v = std::min(row->v + step, rest.position);
  }
}

// Unlike the hoist, all rows above the foot come down together by the same step, so the lowest
// arrive first and the head last.
void CBhvVoile::LowerRows(float step, bool spinnaker) {
  const float foot = m_rowTable.front().position;
  if (m_hoistLevel < foot) {
    m_hoistLevel = foot;
    return;
  }
  m_hoistLevel -= step;
  for (std::size_t i = 0; i < m_rowTable.size(); ++i) {
    CCorvaneRow* row = m_corvaneObject->rowTable[i];
    if (row->v > foot) {
      row->v = std::max(row->v - step, foot);
      // A row still on its way keeps its radii; only one that has arrived goes on to be flattened.
      if (row->v > foot) continue;
    }
    row->v = foot;
    if (spinnaker) SetRowRadii(i, kFlatRadius);
  }
}

void CBhvVoile::SetRowRadii(std::size_t index, float radius) {
  CCorvaneRow* row = m_corvaneObject->rowTable[index];
  for (int p = 0; p < row->pointCount; ++p) row->points[p].radius = radius;
}

// The factor grows from (0 + 0.5) x 0.4 = 0.2 to (2 + 0.5) x 0.4 = 1. It scales the recorded rest
// radii, not the current ones, so repeated frames do not compound.
void CBhvVoile::Inflate() {
  const std::uint32_t now = static_cast<std::uint32_t>(framework::TheGameClock().GameTime);
  // The unsigned difference stays right when the 32-bit clock wraps between start and now.
  const float elapsed = static_cast<float>(now - m_inflationStart) * kSecondsPerMs;
  float factor = 1.0f;
  // The factor stays 1 in this last pass, so the exact rest radii are written before the inflation
  // stops.
  if (elapsed > kInflationS) {
    m_inflating = 0;
  } else {
    factor = (elapsed + kInflationOffsetS) * kInflationSlope;
  }
  for (std::size_t i = 0; i < m_rowTable.size(); ++i) {
    CCorvaneRow* row = m_corvaneObject->rowTable[i];
    const std::vector<float>& radii = m_rowTable[i].radii;
    for (std::size_t p = 0; p < radii.size(); ++p) row->points[p].radius = factor * radii[p];
  }
}

void CBhvVoile::TurnDeformer(CVoile& sail) {
  const float target = sail.UpdateAngle();
  const double degrees = -static_cast<double>(target) * kDegreesPerRadian;
  const std::int32_t side = degrees >= m_sideThreshold ? -m_deformerAngleY : m_deformerAngleY;
  // The product is formed in float because kMinDegrees negated, times 8, is 2147483648, one more
  // than 32 signed bits hold.
  m_deformerSideAngle = static_cast<float>(side) * kUnitsPerDegree;
  if (m_windDeformer == nullptr) return;
  m_windDeformer->angles.y = m_deformerSideAngle;
  m_windDeformer->angles.x = static_cast<float>(m_deformerAngleX) * kUnitsPerDegree;
}
