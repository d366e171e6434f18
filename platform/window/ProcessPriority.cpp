// Nice value of our own process through setpriority.
#include "platform/window/ProcessPriority.h"
#include "platform/log/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr int kRaisedSteps = 5;

int CurrentNice() {
  errno = 0;
  const int value = getpriority(PRIO_PROCESS, 0);
  return errno == 0 ? value : 0;
}

}  // namespace

bool SetProcessPriority(ProcessPriority priority) {
  // The nice value at the first call is what Normal returns to; kept for the process's lifetime.
  static const int normalNice = CurrentNice();
  static bool refusalLogged = false;
  const int wanted = priority == ProcessPriority::Raised ? std::max(normalNice - kRaisedSteps, -20) : normalNice;
  if (CurrentNice() == wanted) return true;
  if (setpriority(PRIO_PROCESS, 0, wanted) == 0) return true;
  if (!refusalLogged) {
    platform::Log("window", "process priority stays unchanged: %s", std::strerror(errno));
    refusalLogged = true;
  }
  return false;
}

}  // namespace platform
