// CProfileCounter: calls and processor cycles of one named code section; the process-wide
// registry of counters and the profiling log appended to at program exit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace framework {

class CProfileCounter;

// One profiled place in the code: a static object per section, constant-initialised, that finds
// its counter once. A null counter means "not created yet" (or its allocation failed; the next
// entry tries again). The registry clears it when it frees the counter.
struct ProfileSite {
  constexpr explicit ProfileSite(const char* sectionName) : name(sectionName) {}

  const char* name;
  CProfileCounter* counter = nullptr;
};

// Totals of one section: entered and completed calls and the sum of elapsed cycle-counter ticks.
// Counters are created on a section's first entry, never move, and are owned by the registry until
// WriteProfileLog frees them.
class CProfileCounter {
 public:
  CProfileCounter(ProfileSite& site, uint32_t depth);

  const std::string& Name() const { return m_name; }
  uint32_t Depth() const { return m_depth; }
  uint32_t EnteredCalls() const { return m_enteredCalls; }
  uint32_t CompletedCalls() const { return m_completedCalls; }
  uint32_t CycleHigh() const { return static_cast<uint32_t>(m_cycles >> 32); }
  uint32_t CycleLow() const { return static_cast<uint32_t>(m_cycles); }

  void Enter() { ++m_enteredCalls; }
  void Complete(uint64_t cycles) {
    m_cycles += cycles;
    ++m_completedCalls;
  }

  // Forgets the counter in its site, so the site creates a fresh one on its next entry.
  void Detach() { m_site.counter = nullptr; }

 private:
  ProfileSite& m_site;
  std::string m_name;
  uint32_t m_depth;  // profiler nesting depth when the counter was created
  uint32_t m_enteredCalls = 0;
  uint32_t m_completedCalls = 0;
  uint64_t m_cycles = 0;
};

// Enter a profiled section: creates the site's counter on first use (depth := the current nesting
// depth), counts the entry, deepens the nesting and returns the cycle counter's reading.
uint64_t OpenProfileSection(ProfileSite& site);

// Leave a profiled section entered at cycle reading `start`: adds the elapsed cycles and a
// completed call to the counter (when it exists) and undoes the nesting.
void CloseProfileSection(ProfileSite& site, uint64_t start);

// Appends one line per counter, in creation order, to "PRF/PROFILING.LOG" below `folder` (the
// working folder in the game), creating "PRF" when missing; then frees every counter, so the
// registry is empty. When the file cannot be opened nothing is written, and the counters are freed
// all the same. Lines end with CRLF like the game's other text files.
void WriteProfileLog(const std::filesystem::path& folder = ".");

}  // namespace framework
