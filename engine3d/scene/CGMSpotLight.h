// CGMSpotLight: the engine-side spot light, which the object factory makes for a spot light. It
// lights nothing: its Illuminate stays the base's empty one.
#pragma once

#include "engine3d/scene/CSpotLight.h"

class CGMSpotLight : public CSpotLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;
};
