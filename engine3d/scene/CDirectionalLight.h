// CDirectionalLight: the directional kind of light; its file's root tag is "LIDR".
#pragma once

#include "engine3d/scene/CLight.h"

class CDirectionalLight : public CLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

 protected:
  const char* RootTag() const override;
};
