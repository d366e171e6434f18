// CMeteoBase: the common base of the weather objects (zones, points, views): they keep their frame
// and graphics when cleared, tell their enclosing zone of changes, and recolour their marker.
#pragma once

#include "framework/objects/CObjQRN.h"

class CMeteoBase : public CObjQRN {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Weather objects keep their graphics and frame when cleared: nothing.
  void Clear() override;
  // Called when a weather object below this one changed; nothing here.
  virtual void OnChanged();

 protected:
  // Gives the first part of the first graphic the colour (red, green, blue, alpha in 0..1);
  // nothing without a graphic or a part.
  void RecolourMarker(float red, float green, float blue, float alpha);
};
