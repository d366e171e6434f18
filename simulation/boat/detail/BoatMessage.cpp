// BoatMessage: field-by-field writing and reading of the boat messages' payloads.
#include "simulation/boat/detail/BoatMessage.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace simulation::detail {
namespace {

// Turns a boat message into its payload bytes and back. Encode and Decode both sort the types with
// IsEvent first: event types share one three-byte layout, the others are laid out case by case.
// The two must handle the same fields in the same order, and each layout must add up to the size
// PayloadSize gives, because Decode accepts no other length.
constexpr std::size_t kEventSize = 3;
constexpr std::size_t kSpinnakerSize = 4;
constexpr std::size_t kPlayerValueSize = 8;
constexpr std::size_t kPenaltyStateSize = 12;
constexpr std::size_t kPositionSize = 24;
constexpr std::size_t kPenaltyStatePadding = 3;
constexpr std::size_t kPositionPadding = 2;

}  // namespace

std::optional<std::size_t> BoatMessage::PayloadSize(int type) {
  switch (type) {
    case kRudderEvent:
    case kState:
    case kSheetsEvent:
    case kFixedSpeedEvent:
    case kOtherState: return kEventSize;
    case kSpinnakerEvent: return kSpinnakerSize;
    case kPenalty:
    case kPlayerValue: return kPlayerValueSize;
    case kPenaltyState: return kPenaltyStateSize;
    case kPosition: return kPositionSize;
    default: return std::nullopt;
  }
}

// An unknown type gives nullopt, which equals no size, so it is not an event. The test rests on no
// other type having a three-byte payload; a new one of that size would be coded as an event.
bool BoatMessage::IsEvent(int type) { return PayloadSize(type) == kEventSize; }

std::vector<std::uint8_t> BoatMessage::Encode() const {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  if (IsEvent(type)) {
    out.U8(static_cast<std::uint8_t>(rudder));
    out.U8(static_cast<std::uint8_t>(sailConfig));
    out.U8(flags);
    return bytes;
  }
  switch (type) {
    case kSpinnakerEvent: out.S32(value); break;
    case kPenalty:
    case kPlayerValue:
      out.S32(player);
      out.S32(value);
      break;
    case kPenaltyState:
      out.S32(player);
      out.U8(aborted ? 1 : 0);
      // The padding puts value at offset 8: 4 bytes of player, 1 of aborted and 3 of zeros, then 4
      // of value make 12.
      out.Zeros(kPenaltyStatePadding);
      out.S32(value);
      break;
    case kPosition:
      out.S32(player);
      out.F32(x);
      out.F32(z);
      out.F32(yaw);
      out.F32(speed);
      out.U8(static_cast<std::uint8_t>(rudder));
      out.U8(flags);
      out.Zeros(kPositionPadding);
      break;
    default: break;
  }
  return bytes;
}

std::optional<BoatMessage> BoatMessage::Decode(int type, std::span<const std::uint8_t> payload) {
  // An unknown type fails here even with an empty payload, since nullopt differs from every size.
  // Past this point the reads below fit the payload exactly, so none checks for its end.
  if (PayloadSize(type) != payload.size()) return std::nullopt;
  platform::ByteReader in(payload);
  BoatMessage message;
  message.type = type;
  if (IsEvent(type)) {
    // The cast brings the sign back: a rudder of -1 travels as 255 and is read as -1 again.
    message.rudder = static_cast<std::int8_t>(in.U8());
    message.sailConfig = static_cast<std::int8_t>(in.U8());
    message.flags = in.U8();
    return message;
  }
  switch (type) {
    case kSpinnakerEvent: message.value = in.S32(); break;
    case kPenalty:
    case kPlayerValue:
      message.player = in.S32();
      message.value = in.S32();
      break;
    case kPenaltyState:
      message.player = in.S32();
      message.aborted = in.U8() != 0;
      in.Skip(kPenaltyStatePadding);
      message.value = in.S32();
      break;
    case kPosition:
      message.player = in.S32();
      message.x = in.F32();
      message.z = in.F32();
      message.yaw = in.F32();
      message.speed = in.F32();
      message.rudder = static_cast<std::int8_t>(in.U8());
      message.flags = in.U8();
      break;
    default: break;
  }
  return message;
}

}  // namespace simulation::detail
