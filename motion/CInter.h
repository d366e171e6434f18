// CInter: base of value sources: a table of related objects, not owned.
#pragma once

#include "motion/CPtDynTabEx.h"

class CInter {
 public:
  CInter() = default;
  CInter(const CInter&) = delete;
  CInter& operator=(const CInter&) = delete;
  virtual ~CInter() = default;

  virtual bool Check() { return false; }
  // Appends by the table's growth rule; false when memory ran out.
  virtual bool Append(CInter* other) { return m_related.Append(other); }

 private:
  CPtDynTabEx<CInter> m_related;
};
