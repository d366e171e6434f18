// CQRNKey: one key of an animation track, a game object whose frame gives a position, angles
// and a scale at a time in milliseconds. Object file: root "KEY ", section "SKEY".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"

class CMNKey;
class CQRNTrack;

// A key is held by the track of the frame it hangs below (its owner; neither references the
// other). Its frame's messages keep the owner up to date: moving, turning or scaling the key's
// frame re-adds the key to its owner, hanging the frame below a track's frame adds it there, and
// taking it out removes it. A key that a path has turned into interpolation keys keeps a
// reference on its position key (pathKey), which is how the path finds its keys again.
// Files: category 10 folder ("atom/Animation/"); after a load a key is named after its time,
// "Key 2,5" for 2500 ms. It has no graphics of its own.
class CQRNKey : public CObjQRN {
 public:
  CQRNKey();
  // Leaves its owner (RemoveKey) and drops its position key.
  ~CQRNKey() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Records the track holding the key (null: none). Tracks call it from AddKey and RemoveKey.
  virtual void SetOwner(CQRNTrack* owner);
  CQRNTrack* GetOwner() const { return m_owner; }

  std::uint32_t GetTime() const { return m_time; }
  void SetTime(std::uint32_t timeMs) { m_time = timeMs; }
  CMNKey* GetPathKey() const { return m_pathKey.Get(); }
  // Holds one reference on key (null drops the previous one).
  void SetPathKey(CMNKey* key);

  // The load of a game object (0x10010012 when it fails), then the key takes its time name.
  std::uint32_t Load(std::string_view name) override;
  std::uint32_t LoadById(std::int32_t id) override;
  // Behaviour owner's chunks, then "SKEY" holding "KEYT" (u32 ms) and "KEYS" (the scale,
  // applied with SetScale). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013) (section tag), write
  // kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // Root "KEY ".
  std::uint32_t WriteFile() override;
  // "atom/Animation/"; kErrNoCategoryFolder (0x10010010) without the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  int GetCategory() const override;
  // The frame messages that move the key between tracks (see the class comment), then the game
  // object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // The owner's RemoveKey(this), then the game object's Clear.
  void Clear() override;

  // "Key %1.1f" of the time in seconds with the decimal point written as a comma, whatever the
  // process locale.
  static std::string NameForTime(std::uint32_t timeMs);

 private:
  std::uint32_t TakeTimeName(std::uint32_t loadResult);
  void LeaveOwner();
  // The owner's reaction to the key's frame changing: a path re-adds the key with the changed
  // value, another track just adds it.
  void ReaddToOwner(const framework::CVect3* position, const framework::CVect3* angles, const framework::CVect3* scale);

  CQRNTrack* m_owner = nullptr;
  NodRef<CMNKey> m_pathKey;
  std::uint32_t m_time = 0;
};
