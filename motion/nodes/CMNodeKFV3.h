// CMNodeKFV3: key-frame node producing a vector (the game's path position, rotation and scale tracks).
#pragma once

#include "motion/nodes/CMNodeKF.h"

class CMNodeKFV3 : public CMNodeKF {
 public:
  explicit CMNodeKFV3(const char* name);

 protected:
  CMNData* NewOutputValue() override;
  CMNData* NewWorkValueA() override;
  CMNData* NewWorkValueB() override;
  int ComponentCount() const override { return 3; }
  int ValueKind() const override { return kMNKindVect3; }
  bool ReadComponents(const CMNData* value, float c[3]) const override;
  void WriteComponents(CMNData* value, const float c[3]) const override;
};
