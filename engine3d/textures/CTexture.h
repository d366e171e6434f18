// CTexture: the device texture: a texture image with the list of the graphics parts that use it
// and its own object-file root ("TXTU").
#pragma once

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodList.h"

// The texture kind a render device uploads. Its members are the graphics parts that took the
// texture; they are listed without a reference (a part removes itself before it goes). The
// member cursor walks them with GetFirstMember / GetNextMember.
class CTexture : public CTexRAM {
 public:
  CTexture();
  // Empties the member list.
  ~CTexture() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Root "TXTU", version 1, then the CObjBhv chunks; kErrChunkWrite (0x10010011) when they fail.
  std::uint32_t WriteFile() override;
  // Empties the member list without releasing anything.
  void Clear() override;
  void AddMember(CNod* member) override;
  // Removes the member; a cursor resting on it moves to the next one first.
  void RemoveMember(CNod* member) override;
  // The first member (null when none), restarting the cursor.
  CNod* GetFirstMember() override;
  // The next member from the cursor; null after the last and, until the next GetFirstMember, on
  // every later call.
  CNod* GetNextMember() override;

 private:
  CNodList m_members;
  NodPosition m_cursor = kNoPosition;
};
