// Fuzz target for the session layer's own messages (probes, answers, host and client messages)
// and the lobby's connection settings: reading never fails badly, and whatever reads writes back
// to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/dplay/ConnectionSettings.h"
#include "platform/dplay/SessionWire.h"

namespace {

template <class T, class Decode, class Encode>
void RoundTrip(std::span<const std::uint8_t> bytes, Decode decode, Encode encode) {
  const std::optional<T> value = decode(bytes);
  if (!value) return;
  const auto again = encode(*value);
  if (!again || !decode(*again) || encode(*decode(*again)) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace wire = platform::dplay::wire;
  const std::span<const std::uint8_t> bytes(data, size);
  RoundTrip<wire::Probe>(bytes, wire::DecodeProbe, wire::EncodeProbe);
  RoundTrip<wire::ProbeReply>(bytes, wire::DecodeProbeReply, wire::EncodeProbeReply);
  RoundTrip<wire::Message>(bytes, wire::DecodeMessage, wire::EncodeMessage);
  RoundTrip<platform::dplay::ConnectionSettings>(bytes, platform::dplay::DecodeConnectionSettings,
                                                 platform::dplay::EncodeConnectionSettings);
  return 0;
}
