// CISAFTack: wind angle, tack side and tacking of every racing boat.
#include "race/rules/CISAFTack.h"

#include <cmath>

#include "framework/nod/CNodClassRecord.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"

DEFINE_CLASS_RECORD(CISAFTack, CISAFRule)

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = kPi + kPi;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTackEndMargin = 0.17453292522222222f;
constexpr float kDefaultTackEnd = 0.6981317f;

// The best upwind VMG angle of the boat on its side for the wind speed, as an angle off the bow.
float BestUpwindAngle(const CBateau& boat, float windSpeed, int side) {
  const float a = boat.GetBestVmgAngle(windSpeed, side == CISAFDataCache::kStarboard ? 1 : 0, 0);
  return a > kPi ? std::fabs(a - kTwoPi) : std::fabs(a);
}

}  // namespace

bool CISAFTack::Evaluate() {
  CISAFRuleManager& manager = Manager();
  const auto now = static_cast<std::uint32_t>(framework::TheGameClock().GameTime);
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& cache = *manager.GetCache(i);
    if (!cache.IsRacing()) continue;
    const int before = cache.GetTackSide();
    cache.UpdateTackSide(manager.GetWindDirection());
    const float off = std::fabs(cache.GetWindAngle());
    if (cache.IsTacking()) {
      const float end =
          cache.GetBoat() != nullptr
              ? BestUpwindAngle(*cache.GetBoat(), manager.GetWindSpeed(), cache.GetTackSide()) - kTackEndMargin
              : kDefaultTackEnd;
      if (off >= end) cache.SetTacking(false, 0);
    } else if (before != CISAFDataCache::kNoSide && cache.GetTackSide() != before && off <= kHalfPi) {
      cache.SetTacking(true, now);
    }
  }
  return true;
}
