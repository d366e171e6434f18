// CQRNKeyFramer: the game's one key-framer, owner of the motion-node manager and of the list of
// tracks attached to the scene. Global state: the current key-framer (set by its constructor,
// cleared by its destructor), through which tracks and paths reach it and its node manager.
#pragma once

#include <memory>

#include "framework/nod/CNodList.h"
#include "framework/objects/CMsg.h"

class CMNodeManager;
class CQRNTrack;

// The main engine constructs one key-framer in its Init (new, one reference, then Init), starts
// and stops it with the engine and calls Tick every frame. Paths create their interpolation
// nodes in its node manager and set the manager's global time when they are applied; tracks
// register while their frame is in the scene. The track list holds no references: a track
// unregisters itself when it leaves the scene or is destroyed. Destroying the key-framer deletes
// the node manager; paths keep their own references on the nodes they made, so nothing of
// theirs dangles. They play nothing until a new key-framer exists, then make their nodes again in
// its manager the next time they are applied (as after a second Init).
class CQRNKeyFramer : public CMsg {
 public:
  // Becomes the current key-framer.
  CQRNKeyFramer();
  // Deletes the node manager, empties the track list (the tracks stay) and stops being current.
  ~CQRNKeyFramer() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Empties the track list and creates a new node manager (the previous one, if any, is
  // deleted). False when the manager cannot be created; the main engine's Init then fails.
  bool Init();
  void Start();
  void Stop();
  // The per-frame step. Tracks are advanced by the behaviours that play them, so there is no
  // work here; the engine keeps the call so the key-framer has its place in the frame.
  void Tick();
  // False for null or a track already listed; else appended.
  bool RegisterTrack(CQRNTrack* track);
  // False for null or a track not listed; else removed.
  bool UnregisterTrack(CQRNTrack* track);

  bool IsRunning() const { return m_running != 0; }
  bool IsRegistered(const CQRNTrack* track) const;
  int GetTrackCount() const { return m_tracks.GetCount(); }
  CMNodeManager* GetOwnNodeManager() const { return m_nodeManager.get(); }

  // The current key-framer, null when none exists.
  static CQRNKeyFramer* Instance();
  // The process-wide node manager: the current key-framer's, null without one or before Init.
  static CMNodeManager* NodeManager();

 private:
  CNodList m_tracks;
  std::uint8_t m_running = 0;
  std::unique_ptr<CMNodeManager> m_nodeManager;
};
