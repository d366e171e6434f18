// CNod in the object archive: the version byte every node stores and the little-endian field
// exchange its subclasses use.
#include "framework/nod/CNod.h"

#include "framework/nod/CStockTool.h"
#include "framework/nod/ResultCodes.h"

int CNod::Serialize(CStockTool& archive) { return SerializeVersion(archive); }

int CNod::SerializeVersion(CStockTool& archive) {
  std::uint8_t version = 0;
  const int result = archive.ExchangeBytes(&version, 1);
  if (result != framework::kOk) {
    return result;
  }
  return version == 0 ? framework::kOk : framework::kErrArchiveVersion;
}

// The archive writes when storing and reads when loading: encoding before the exchange and
// decoding after it serves both directions.
int CNod::SerializeU16(CStockTool& archive, std::uint16_t& value) {
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  const int result = archive.ExchangeBytes(bytes, sizeof bytes);
  if (result == framework::kOk) {
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  }
  return result;
}

int CNod::SerializeU32(CStockTool& archive, std::uint32_t& value) {
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  const int result = archive.ExchangeBytes(bytes, sizeof bytes);
  if (result == framework::kOk) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
  }
  return result;
}
