// Shared key table of key lists.
#include "motion/CMNKeyTable.h"

int CMNKeyTable::Release() {
  const int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

CMNKeyTable::~CMNKeyTable() {
  for (uint32_t i = m_keys.GetCount(); i > 0; --i) m_keys.Get(i - 1)->Release();
}

bool CMNKeyTable::Insert(int32_t index, CMNKey* key) {
  const uint32_t at = index < 0 ? m_keys.GetCount() : static_cast<uint32_t>(index);
  if (!m_keys.InsertAt(at, key)) return false;
  key->AddRef();
  return true;
}

void CMNKeyTable::RemoveAt(uint32_t index) {
  CMNKey* removed = m_keys.RemoveAt(index);
  if (removed != nullptr) removed->Release();
}

void CMNKeyTable::Replace(uint32_t index, CMNKey* key) {
  if (index >= m_keys.GetCount()) return;
  // Keep the new key alive even when it is the one being replaced.
  key->AddRef();
  RemoveAt(index);
  Insert(static_cast<int32_t>(index), key);
  key->Release();
}
