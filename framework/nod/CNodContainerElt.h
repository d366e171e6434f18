// CNodContainerElt: one keyed element of a CNodContainer: its key, its group and the key's current member.
#pragma once

#include <cstdint>

#include "framework/nod/CNod.h"
#include "framework/nod/NodRef.h"

// A key with one group (retained) and a current member (a plain pointer, not retained and not
// required to belong to the group: whoever sets it keeps it alive or clears it).
class CNodContainerElt : public CNod {
 public:
  CNodContainerElt();
  explicit CNodContainerElt(std::uint32_t key);
  // Releases the group.
  ~CNodContainerElt() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  std::uint32_t GetKey() const;
  CNodGroup* GetGroup() const;
  // Retains the new group and releases the old one.
  void SetGroup(CNodGroup* group);
  CNod* GetCurrent() const;
  void SetCurrent(CNod* member);

  // Version byte, CNod's payload, u32 key, object references of the current member and the
  // group. Loading retains the group read, not the current member, and keeps the current member
  // only when it is in that group (otherwise nothing would keep it alive): it is cleared instead.
  int Serialize(CStockTool& archive) override;

 private:
  std::uint32_t m_key = 0;
  CNod* m_current = nullptr;
  NodRef<CNodGroup> m_group;
};
