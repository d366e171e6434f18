// CProcReverse: reversal of a block's samples.
#include "sound/CProcReverse.h"

#include "sound/CSampleBuffer.h"

CProcReverse::CProcReverse() { m_flags = kAcceptsInput | kProducesOutput; }

int CProcReverse::Process() {
  CSampleBuffer* block = InputHead();
  if (block == nullptr) return 1;
  const int count = block->GetCount();
  // Swapping ends in place gives sample i the value of sample count-1-i, as a copy would.
  for (int i = 0, j = count - 1; i < j; ++i, --j) {
    int32_t a = 0;
    int32_t b = 0;
    block->GetAt(&a, i);
    block->GetAt(&b, j);
    block->SetAt(b, i);
    block->SetAt(a, j);
  }
  m_outputQueue.AddTail(block);
  DropInput();
  return 1;
}
