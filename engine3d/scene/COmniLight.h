// COmniLight: the omnidirectional kind of light; its file's root tag is "LIOM".
#pragma once

#include "engine3d/scene/CLight.h"

class COmniLight : public CLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

 protected:
  const char* RootTag() const override;
};
