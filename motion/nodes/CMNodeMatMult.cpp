// Matrix product node.
#include "motion/nodes/CMNodeMatMult.h"

#include "motion/CMNMat4.h"

// Multiplies two input matrices with input 2 as the left operand of MatMul4. Matrix products do
// not commute, so swapping the inputs changes the result.
CMNodeMatMult::CMNodeMatMult() : CMNodeMatMult("CMNodeMatMult") {}

CMNodeMatMult::CMNodeMatMult(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNMat4());
}

int CMNodeMatMult::Compute() {
  const CMNMat4& a = GetInputMat4(1);
  const CMNMat4& b = GetInputMat4(2);
  framework::CMat4 m;
  framework::MatMul4(&m, &b.Get(), &a.Get());
  GetOutputMat4().Set(m);
  return 0;
}
