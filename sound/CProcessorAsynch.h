// CProcessorAsynch: the mark of a processor that hands its output on to the rest of its chain
// itself, so the chain's own pass stops after it.
#pragma once

#include "sound/CProcessor.h"

class CProcChain;

// Behaves as CProcessor; it only remembers the chain it belongs to (set by the chain's
// configuration pass, not retained), through which it runs the processors after it.
class CProcessorAsynch : public CProcessor {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  CProcChain* GetOwnerChain() const { return m_ownerChain; }
  void SetOwnerChain(CProcChain* chain) { m_ownerChain = chain; }

 private:
  CProcChain* m_ownerChain = nullptr;
};
