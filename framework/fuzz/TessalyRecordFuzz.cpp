// Fuzz target of the Direct3D module's record reader: arbitrary bytes; never more than twelve
// options, and a record read whole must be written back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/io/TessalyRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const framework::TessalyRecordRead read = framework::ParseTessalyRecord(bytes);
  if (read.record.options.size() > framework::kRenderOptionCount) std::abort();
  if (read.reached != framework::TessalyRecordPart::kAll) return 0;
  framework::TessalyRecord expected = read.record;
  expected.fullScreen = expected.fullScreen != 0 ? 1 : 0;
  const framework::TessalyRecordRead again = framework::ParseTessalyRecord(framework::FormatTessalyRecord(read.record));
  if (again.reached != framework::TessalyRecordPart::kAll || !(again.record == expected)) std::abort();
  return 0;
}
