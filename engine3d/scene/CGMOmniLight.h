// CGMOmniLight: the engine-side omni light: lights a bone mesh's vertices from the position of
// its frame, fading to nothing at its range.
#pragma once

#include "engine3d/scene/COmniLight.h"

// A vertex not in shadow and used by a visible face, at distance r < range R from the light,
// whose normal makes cosine c with the direction to the light, gets colour x c x ((R - r) / R +
// multiplier) on the side (front or back) the light reaches. Without a frame: nothing.
class CGMOmniLight : public COmniLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void Illuminate(CBoneMesh& mesh) override;
};
