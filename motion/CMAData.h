// CMAData: a held value that code outside the graph reads or writes.
#pragma once

#include "framework/nod/NodRef.h"
#include "motion/CInter.h"
#include "motion/CMNData.h"

// CMAData holds one reference on its value (null at construction).
class CMAData : public CInter {
 public:
  ~CMAData() override;

  virtual int SetValue(CMNData* value) = 0;
  virtual CMNData* GetValue() = 0;
  // When both hold a value: whether the values differ; otherwise false.
  virtual bool Differs(const CMAData* other) const;

  // Replaces the held value (null allowed).
  void StoreValue(CMNData* value) { m_value = NodRef<CMNData>::Retain(value); }
  CMNData* GetStoredValue() const { return m_value.Get(); }

 private:
  NodRef<CMNData> m_value;
};
