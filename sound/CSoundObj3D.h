// CSoundObj3D: a library sound object played through the positioned (3-D) output.
#pragma once

#include "sound/CSoundObj.h"

// Chains: reader and 3-D output; mode 1 adds the reversing processor; mode 2 is mode 0 (a placed
// sound has no lip envelope).
class CSoundObj3D : public CSoundObj {
 public:
  CSoundObj3D();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

 protected:
  int BuildChain(const std::string& path, int mode) override;
};
