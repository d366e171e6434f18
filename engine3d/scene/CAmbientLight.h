// CAmbientLight: the ambient kind of light; its file's root tag is "LIAM".
#pragma once

#include "engine3d/scene/CLight.h"

class CAmbientLight : public CLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

 protected:
  const char* RootTag() const override;
};
