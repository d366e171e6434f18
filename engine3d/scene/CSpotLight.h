// CSpotLight: the spot kind of light; its file's root tag is "LIST". It also keeps two spot values
// that are set and read but neither stored in its file nor used for lighting.
#pragma once

#include "engine3d/scene/CLight.h"

class CSpotLight : public CLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void SetSpotValueA(float value) { m_spotValueA = value; }
  void SetSpotValueB(float value) { m_spotValueB = value; }
  float GetSpotValueA() const { return m_spotValueA; }
  float GetSpotValueB() const { return m_spotValueB; }

 protected:
  const char* RootTag() const override;

 private:
  float m_spotValueA = 0.0f;
  float m_spotValueB = 0.0f;
};
