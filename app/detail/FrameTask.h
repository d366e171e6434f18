// FrameTask: work that runs once inside the game's next frame, as one of the main engine's tick
// commands: after the simulation step and before the overlays and the drawing, where a menu
// command would run it. The test switches load their race this way. A race loaded between two
// frames would have its fly-by camera made current before that frame's last loading screen, which
// puts the current camera back to the first.
#pragma once

#include <functional>

#include "framework/nod/CNodCmd.h"

namespace app::detail {

class FrameTask : public CNodCmd {
 public:
  explicit FrameTask(std::function<void()> work) : m_work(std::move(work)) {}

  // Leaves the main engine's commands, then does the work (once); 0, so the commands after it run.
  int Execute() override;

 private:
  std::function<void()> m_work;
};

// The work registered with the main engine for its next frame; false (nothing registered) without
// a main engine.
bool RunInNextFrame(std::function<void()> work);

}  // namespace app::detail
