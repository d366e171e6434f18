// CVPP: a speed polar: the family of polar curves of one sail configuration, evaluated over the
// true wind angle and, between curves, linearly over the wind speed; its chunk "VPPM".
#pragma once

#include <cstdint>
#include <vector>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjGDB.h"
#include "simulation/polars/CCourbeVPP.h"

// One curve per wind speed, expected in ascending wind speed but never sorted. A new polar has
// one curve (wind 0) of the one point (0, 0, 0), so it answers 0 everywhere. It has no class
// record of its own: it reports CObjGDB's, whose id the boat's file stores before it.
class CVPP : public CObjGDB {
 public:
  CVPP();

  // Sets the configuration (1 genoa, 2 spinnaker) of the polar and of every curve.
  void SetConfig(int config);
  int GetConfig() const { return m_config; }
  // Appends a curve (the polar holds a reference) and gives it the polar's configuration.
  void AddCurve(CCourbeVPP* curve);
  void ClearCurves() { m_curves.clear(); }
  int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
  CCourbeVPP* GetCurve(int index) const;

  // Boat speed in knots at the true wind angle (radians) and wind speed (knots): the curve of
  // that exact wind speed; between the curves just below and above met before such a pair
  // brackets it, linear in the wind speed; else the last curve below, else the last curve above.
  // -1 without curves (or from a curve without points).
  float Evaluate(float angle, float windSpeed) const;

  // "VPPM" (version 1) holding "DVPP" (version 1): the curve count (u16), per curve the class id
  // 0x800003f5 (u32, ignored when read) and its "CRBE" chunk, then the configuration (u16).
  // Reading replaces the curves; 0x10010013 for another tag, 0x10010012 when the stream or a
  // curve fails. Writing 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  std::uint32_t ReadCurves();
  std::uint32_t WriteCurves();

  std::vector<NodRef<CCourbeVPP>> m_curves;
  int m_config = 0;
};
