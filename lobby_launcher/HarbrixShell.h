// HarbrixShell: what a component asks of the program around it. Each request is posted: the
// program's loop carries it out when the running call has returned.
#pragma once

namespace harbrix {

class HarbrixShell {
 public:
  // The program ends its loop and exits.
  virtual void PostQuit() = 0;
  // The most recently created component is to ForceRemove (ending its sessions, then quitting).
  virtual void PostForceRemove() = 0;
  // The loop starts waiting for the components' lobby messages.
  virtual void PostStartWaiting() = 0;

 protected:
  ~HarbrixShell() = default;
};

}  // namespace harbrix
