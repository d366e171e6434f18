// CMenuItemProgress: the item that shows a fraction as a bar growing from its left edge.
#pragma once

#include <string>

#include "frontend/CMenuItemOneInfo.h"

// Two states, never focused. The bar takes the menu look's bar sprite, length, thickness and tint
// when the item is built, centred in each state's sprite; a full bar is the look's length long.
class CMenuItemProgress : public CMenuItemOneInfo {
 public:
  // The fraction is clamped to [0, 1].
  CMenuItemProgress(CMenuMain* page, std::string identifier, float fraction, std::string helpText);
  ~CMenuItemProgress() override;

  // The states, then the bar in each.
  bool Build(float x, float y, int alignH, int alignV) override;
  // The sprite and label, then the bar.
  void Draw(CRenderVirtual& device) override;
  int GetKind() const override;

  // Below 0 (or not a number) gives an empty bar, above 1 a full one.
  void SetFraction(float fraction);
  float GetFraction() const { return m_fraction; }

 private:
  StateViews m_barViews;
  float m_fraction;
  float m_barLength = 0.0f;
};
