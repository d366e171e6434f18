// CGMDirectionalLight: the engine-side directional light: lights a bone mesh's vertices along the
// direction of its frame.
#pragma once

#include "engine3d/scene/CDirectionalLight.h"

// The frame's world direction D, turned into the mesh's coordinates (not normalised): a vertex
// not in shadow and used by a visible face, with normal N, gets colour x (D.N) on its front when
// D.N > 0, colour x (-D.N) on its back when that is > 0. Range and multiplier are not used.
// Without a frame: nothing.
class CGMDirectionalLight : public CDirectionalLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void Illuminate(CBoneMesh& mesh) override;
};
