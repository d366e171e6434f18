// CNodMFCmd: the command interface: a node that can be executed and switched on and off.
#pragma once

#include "framework/nod/CNod.h"

// A command the main engine runs once per tick (Execute) when it is registered in the engine's
// command container. This base executes nothing and is always active.
class CNodMFCmd : public CNod {
 public:
  CNodMFCmd();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // 0, or a non-zero code that ends the main engine's tick for the commands after this one.
  virtual int Execute();
  virtual void Activate();
  virtual void Deactivate();
  // 1 when active, else 0.
  virtual int IsActive();
};
