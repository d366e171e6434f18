// CMNKeyTable: shared, reference-counted table of keys behind one or more key lists.
#pragma once

#include <cstdint>

#include "motion/CMNKey.h"
#include "motion/CPtDynTabStd.h"

// CMNKeyTable holds one reference on each key and is itself counted apart from CMNBase: it
// lives while a key list or a node output holds it. Destruction releases the keys from the last
// to the first. Indices are 0-based.
class CMNKeyTable {
 public:
  CMNKeyTable() = default;
  CMNKeyTable(const CMNKeyTable&) = delete;
  CMNKeyTable& operator=(const CMNKeyTable&) = delete;

  int AddRef() { return ++m_refCount; }
  // Destroys the table when the count falls from 1 to 0; returns the new count.
  int Release();
  int GetRefCount() const { return m_refCount; }

  uint32_t GetCount() const { return m_keys.GetCount(); }
  int32_t GetCapacity() const { return m_keys.GetCapacity(); }
  // Null for an index not below the count.
  CMNKey* Get(uint32_t index) const { return m_keys.Get(index); }
  // Inserts before `index` (-1 appends) and references the key. False, with no reference taken
  // and nothing changed, when the index is above the count or memory runs out.
  bool Insert(int32_t index, CMNKey* key);
  // Removes and releases the key at `index`; nothing for an index not below the count.
  void RemoveAt(uint32_t index);
  // Remove at `index`, then insert `key` there.
  void Replace(uint32_t index, CMNKey* key);

 private:
  ~CMNKeyTable();

  CPtDynTabStd<CMNKey> m_keys;
  int32_t m_refCount = 0;
};
