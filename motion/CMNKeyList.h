// CMNKeyList: key list value (kind 6): the timed keys that key-frame nodes interpolate.
#pragma once

#include <cstdint>

#include "framework/nod/NodRef.h"
#include "motion/CMNData.h"
#include "motion/CMNKey.h"

class CMNKeyTable;

// CMNKeyList is a view on a shared key table; two lists given the same table see the same keys.
// Keys added with AddKey stay in ascending time order and are never closer than 0.00001.
// Indices are 0-based. The list takes the table's first reference on each key it is handed.
class CMNKeyList : public CMNData {
 public:
  // Creates a new empty table.
  CMNKeyList();
  ~CMNKeyList() override;

  int32_t GetCount() const;
  // Sorted insert; a key within 0.00001 of an existing time replaces it. Returns the index
  // where the key now stands, -1 when memory ran out.
  int32_t AddKey(CMNKey* key);
  // Appends without looking at times; returns count - 1.
  int32_t AppendKey(CMNKey* key);
  // Null for an index that is negative or not below the count.
  CMNKey* GetKey(int32_t index) const;
  void RemoveAt(int32_t index);
  // Removes the first entry holding this key pointer; nothing when absent.
  void RemoveKey(CMNKey* key);
  CMNKeyTable* GetTable() const { return m_table.Get(); }
  // Shares `table` (null is ignored); the old table is released.
  void SetTable(CMNKeyTable* table);

 private:
  NodRef<CMNKeyTable> m_table;
};
