// ConnectionSettings: its bytes on the lobby channel.
#include "platform/dplay/ConnectionSettings.h"

#include <stdexcept>

#include "platform/dplay/SessionWire.h"

namespace platform::dplay {

// Flattens connection settings into bytes and rebuilds them on the other side. Both functions
// visit the fields in one order, flags first and host address last, and nothing in the bytes names
// a field, so the two must change together. A length error while writing or a read error while
// parsing comes back as nullopt, not as an exception.
std::optional<std::vector<std::uint8_t>> EncodeConnectionSettings(const ConnectionSettings& settings) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  try {
    out.U32(settings.flags);
    wire::WriteSession(out, settings.session);
    wire::WriteText(out, settings.playerName);
    wire::WriteGuid(out, settings.serviceProvider);
    wire::WriteText(out, settings.hostAddress);
  } catch (const std::length_error&) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<ConnectionSettings> DecodeConnectionSettings(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  ConnectionSettings settings;
  try {
    settings.flags = in.U32();
    settings.session = wire::ReadSession(in);
    settings.playerName = wire::ReadText(in);
    settings.serviceProvider = wire::ReadGuid(in);
    settings.hostAddress = wire::ReadText(in);
  } catch (const ByteReadError&) {
    return std::nullopt;
  }
  // Compared as whole values, not as bits: 3 is refused just as 0 is.
  const bool oneRoad =
      settings.flags == ConnectionSettings::kCreateSession || settings.flags == ConnectionSettings::kJoinSession;
  if (!in.AtEnd() || !oneRoad) return std::nullopt;
  return settings;
}

}  // namespace platform::dplay
