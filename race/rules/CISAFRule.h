// CISAFRule: the base of the referee's rules, which the rules manager runs in a fixed order every
// frame; and WrapAnglePi, the rules' wrap of an angle into [-pi, pi].
#pragma once

#include "framework/objects/CMsg.h"

class CISAFRuleManager;

// Every rule first runs Activate (which may switch it off for the frame), then Evaluate while it
// is active. The rules read and write the rules caches of the manager of the run, and the values it
// publishes for the frame.
class CISAFRule : public CMsg {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Active again; true.
  bool Reset() override;
  // Active; true.
  virtual bool Activate();
  // The rule's work for the frame; here: whether it is active.
  virtual bool Evaluate();

  bool IsActive() const { return m_active; }
  void SetActive(bool active) { m_active = active; }

 protected:
  // The manager of the run (the rules run only inside its frame step).
  static CISAFRuleManager& Manager();

 private:
  bool m_active = true;
};

// The angle wrapped into [-pi, pi]. Outside [-2pi, 2pi] it is first cut to whole milliradians of
// one turn (the whole part of a x 1000 modulo 6283, times 0.001, with a's sign); then above pi it
// loses 2pi and below -pi gains it. So 7.5 gives 1.217.
float WrapAnglePi(float a);
