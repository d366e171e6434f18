// CQRNTrack: an animation track: its keys in time order, the objects that play it (targets),
// their saved contexts and the key-framer registration. Object file: root "TRCK", section
// "STCK".
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CNodList.h"
#include "framework/objects/CObjQRN.h"

class CIteratorList;
class CQRNContextTrack;
class CQRNKey;

// A track holds its keys sorted by time (no references; a key leaves its track when it goes or
// its frame leaves the track's frame), the behaviours that play it (targets, no references) and
// one context per target whose state was saved (referenced). It is registered with the
// key-framer while its frame is in the scene. The plain track moves nothing: Apply, CaptureBase
// and the context operations are the path's (CQRNPath). Files: category 10 folder
// ("atom/Animation/"). It has no graphics of its own.
class CQRNTrack : public CObjQRN {
 public:
  // Interpolation kinds a track stores (a path maps them onto its interpolation nodes).
  static constexpr std::int32_t kCubic = 0;
  static constexpr std::int32_t kLinear = 1;
  static constexpr std::int32_t kStep = 2;

  CQRNTrack();
  // Leaves the key-framer, lets every key go (their owner becomes null) and drops the contexts.
  ~CQRNTrack() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Moves the frame of target (a frame, or a game object's frame) to the track's value at
  // timeMs; force moves it even where nothing changed. Nothing here.
  virtual void Apply(std::uint32_t timeMs, CNod* target, bool force);
  // Constant answers kept for the callers that ask them: false, false, false, true here.
  virtual bool QueryA();
  virtual bool QueryB();
  virtual bool QueryC();
  virtual bool QueryD();
  // A new key with one reference for the caller; null when it cannot be made.
  virtual CQRNKey* CreateKey();
  // False for null or a key already held. Else the key leaves the track it had, records this
  // one as its owner and is inserted before the first key whose time is the same or later.
  virtual bool AddKey(CQRNKey* key);
  // True and nothing else here; a path moves the key to the new time.
  virtual bool SetKeyTime(CQRNKey* key, std::uint32_t timeMs);
  // False for null or a key not held; else the key's owner becomes null and it leaves the list.
  virtual bool RemoveKey(CQRNKey* key);
  // False for null or a target already listed; else appended.
  virtual bool AddTarget(CNod* target);
  // False for a target not listed; else its context (if any) is dropped and it leaves the list.
  virtual bool RemoveTarget(CNod* target);
  // Starts iterator over the targets; false for a null iterator.
  virtual bool GetTargets(CIteratorList* iterator);
  // The first key in list order later than timeMs; null when none.
  virtual CQRNKey* FindKeyAfter(std::uint32_t timeMs);
  virtual CQRNKey* FindKeyAfterKey(CQRNKey* key);
  // Among the keys earlier than timeMs the latest (the later in list order on a tie); null.
  virtual CQRNKey* FindKeyBefore(std::uint32_t timeMs);
  virtual CQRNKey* FindKeyBeforeKey(CQRNKey* key);
  // Stores the kind (kCubic, kLinear, kStep).
  virtual void SetInterpolation(std::int32_t type);
  // Notes where target stands, for a play relative to it (baseMode non-zero). Nothing here.
  virtual void CaptureBase(CNod* target);
  // Saves the state of target in its context. True and nothing else here.
  virtual bool AttachContext(CNod* target);
  // False for null; else the context of target (if any) puts its state back; true.
  virtual bool RestoreContext(CNod* target);
  // The context whose target is target; null when none.
  virtual CQRNContextTrack* FindContext(CNod* target);

  // Last key time minus first key time (ms); 0 with fewer than two keys.
  std::uint32_t GetDuration() const;
  // Starts iterator over the keys in time order; false for a null iterator.
  bool GetKeys(CIteratorList* iterator);
  int GetKeyCount() const { return m_keys.GetCount(); }
  bool HasKey(const CQRNKey* key) const;
  int GetTargetCount() const { return m_targets.GetCount(); }
  int GetContextCount() const { return m_contexts.GetCount(); }

  // 0: a path places its target relative to its own frame; else relative to the base it
  // captured from the target.
  std::int32_t GetBaseMode() const { return m_baseMode; }
  void SetBaseMode(std::int32_t mode) { m_baseMode = mode; }
  std::int32_t GetInterpolation() const { return m_interpolation; }

  // Behaviour owner's chunks, then "STCK" holding "TCKT" (u16 baseMode, u16 interpolation) and
  // "TSCA" (the scale, applied with SetScale). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013) (section
  // tag), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // Root "TRCK".
  std::uint32_t WriteFile() override;
  // "atom/Animation/"; kErrNoCategoryFolder (0x10010010) without the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // Registers with the key-framer on EMSG_ATTACH and on EMSG_GROUP_JOIN of its own frame;
  // unregisters on EMSG_DETACH and EMSG_GROUP_LEAVE of its own frame. Then the game object's
  // handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

 protected:
  void StoreInterpolation(std::int32_t type) { m_interpolation = type; }
  // Appends a context the track then holds (it takes its own reference).
  void AddContext(CQRNContextTrack* context);

 private:
  // True when word is a frame whose attached object is this track.
  bool IsOwnFrame(std::intptr_t word);

  CNodList m_keys;
  std::int32_t m_baseMode = 0;
  std::int32_t m_interpolation = kCubic;
  CNodList m_targets;
  CNodList m_contexts;
};
