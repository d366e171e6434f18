// ProcessPriority: the process's scheduling priority hint, raised while the game window is active.
#pragma once

namespace platform {

enum class ProcessPriority { Normal, Raised };

// Normal restores the nice value the process had at the first call; Raised asks for 5 steps
// more urgent. Linux lets only privileged processes (or a generous RLIMIT_NICE) go more urgent:
// when it refuses, the process stays where it is and says so once in the log. Returns true when
// the process now runs at the asked priority.
bool SetProcessPriority(ProcessPriority priority);

}  // namespace platform
