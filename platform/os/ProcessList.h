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
  // The user the process runs as (the owner of its /proc folder: its effective user id).
  uid_t owner = 0;
};

// Every process visible in /proc, by increasing id. Processes that end while the list is read
// are left out.
std::vector<ProcessEntry> ListProcesses();
// Those of ListProcesses that run as this process's real user.
std::vector<ProcessEntry> ListOwnProcesses();

}  // namespace platform::os
