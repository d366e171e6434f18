// The profiler registry (process-wide: the counters in creation order and the nesting depth) and
// the profiling log.
#include "framework/time/CProfileCounter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "platform/time/Time.h"

namespace framework {

namespace {

constexpr size_t kNameFieldWidth = 64;
constexpr size_t kRegistryGrowth = 16;

// Never destroyed, so a section that runs during static destruction still finds a registry.
std::vector<std::unique_ptr<CProfileCounter>>& Counters() {
  static auto* counters = new std::vector<std::unique_ptr<CProfileCounter>>();
  return *counters;
}

constinit uint32_t g_depth = 0;

// Creates and registers the site's counter; null when memory runs out (the section then runs
// uncounted).
CProfileCounter* CreateCounter(ProfileSite& site) {
  try {
    auto& counters = Counters();
    if (counters.size() == counters.capacity()) {
      counters.reserve(counters.capacity() + kRegistryGrowth);
    }
    counters.push_back(std::make_unique<CProfileCounter>(site, g_depth));
    return counters.back().get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The fixed-width name field of a log line: one space per nesting level, then as much of the name
// as fits, padded with spaces to 64 characters. A section nested deeper than the field is wide
// still gets a 64-character field.
std::string NameField(const std::string& name, uint32_t depth) {
  const size_t indent = std::min<size_t>(depth, kNameFieldWidth);
  std::string field(indent, ' ');
  field.append(name, 0, kNameFieldWidth - indent);
  field.resize(kNameFieldWidth, ' ');
  return field;
}

void FreeCounters() {
  auto& counters = Counters();
  for (auto& counter : counters) {
    counter->Detach();
  }
  counters.clear();
  counters.shrink_to_fit();
}

}  // namespace

CProfileCounter::CProfileCounter(ProfileSite& site, uint32_t depth) : m_site(site), m_name(site.name), m_depth(depth) {}

uint64_t OpenProfileSection(ProfileSite& site) {
  if (site.counter == nullptr) {
    site.counter = CreateCounter(site);
  }
  if (site.counter != nullptr) {
    site.counter->Enter();
  }
  ++g_depth;
  return platform::CycleCount();
}

void CloseProfileSection(ProfileSite& site, uint64_t start) {
  const uint64_t end = platform::CycleCount();
  if (site.counter != nullptr) {
    site.counter->Complete(end - start);
  }
  --g_depth;
}

void WriteProfileLog(const std::filesystem::path& folder) {
  const std::filesystem::path prf = folder / "PRF";
  std::error_code error;
  std::filesystem::create_directory(prf, error);
  const std::filesystem::path path = prf / "PROFILING.LOG";
  if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
    for (const auto& counter : Counters()) {
      std::fprintf(file, "%8" PRIu32 " /%8" PRIu32 " * %s: %10" PRIu32 " %10" PRIu32 " cycles\r\n",
                   counter->CompletedCalls(), counter->EnteredCalls(),
                   NameField(counter->Name(), counter->Depth()).c_str(), counter->CycleHigh(), counter->CycleLow());
    }
    std::fclose(file);
  }
  FreeCounters();
}

}  // namespace framework
