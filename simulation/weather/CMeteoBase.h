// CMeteoBase: the common base of the weather objects (zones, points, views): they keep their frame
// and graphics when cleared, tell their enclosing zone of changes, and recolour their marker.
#pragma once

#include "framework/objects/CObjQRN.h"

class CMeteoBase : public CObjQRN {
 public:
  // A marker colour: red, green, blue, alpha in 0..1.
  struct MarkerColour {
    float red, green, blue, alpha;
  };

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Weather objects keep their graphics and frame when cleared: nothing.
  void Clear() override;
  // Called when a weather object below this one changed; nothing here.
  virtual void OnChanged();

 protected:
  // Gives the first part of the first graphic the colour; nothing without a graphic or a part.
  void RecolourMarker(const MarkerColour& colour);
};
