// ProcessList: the list of running processes, read from /proc.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace platform::os {

struct ProcessEntry {
  pid_t id = 0;
  // The executable's file name without folder ("quarnel"); for processes whose executable link
  // cannot be read (other users'), the kernel's short command name, which may be cut to 15 bytes.
  std::string name;
};

// Every process visible in /proc, by increasing id. Processes that end while the list is read
// are left out.
std::vector<ProcessEntry> ListProcesses();

}  // namespace platform::os
