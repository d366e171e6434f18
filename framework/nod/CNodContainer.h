// CNodContainer: keyed container: a CNodList of CNodContainerElt elements, each holding one group and the
// key's current member. Engines (main, sound, network) are containers.
#pragma once

#include <cstdint>

#include "framework/nod/CNodList.h"

class CNodContainerElt;

// A list of keyed elements (retained), each owning one group. Keys are 32-bit values; FindKey
// matches them with KeysEqual (which subclasses may redefine), the other key operations by
// plain equality. Results: 0 success, kErrNullOrNoMemory (256) allocation failure, kErrNotFound (8192) key not found.
class CNodContainer : public CNodList {
 public:
  CNodContainer();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // 1 when a equals b, else 0.
  virtual int KeysEqual(std::uint32_t a, std::uint32_t b) const;
  // Adds an element for a new key holding the given group (retained) or a new empty CNodList.
  // An existing key: 0 and nothing changes (the group passed in is not retained). kErrNullOrNoMemory (256) when an
  // element or list cannot be made.
  virtual int AddKey(std::uint32_t key, CNodGroup* group);
  // Releases the key's element (and so its group). kErrNotFound (8192) when absent.
  virtual int RemoveKey(std::uint32_t key);
  // The key's group, or null.
  virtual CNodGroup* FindKey(std::uint32_t key) const;
  // Adds member to the key's group: before the position *before points to, or at the tail.
  virtual int AddToKey(std::uint32_t key, CNod* member, NodPosition* before);
  // Removes member from the key's group.
  virtual int RemoveFromKey(std::uint32_t key, CNod* member);
  // The key's current member, or null (also for a missing key).
  virtual CNod* GetCurrent(std::uint32_t key) const;
  // Stores member (or null) as the key's current member, unchecked and not retained.
  virtual int SetCurrent(std::uint32_t key, CNod* member);
  // Makes the member at the position *before points to in the key's group current (null when
  // before is null).
  virtual int SetCurrentAt(std::uint32_t key, NodPosition* before);

 protected:
  // The first element whose key equals key (plain comparison), or null.
  CNodContainerElt* FindElement(std::uint32_t key) const;
};
