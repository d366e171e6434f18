// CQRNTrack: key order, targets, contexts, key-framer registration and the "STCK" chunk.
#include "motion/CQRNTrack.h"

#include <new>

#include "framework/io/CChunkStream.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CIteratorList.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "motion/CQRNContextTrack.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNKeyFramer.h"
#include "motion/detail/AnimationChunks.h"

// Keeps the keys in time order along with the targets and their saved contexts, and answers the
// searches a player needs. The sorted order comes from AddKey alone, and GetDuration and
// FindKeyAfter depend on it, so a key's time should change only while the key is out of the list.
// Each key points back to its track as owner, which AddKey and RemoveKey keep in step with the
// list. Messages about the track's frame decide when it is registered with the key-framer, and the
// chunk methods store base mode, interpolation and scale.
DEFINE_CLASS_RECORD(CQRNTrack, CObjQRN)

namespace {

constexpr char kRootTag[] = "TRCK";
// "STCK": "TCKT" baseMode and interpolation (u16 each), "TSCA" the scale.
constexpr motion::detail::AnimationSection kSection{"STCK", "TCKT", 1, "TSCA"};

// GetNext also moves `pos` on to the next entry, so loops that need the current position must save
// it before the call.
CQRNKey* KeyAt(const CNodList& keys, NodPosition& pos) { return static_cast<CQRNKey*>(keys.GetNext(pos)); }

}  // namespace

CQRNTrack::CQRNTrack() {
  SetNoGraphics(true);
  // Neither list keeps its entries alive, so keys and targets have to be taken out before they are
  // destroyed.
  m_keys.SetRefCounted(0);
  m_targets.SetRefCounted(0);
}

CQRNTrack::~CQRNTrack() {
  if (CQRNKeyFramer* keyFramer = CQRNKeyFramer::Instance()) {
    keyFramer->UnregisterTrack(this);
  }
  for (NodPosition pos = m_keys.GetHeadPosition(); pos != kNoPosition;) {
    // Keys can outlive the track, so their owner pointers are cleared lest they point to a
    // destroyed object.
    KeyAt(m_keys, pos)->SetOwner(nullptr);
  }
  m_keys.RemoveAll();
  m_contexts.RemoveAll();
}

void CQRNTrack::Apply(std::uint32_t, CNod*, bool) {}

bool CQRNTrack::QueryA() { return false; }

bool CQRNTrack::QueryB() { return false; }

bool CQRNTrack::QueryC() { return false; }

bool CQRNTrack::QueryD() { return true; }

CQRNKey* CQRNTrack::CreateKey() {
  CQRNKey* key = new (std::nothrow) CQRNKey();
  if (key != nullptr) {
    key->AddRef();
  }
  return key;
}

bool CQRNTrack::AddKey(CQRNKey* key) {
  if (key == nullptr || HasKey(key)) {
    return false;
  }
  if (CQRNTrack* previous = key->GetOwner(); previous != nullptr && previous != this) {
    // A virtual call, so a path also drops the interpolation keys it made. It must come before
    // SetOwner below, because removal sets the owner to null.
    previous->RemoveKey(key);
  }
  key->SetOwner(this);
  for (NodPosition pos = m_keys.GetHeadPosition(); pos != kNoPosition;) {
    const NodPosition at = pos;
    // With keys at 0, 100 and 200, a new key at 100 goes before the existing 100; one at 250
    // passes them all and is appended.
    if (KeyAt(m_keys, pos)->GetTime() >= key->GetTime()) {
      m_keys.InsertBefore(key, at);
      return true;
    }
  }
  m_keys.AddTail(key);
  return true;
}

bool CQRNTrack::SetKeyTime(CQRNKey*, std::uint32_t) { return true; }

bool CQRNTrack::RemoveKey(CQRNKey* key) {
  if (key == nullptr || !HasKey(key)) {
    return false;
  }
  key->SetOwner(nullptr);
  m_keys.Remove(key);
  return true;
}

bool CQRNTrack::AddTarget(CNod* target) {
  if (target == nullptr || m_targets.Find(target) != kNoPosition) {
    return false;
  }
  m_targets.AddTail(target);
  return true;
}

bool CQRNTrack::RemoveTarget(CNod* target) {
  if (target == nullptr || m_targets.Find(target) == kNoPosition) {
    return false;
  }
  if (CQRNContextTrack* context = FindContext(target)) {
    // Contexts are looked up by target pointer, so one left behind could be matched to a later
    // object at the same address.
    m_contexts.Remove(context);
  }
  m_targets.Remove(target);
  return true;
}

bool CQRNTrack::GetTargets(CIteratorList* iterator) {
  if (iterator == nullptr) {
    return false;
  }
  iterator->SetList(&m_targets);
  return true;
}

CQRNKey* CQRNTrack::FindKeyAfter(std::uint32_t timeMs) {
  for (NodPosition pos = m_keys.GetHeadPosition(); pos != kNoPosition;) {
    CQRNKey* key = KeyAt(m_keys, pos);
    // Strictly later, so keys sharing the given time are skipped: with keys at 100, 100 and 200, a
    // search from 100 returns the one at 200. FindKeyAfterKey therefore never steps between keys
    // of equal time.
    if (key->GetTime() > timeMs) {
      return key;
    }
  }
  return nullptr;
}

CQRNKey* CQRNTrack::FindKeyAfterKey(CQRNKey* key) { return key != nullptr ? FindKeyAfter(key->GetTime()) : nullptr; }

CQRNKey* CQRNTrack::FindKeyBefore(std::uint32_t timeMs) {
  CQRNKey* best = nullptr;
  for (NodPosition pos = m_keys.GetHeadPosition(); pos != kNoPosition;) {
    CQRNKey* key = KeyAt(m_keys, pos);
    // Scans the whole list instead of stopping early, and >= lets a later entry win a tie: with
    // keys at 100, 100 and 200, a search before 200 gives the second 100.
    if (key->GetTime() < timeMs && (best == nullptr || key->GetTime() >= best->GetTime())) {
      best = key;
    }
  }
  return best;
}

CQRNKey* CQRNTrack::FindKeyBeforeKey(CQRNKey* key) { return key != nullptr ? FindKeyBefore(key->GetTime()) : nullptr; }

void CQRNTrack::SetInterpolation(std::int32_t type) { m_interpolation = type; }

void CQRNTrack::CaptureBase(CNod*) {}

bool CQRNTrack::AttachContext(CNod*) { return true; }

bool CQRNTrack::RestoreContext(CNod* target) {
  if (target == nullptr) {
    return false;
  }
  if (CQRNContextTrack* context = FindContext(target)) {
    context->Restore(target);
  }
  // True even when the target has no saved context; only a null target fails.
  return true;
}

CQRNContextTrack* CQRNTrack::FindContext(CNod* target) {
  for (NodPosition pos = m_contexts.GetHeadPosition(); pos != kNoPosition;) {
    auto* context = static_cast<CQRNContextTrack*>(m_contexts.GetNext(pos));
    if (context->GetTarget() == target) {
      return context;
    }
  }
  return nullptr;
}

std::uint32_t CQRNTrack::GetDuration() const {
  if (m_keys.GetCount() < 2) {
    return 0;
  }
  // The times are unsigned, so the subtraction relies on the tail being no earlier than the head.
  // Keys from 500 to 2000 give 1500.
  return static_cast<const CQRNKey*>(m_keys.GetTail())->GetTime() -
         static_cast<const CQRNKey*>(m_keys.GetHead())->GetTime();
}

bool CQRNTrack::GetKeys(CIteratorList* iterator) {
  if (iterator == nullptr) {
    return false;
  }
  iterator->SetList(&m_keys);
  return true;
}

bool CQRNTrack::HasKey(const CQRNKey* key) const { return m_keys.Find(key) != kNoPosition; }

void CQRNTrack::AddContext(CQRNContextTrack* context) { m_contexts.AddTail(context); }

std::uint32_t CQRNTrack::ReadChunk() {
  return motion::detail::ReadAnimationSection(*this, kSection, [this](framework::CChunkStream& stream) {
    std::uint16_t baseMode = 0;
    std::uint16_t interpolation = 0;
    // Both values are read into locals first, so a failed read leaves the track's base mode and
    // interpolation as they were.
    if (!stream.ReadU16(baseMode) || !stream.ReadU16(interpolation)) {
      return false;
    }
    m_baseMode = baseMode;
    m_interpolation = interpolation;
    return true;
  });
}

std::uint32_t CQRNTrack::WriteChunk() {
  return motion::detail::WriteAnimationSection(*this, kSection, [this](framework::CChunkStream& stream) {
    // Only the low 16 bits are stored. A base mode of -1 comes back as 65535, which is still
    // non-zero and so still means relative to the captured base.
    return stream.WriteU16(static_cast<std::uint16_t>(m_baseMode)) &&
           stream.WriteU16(static_cast<std::uint16_t>(m_interpolation));
  });
}

std::uint32_t CQRNTrack::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CQRNTrack::GetDirectory(std::string& out) {
  return framework::GetAtomDirectory(motion::detail::kAnimationCategory, out);
}

int CQRNTrack::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  CQRNKeyFramer* keyFramer = CQRNKeyFramer::Instance();
  if (keyFramer != nullptr) {
    // The message word is treated as a node pointer only for the group messages, since the id is
    // tested first. Joins and leaves of other frames leave the registration alone.
    if (id == EMSG_ATTACH || (id == EMSG_GROUP_JOIN && IsOwnFrame(a1))) {
      keyFramer->RegisterTrack(this);
    } else if (id == EMSG_DETACH || (id == EMSG_GROUP_LEAVE && IsOwnFrame(a1))) {
      keyFramer->UnregisterTrack(this);
    }
  }
  // The base class gets each message, whether or not a key-framer exists or the registration
  // changed.
  return CObjQRN::HandleMessage(id, a1, a2);
}

bool CQRNTrack::IsOwnFrame(std::intptr_t word) {
  framework::FrameLink* frame = framework::AsFrame(reinterpret_cast<CNod*>(word));
  return frame != nullptr && frame->GetAttachedObject() == this;
}
