// CNodContainerEngine: the engine interface: a keyed container with a life cycle (Init, Start, Run, Stop) and an
// object factory entry. The main, sound and network engines derive from it.
#pragma once

#include <cstdint>

#include "framework/nod/CNodContainer.h"

// A keyed container that is also an engine. Every operation defaults to 0 (CreateObject creates
// nothing); subclasses override what they do. The running flag is 0 until a Start sets it and a
// Stop clears it.
class CNodContainerEngine : public CNodContainer {
 public:
  CNodContainerEngine();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  virtual int Init();
  virtual int Start();
  // One tick.
  virtual int Run();
  virtual int Stop();
  // The object factory: creates a node of the class id and stores it through out. With retain
  // non-zero the node carries one reference for the caller, with 0 it has count 0 (the object
  // archive takes its own reference). 0 and null when the engine makes no objects; a non-zero
  // code for an unknown class id. Never throws and never shows a box.
  virtual int CreateObject(std::uint32_t classId, CNod** out, int retain);

  // 1 between a Start and the next Stop.
  int IsRunning() const;

 protected:
  void SetRunning(int running);

 private:
  int m_running = 0;
};
