// Fuzz target for the ghost-run recording reader: any bytes give a header or none, then samples
// until the data ends, never reading past it; a sample read back writes out as what was read
// (in the full layout).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/detail/RecordingFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  app::detail::RecordingReader reader(in);
  const std::optional<std::string> header = reader.ReadHeader();
  if (!header) return 0;
  if (header->size() > app::detail::kMaxHeaderLength) std::abort();
  while (const std::optional<app::detail::RecordingSample> sample = reader.ReadSample()) {
    std::vector<std::uint8_t> bytes;
    app::detail::AppendRecordingSample(bytes, *sample);
    std::istringstream again(std::string(bytes.begin(), bytes.end()));
    const std::optional<app::detail::RecordingSample> reread = app::detail::RecordingReader(again).ReadSample();
    if (!reread || reread->time != sample->time || reread->heading != sample->heading ||
        reread->rudder != sample->rudder || reread->marker != app::detail::kFullLayout) {
      std::abort();
    }
  }
  return 0;
}
