// Key list value and its sorted insert.
#include "motion/CMNKeyList.h"

#include <cmath>

#include "motion/CMNKeyTable.h"

// Edits and reads a key table that other lists may share, so a change made through one list shows
// in the others. AddKey walks from the front and relies on ascending times; a key later than the
// rest goes on to AppendKey, which checks no times, so mixing in unordered appends can misplace
// later inserts.
CMNKeyList::CMNKeyList() : m_table(NodRef<CMNKeyTable>::Adopt(new CMNKeyTable())) {}

CMNKeyList::~CMNKeyList() = default;

int32_t CMNKeyList::GetCount() const { return static_cast<int32_t>(m_table->GetCount()); }

int32_t CMNKeyList::AddKey(CMNKey* key) {
  const float t = key->GetTime();
  const uint32_t count = m_table->GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    const float ti = m_table->Get(i)->GetTime();
    const float gap = t - ti;
    // Tested before the order check, so a time just below an existing one replaces it too: with
    // keys at 1 and 2, 0.999999 replaces index 0, while 1.5 is inserted at index 1.
    if (std::fabs(gap) < 0.00001f) {
      m_table->Replace(i, key);
      return static_cast<int32_t>(i);
    }
    if (t < ti) return m_table->Insert(static_cast<int32_t>(i), key) ? static_cast<int32_t>(i) : -1;
  }
  return AppendKey(key);
}

int32_t CMNKeyList::AppendKey(CMNKey* key) {
  if (!m_table->Insert(-1, key)) return -1;
  return GetCount() - 1;
}

CMNKey* CMNKeyList::GetKey(int32_t index) const {
  return index < 0 ? nullptr : m_table->Get(static_cast<uint32_t>(index));
}

void CMNKeyList::RemoveAt(int32_t index) {
  if (index >= 0) m_table->RemoveAt(static_cast<uint32_t>(index));
}

void CMNKeyList::RemoveKey(CMNKey* key) {
  for (uint32_t i = 0; i < m_table->GetCount(); ++i) {
    if (m_table->Get(i) == key) {
      m_table->RemoveAt(i);
      return;
    }
  }
}

void CMNKeyList::SetTable(CMNKeyTable* table) {
  if (table == nullptr || table == m_table.Get()) return;
  m_table = NodRef<CMNKeyTable>::Retain(table);
}
