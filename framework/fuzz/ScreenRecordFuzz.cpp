// Fuzz target of the screen record readers: arbitrary bytes read by the modules' reader and by the
// game's; a record read whole must be written back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/io/GameScreenConfig.h"
#include "framework/io/ScreenRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static_cast<void>(framework::ParseGameScreenConfig(bytes));
  framework::ScreenRecord record;
  if (!framework::ParseScreenRecord(bytes, &record)) return 0;
  framework::ScreenRecord again;
  if (!framework::ParseScreenRecord(framework::FormatScreenRecord(record), &again) || !(again == record)) std::abort();
  const framework::GameScreenConfig game = framework::ParseGameScreenConfig(framework::FormatScreenRecord(record));
  if (game.width != record.width || game.height != record.height || game.colorDepth != record.colorDepth) std::abort();
  return 0;
}
