// CQRNContextTrack: the state a track keeps for one of the objects that play it.
#pragma once

#include "framework/nod/CNod.h"

// Belongs to one target (a behaviour playing the track; not referenced, only compared). The
// context of a plain track saves nothing: Capture and Restore do nothing. Kinds of track that
// move their targets keep a kind of context that saves and puts back what they move.
class CQRNContextTrack : public CNod {
 public:
  CQRNContextTrack() = default;
  explicit CQRNContextTrack(CNod* target) : m_target(target) {}

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Saves the state of object (the behaviour playing the track) / puts it back.
  virtual void Capture(CNod* object);
  virtual void Restore(CNod* object);

  CNod* GetTarget() const { return m_target; }

 private:
  CNod* m_target = nullptr;
};
