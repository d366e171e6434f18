// CMMNodDefSAS: compound node kind: squash and stretch driven by a built-in curve.
#pragma once

#include "framework/nod/NodRef.h"
#include "motion/CMNode.h"

class CMNodeDefSAS;
class CMNodeKFFLoat;
class CMNodeKeyLists;
class CMNodeNormCoord;

// Inputs 1 v (vector), 2 axis (integer), 3 L (float), 4 k (float). With u = v[axis] / L and f
// the cubic interpolation of built-in curve row 0 at u, the output (repeated from an inner
// CMNodeDefSAS) is clamp(1 - k v[axis] / L, 0.001, 1) along the axis and 1 + f k across it.
// The inner nodes belong to this node and are not registered anywhere.
class CMMNodDefSAS : public CMNode {
 public:
  // Always named "CMMNodDefSAS".
  CMMNodDefSAS();
  ~CMMNodDefSAS() override;

 private:
  NodRef<CMNodeNormCoord> m_normCoord;
  NodRef<CMNodeKFFLoat> m_curve;
  NodRef<CMNodeDefSAS> m_defSAS;
  NodRef<CMNodeKeyLists> m_keyLists;
};
