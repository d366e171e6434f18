// CBhvMeteo: the behaviour that advances its weather view once per frame and keeps the view's
// drifting zones' places for race restarts.
#pragma once

#include "framework/objects/CBhv.h"

// Meant for weather views (and the alias id older files give them).
class CBhvMeteo : public CBhv {
 public:
  CBhvMeteo();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The view's Step; false without a host.
  int Process() override;
  // True with a host.
  bool Start() override;
  // The view's drifting zones' places kept and restored; false without a host.
  int SaveState() override;
  int RestoreState() override;
};
