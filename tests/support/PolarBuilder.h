// PolarBuilder: test helper: speed polars built from a formula, for the boat and pilot tests.
#pragma once

#include <vector>

#include "framework/nod/NodRef.h"
#include "simulation/polars/CCourbeVPP.h"
#include "simulation/polars/CVPP.h"

namespace test_support {

// A polar of the configuration whose curves (one per wind speed) give speed(angle, wind) at the
// listed angles.
template <class Speed>
NodRef<CVPP> MakePolar(int config, const std::vector<float>& winds, const std::vector<float>& angles, Speed speed) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->ClearCurves();
  for (const float wind : winds) {
    NodRef<CCourbeVPP> curve = NodRef<CCourbeVPP>::Adopt(new CCourbeVPP());
    curve->ClearPoints();
    curve->SetWindSpeed(wind);
    for (const float angle : angles) curve->AddPoint(speed(angle, wind), angle);
    polar->AddCurve(curve.Get());
  }
  polar->SetConfig(config);
  return polar;
}

}  // namespace test_support
