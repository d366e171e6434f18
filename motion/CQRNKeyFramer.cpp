// CQRNKeyFramer: the current key-framer, its node manager and its track list.
#include "motion/CQRNKeyFramer.h"

#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "motion/CMNodeManager.h"
#include "motion/CQRNTrack.h"

// Holds the current key-framer, through which other code reaches the node manager, and the list of
// registered tracks.
DEFINE_CLASS_RECORD(CQRNKeyFramer, CMsg)

namespace {

CQRNKeyFramer* g_current = nullptr;

}  // namespace

CQRNKeyFramer::CQRNKeyFramer() {
  // The list must not count references, otherwise it would keep tracks alive that are meant to
  // unregister themselves.
  m_tracks.SetRefCounted(0);
  g_current = this;
}

CQRNKeyFramer::~CQRNKeyFramer() {
  m_nodeManager.reset();
  m_tracks.RemoveAll();
  // A newer key-framer may have become current meanwhile; destroying an older one must not clear
  // it.
  if (g_current == this) {
    g_current = nullptr;
  }
}

bool CQRNKeyFramer::Init() {
  m_tracks.RemoveAll();
  // The new manager is built before the old one is deleted. If allocation fails, the old one is
  // deleted all the same and NodeManager then gives null.
  m_nodeManager.reset(new (std::nothrow) CMNodeManager());
  return m_nodeManager != nullptr;
}

void CQRNKeyFramer::Start() { m_running = 1; }

void CQRNKeyFramer::Stop() { m_running = 0; }

void CQRNKeyFramer::Tick() {}

bool CQRNKeyFramer::RegisterTrack(CQRNTrack* track) {
  if (track == nullptr || IsRegistered(track)) {
    return false;
  }
  m_tracks.AddTail(track);
  return true;
}

bool CQRNKeyFramer::UnregisterTrack(CQRNTrack* track) {
  if (track == nullptr || !IsRegistered(track)) {
    return false;
  }
  m_tracks.Remove(track);
  return true;
}

bool CQRNKeyFramer::IsRegistered(const CQRNTrack* track) const { return m_tracks.Find(track) != kNoPosition; }

CQRNKeyFramer* CQRNKeyFramer::Instance() { return g_current; }

CMNodeManager* CQRNKeyFramer::NodeManager() { return g_current != nullptr ? g_current->GetOwnNodeManager() : nullptr; }
