// CMNPort: port base of the motion graph: a valid flag, a held value and the owning node.
#pragma once

#include "framework/nod/NodRef.h"
#include "motion/CMNBase.h"
#include "motion/CMNData.h"

class CMNode;

// CMNPort holds one reference on its value. The owner is not referenced: a node adopts its
// ports and clears their owner when it goes, so a port kept alive elsewhere never points at a
// destroyed node. A new port is not valid; ports become valid only when read.
class CMNPort : public CMNBase {
 public:
  CMNPort() = default;
  ~CMNPort() override;

  // Holds `value` (null allowed) and releases the previous one.
  virtual void SetValue(CMNData* value);
  // The held value; inputs override this to pull from their source.
  virtual CMNData* GetValue();
  virtual void SetValid(int valid) { m_valid = valid; }
  virtual int IsValid() const { return m_valid; }
  virtual void Validate() { m_valid = 1; }
  virtual void Invalidate() { m_valid = 0; }
  virtual int GetFlag() const { return m_flag; }
  virtual void SetFlag(int flag) { m_flag = flag; }
  virtual int GetValidFlag() const { return m_valid; }

  CMNode* GetOwner() const { return m_owner; }
  void SetOwner(CMNode* owner) { m_owner = owner; }
  // The held value without any pull.
  CMNData* GetHeldValue() const { return m_value.Get(); }

 protected:
  int m_valid = 0;

 private:
  NodRef<CMNData> m_value;
  CMNode* m_owner = nullptr;
  int m_flag = 1;
};
