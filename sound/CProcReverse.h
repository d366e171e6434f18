// CProcReverse: a processor that plays its block backwards.
#pragma once

#include "sound/CProcessor.h"

// Reverses the samples of each block in place and passes the block on (accepts input, produces
// output). It reports CProcessor's class record.
class CProcReverse : public CProcessor {
 public:
  CProcReverse();
  // Reverses the head input block and moves it to the output queue; 1. An empty input queue
  // leaves both queues alone.
  int Process() override;
};
