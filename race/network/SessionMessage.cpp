// SessionMessage: encoding and length-checked decoding of the race session's messages.
#include "race/network/SessionMessage.h"

#include <algorithm>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace race::net {
namespace {

// A SETUP holds two words and at least the path's NUL.
constexpr std::size_t kSetupHeadSize = 4;
// The shift count before the shifts and the seed after them, four bytes each.
constexpr std::size_t kWeatherFixedSize = 8;
// Offsets of the byte fields of a boat-state record; the bytes between them stay zero.
constexpr std::size_t kRudderOffset = 20;
constexpr std::size_t kSpinnakerOffset = 24;
constexpr std::size_t kFlagsOffset = 28;

// Shared by the boat list and the single new boat, so both keep one layout. The field order must
// match the Encode overload for boat records.
BoatRecord ReadBoatRecord(platform::ByteReader& in) {
  BoatRecord record;
  record.player = in.S32();
  record.netId = in.S32();
  record.index = in.S32();
  record.country = in.S32();
  return record;
}

// Records of a fixed size in a payload that must hold a whole number of them.
template <class Record, class Read>
std::optional<std::vector<Record>> DecodeRecords(std::span<const std::uint8_t> payload, std::size_t size, Read read) {
  // Refusing a remainder lets the loop below end exactly at the end of the data, provided read
  // consumes size bytes on each call. An empty payload passes and gives an empty list, not
  // nullopt.
  if (payload.size() % size != 0) return std::nullopt;
  std::vector<Record> records;
  platform::ByteReader in(payload);
  while (!in.AtEnd()) records.push_back(read(in));
  return records;
}

}  // namespace

// The second test is a numeric range, so it depends on how the message types are numbered: a type
// added between RMSG_BOAT_LIST and RMSG_START becomes host-only as well.
bool IsFromHostOnly(int type) { return type == RMSG_SETUP || (type >= RMSG_BOAT_LIST && type <= RMSG_START); }
bool IsToHostOnly(int type) { return type == RMSG_COMPOSITE_MISSING || type == RMSG_ACK; }

// The path carries no length; the NUL written last is the mark DecodeSetup searches for. A path
// with a NUL inside would come back cut at that point.
std::vector<std::uint8_t> Encode(const SetupMessage& message) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U16(message.flags);
  out.U16(message.mode);
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(message.path.data()), message.path.size()));
  out.U8(0);
  return bytes;
}

std::vector<std::uint8_t> Encode(const AckMessage& message) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.S32(message.type);
  out.S32(message.value1);
  out.S32(message.value2);
  return bytes;
}

// No count is written: the receiver gets it from the payload size divided by kBoatRecordSize, so a
// record must always take exactly that many bytes.
std::vector<std::uint8_t> Encode(std::span<const BoatRecord> records) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  for (const BoatRecord& record : records) {
    out.S32(record.player);
    out.S32(record.netId);
    out.S32(record.index);
    out.S32(record.country);
  }
  return bytes;
}

// Each record is laid out in two passes: five four-byte fields fill offsets 0 to 19, then zeros
// pad it to kBoatStateSize and three single bytes are set inside the padding. kBoatStateSize must
// be larger than kFlagsOffset for the last of them to fall within the record.
std::vector<std::uint8_t> Encode(std::span<const BoatStateRecord> records) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  for (const BoatStateRecord& record : records) {
    // The byte offsets count from the start of the record, not of the payload, so each pass notes
    // where its record begins.
    const std::size_t start = out.Position();
    out.S32(record.player);
    out.F32(record.x);
    out.F32(record.z);
    out.F32(record.heading);
    out.F32(record.speed);
    out.Zeros(kBoatStateSize - (out.Position() - start));
    // These stores index the vector directly and need the bytes to exist already, so they must
    // come after the zeros.
    bytes[start + kRudderOffset] = record.rudder;
    bytes[start + kSpinnakerOffset] = record.spinnaker;
    bytes[start + kFlagsOffset] = record.flags;
  }
  return bytes;
}

std::vector<std::uint8_t> Encode(const ClockMessage& message) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(message.pausedTime);
  out.U32(message.raceClock);
  out.S32(message.startDelay);
  out.S32(message.laps);
  return bytes;
}

std::vector<std::uint8_t> EncodeLatency(std::uint32_t latency) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter(bytes).U32(latency);
  return bytes;
}

// Each shift takes four floats, 16 bytes, so two shifts make 4 + 32 + 4 = 40 bytes. DecodeWeather
// recomputes this size from the count, so a field added here must be added to kWindShiftSize and
// to the decoder too.
std::vector<std::uint8_t> Encode(const WeatherMessage& message) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(static_cast<std::uint32_t>(message.shifts.size()));
  for (const CWindShift& shift : message.shifts) {
    out.F32(shift.angle);
    out.F32(shift.centre);
    out.F32(shift.start);
    out.F32(shift.end);
  }
  out.U32(message.seed);
  return bytes;
}

std::vector<std::uint8_t> Encode(const StartMessage& message) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.S32(message.elapsed);
  out.U32(message.seed);
  return bytes;
}

std::optional<SetupMessage> DecodeSetup(std::span<const std::uint8_t> payload) {
  // At least two bytes must follow the head, so six bytes are the least accepted; an empty path as
  // Encode writes it takes five and is refused.
  if (payload.size() < kSetupHeadSize + 2) return std::nullopt;
  const std::span<const std::uint8_t> text = payload.subspan(kSetupHeadSize);
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
  // Without a NUL the path has no end and the message is refused; bytes after the first NUL are
  // ignored.
  if (end == text.end()) return std::nullopt;
  platform::ByteReader in(payload);
  SetupMessage message;
  message.flags = in.U16();
  message.mode = in.U16();
  message.path.assign(text.begin(), end);
  return message;
}

std::optional<AckMessage> DecodeAck(std::span<const std::uint8_t> payload) {
  // The size must match exactly, so surplus bytes refuse the message just as missing ones do, and
  // the three reads below cannot run out.
  if (payload.size() != kAckSize) return std::nullopt;
  platform::ByteReader in(payload);
  AckMessage message;
  message.type = in.S32();
  message.value1 = in.S32();
  message.value2 = in.S32();
  return message;
}

std::optional<std::vector<BoatRecord>> DecodeBoatList(std::span<const std::uint8_t> payload) {
  return DecodeRecords<BoatRecord>(payload, kBoatRecordSize, ReadBoatRecord);
}

std::optional<BoatRecord> DecodeNewBoat(std::span<const std::uint8_t> payload) {
  if (payload.size() != kBoatRecordSize) return std::nullopt;
  platform::ByteReader in(payload);
  return ReadBoatRecord(in);
}

std::optional<std::vector<BoatStateRecord>> DecodeBoatStates(std::span<const std::uint8_t> payload) {
  return DecodeRecords<BoatStateRecord>(payload, kBoatStateSize, [](platform::ByteReader& in) {
    // Take moves the outer reader on by a whole record, which keeps the loop in DecodeRecords in
    // step. The inner reader covers only the leading fields; the single bytes are picked by offset
    // and the padding is not examined.
    const std::span<const std::uint8_t> bytes = in.Take(kBoatStateSize);
    platform::ByteReader fields(bytes);
    BoatStateRecord record;
    record.player = fields.S32();
    // Floats are passed on as they arrive, non-finite ones included; ApplyBoatState is where those
    // are turned down.
    record.x = fields.F32();
    record.z = fields.F32();
    record.heading = fields.F32();
    record.speed = fields.F32();
    record.rudder = bytes[kRudderOffset];
    record.spinnaker = bytes[kSpinnakerOffset];
    record.flags = bytes[kFlagsOffset];
    return record;
  });
}

std::optional<ClockMessage> DecodeClock(std::span<const std::uint8_t> payload) {
  if (payload.size() != kClockSize) return std::nullopt;
  platform::ByteReader in(payload);
  ClockMessage message;
  message.pausedTime = in.U32();
  message.raceClock = in.U32();
  message.startDelay = in.S32();
  message.laps = in.S32();
  return message;
}

std::optional<std::uint32_t> DecodeLatency(std::span<const std::uint8_t> payload) {
  if (payload.size() != kLatencySize) return std::nullopt;
  return platform::ByteReader(payload).U32();
}

std::optional<WeatherMessage> DecodeWeather(std::span<const std::uint8_t> payload) {
  // This must come first: the unsigned subtractions below would wrap for a shorter payload.
  if (payload.size() < kWeatherFixedSize) return std::nullopt;
  platform::ByteReader in(payload);
  const std::uint32_t count = in.U32();
  // The count is checked against the payload before anything is read or reserved.
  if ((payload.size() - kWeatherFixedSize) / kWindShiftSize != count ||
      (payload.size() - kWeatherFixedSize) % kWindShiftSize != 0) {
    return std::nullopt;
  }
  WeatherMessage message;
  // The count now agrees with the payload: 40 bytes leave 32 for shifts, so only a count of 2 gets
  // here. A count of 0 with 8 bytes is valid and leaves the list empty.
  message.shifts.resize(count);
  for (CWindShift& shift : message.shifts) {
    shift.angle = in.F32();
    shift.centre = in.F32();
    shift.start = in.F32();
    shift.end = in.F32();
  }
  message.seed = in.U32();
  return message;
}

std::optional<StartMessage> DecodeStart(std::span<const std::uint8_t> payload) {
  // Only the size is checked; elapsed, which is signed, and the seed reach the caller with
  // whatever values were sent.
  if (payload.size() != kStartSize) return std::nullopt;
  platform::ByteReader in(payload);
  StartMessage message;
  message.elapsed = in.S32();
  message.seed = in.U32();
  return message;
}

}  // namespace race::net
