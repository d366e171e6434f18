// Fuzz target of the WAVE reader: our RIFF parser and, for coded formats, the decoder behind it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/detail/WaveImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = sound::detail::ParseWaveImage(std::span<const uint8_t>(data, size));
  if (image) {
    // Everything handed on must be readable.
    volatile uint8_t sink = 0;
    for (const uint8_t byte : image->data) sink = sink ^ byte;
    (void)image->format.Fields();
  }
  return 0;
}
