// CMNodeKFFLoat: key-frame node producing a float (the polar curves and the spline speed profiles use it).
#pragma once

#include "motion/nodes/CMNodeKF.h"

class CMNodeKFFLoat : public CMNodeKF {
 public:
  // Named "CMNodeKFFloat", for nodes held as members of other objects.
  CMNodeKFFLoat();
  explicit CMNodeKFFLoat(const char* name);

 protected:
  CMNData* NewOutputValue() override;
  CMNData* NewWorkValueA() override;
  CMNData* NewWorkValueB() override;
  int ComponentCount() const override { return 1; }
  int ValueKind() const override { return kMNKindFloat; }
  bool ReadComponents(const CMNData* value, float c[3]) const override;
  void WriteComponents(CMNData* value, const float c[3]) const override;
};
