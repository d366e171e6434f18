// BoatMessage: the payloads of a boat's object messages (types 5 to 14) as they travel after the
// 24-byte object header: each field little-endian in its order, padding bytes zero, every type
// of one fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace simulation::detail {

// One boat message. Which fields travel depends on the type:
// - 5, 6, 8, 9, 10 (events and states, 3 bytes): i8 rudder, i8 sail configuration, u8 flags;
// - 7 (spinnaker event, 4 bytes): i32 value, the requested manoeuvre;
// - 11 (penalty, 8 bytes): i32 player, i32 value (the kind);
// - 12 (penalty turn, 12 bytes): i32 player, u8 aborted, 3 zero bytes, i32 value (the kind);
// - 13 (8 bytes): i32 player, i32 value;
// - 14 (position, 24 bytes): i32 player, f32 x, f32 z, f32 yaw, f32 speed, i8 rudder, u8 flags,
//   2 zero bytes.
// Flags: bit 0 fixed speed, bit 1 capsized, bit 2 sheets eased.
struct BoatMessage {
  static constexpr int kRudderEvent = 5;
  static constexpr int kState = 6;
  static constexpr int kSpinnakerEvent = 7;
  static constexpr int kSheetsEvent = 8;
  static constexpr int kFixedSpeedEvent = 9;
  static constexpr int kOtherState = 10;
  static constexpr int kPenalty = 11;
  static constexpr int kPenaltyState = 12;
  static constexpr int kPlayerValue = 13;
  static constexpr int kPosition = 14;
  static constexpr std::uint8_t kFixedSpeedFlag = 0x01;
  static constexpr std::uint8_t kCapsizedFlag = 0x02;
  static constexpr std::uint8_t kSheetsEasedFlag = 0x04;

  // The payload size of a boat message type; nullopt for a type that is not one.
  static std::optional<std::size_t> PayloadSize(int type);
  // True for the types that carry rudder, sail configuration and flags only.
  static bool IsEvent(int type);

  // The payload of this message's type (empty for a type that is not a boat message's).
  std::vector<std::uint8_t> Encode() const;
  // The message in a payload of that type; nullopt unless the payload has exactly the type's size.
  static std::optional<BoatMessage> Decode(int type, std::span<const std::uint8_t> payload);

  int type = 0;
  std::int32_t player = 0;
  std::int32_t value = 0;
  bool aborted = false;
  float x = 0.0f;
  float z = 0.0f;
  float yaw = 0.0f;
  float speed = 0.0f;
  std::int8_t rudder = 0;
  std::int8_t sailConfig = 0;
  std::uint8_t flags = 0;
};

}  // namespace simulation::detail
