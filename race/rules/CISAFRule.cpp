// CISAFRule: the rule base and the rules' angle wrap.
#include "race/rules/CISAFRule.h"

#include <cmath>

#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"

// Supplies the default rule behaviour, in which Reset and Activate both switch the rule on and
// Evaluate merely reports that state, and wraps angles for the rules.
DEFINE_CLASS_RECORD(CISAFRule, CMsg)

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = kPi + kPi;
constexpr float kMilliradians = 1000.0f;
constexpr double kMilliradiansPerTurn = 6283.0;
constexpr float kRadiansPerMilliradian = 0.001f;

}  // namespace

bool CISAFRule::Reset() {
  m_active = true;
  return true;
}

bool CISAFRule::Activate() {
  m_active = true;
  return true;
}

bool CISAFRule::Evaluate() { return m_active; }

CISAFRuleManager& CISAFRule::Manager() { return *CISAFRuleManager::Instance(); }

float WrapAnglePi(float a) {
  if (!std::isfinite(a)) return 0.0f;
  if (a > kTwoPi || a < -kTwoPi) {
    // The cut works on the magnitude and the sign is put back after: -10 gives 10000 mod 6283 =
    // 3717, so -3.717, which the last step raises to about 2.566.
    const double whole = std::fmod(std::trunc(static_cast<double>(std::fabs(a)) * kMilliradians), kMilliradiansPerTurn);
    a = std::copysign(static_cast<float>(whole) * kRadiansPerMilliradian, a);
  }
  if (a > kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
  return a;
}
