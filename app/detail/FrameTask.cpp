// FrameTask: a one-time tick command of the main engine.
#include "app/detail/FrameTask.h"

#include <utility>

#include "framework/nod/CEngineMain.h"
#include "framework/nod/NodRef.h"

namespace app::detail {
namespace {

// The tick-command key of these tasks, apart from the sound's and the network's.
constexpr std::uint32_t kFrameTaskKey = 0xa0001;

}  // namespace

int FrameTask::Execute() {
  // Done once: the task leaves the engine's commands (kept alive until it returns) before its work,
  // which may register further tasks.
  const NodRef<FrameTask> self = NodRef<FrameTask>::Retain(this);
  const std::function<void()> work = std::exchange(m_work, nullptr);
  if (CEngineMain* engine = CEngineMain::GetMainEngine()) engine->RemoveCommand(kFrameTaskKey, this);
  if (work) work();
  return 0;
}

bool RunInNextFrame(std::function<void()> work) {
  CEngineMain* engine = CEngineMain::GetMainEngine();
  if (engine == nullptr) return false;
  const NodRef<FrameTask> task = NodRef<FrameTask>::Adopt(new FrameTask(std::move(work)));
  return engine->AddCommand(kFrameTaskKey, task.Get(), 1) == 0;
}

}  // namespace app::detail
