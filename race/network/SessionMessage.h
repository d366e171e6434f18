// SessionMessage: the payloads of the race session's own network messages (types 4 to 14) as they
// travel after the 24-byte object header: little-endian fields in their order, the unused bytes
// of a boat-state record zero. Decoding checks the exact length of every type first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simulation/weather/CWindShift.h"

namespace race::net {

// The message types, which are also the session's network commands that send them.
enum SessionMessageType : int {
  RMSG_SETUP = 4,
  RMSG_COMPOSITE_MISSING = 5,
  RMSG_ACK = 7,
  RMSG_BOAT_LIST = 8,
  RMSG_NEW_BOAT = 9,
  RMSG_BOAT_STATES = 10,
  RMSG_CLOCK = 11,
  RMSG_LATENCY = 12,
  RMSG_WEATHER = 13,
  RMSG_START = 14,
};

// True for the types only the session's host sends (4, 8-14).
bool IsFromHostOnly(int type);
// True for the types a player sends to the host (5, 7).
bool IsToHostOnly(int type);

// Which race to load: u16 boat/level flags, u16 race mode, the composite path and its NUL.
struct SetupMessage {
  std::uint16_t flags = 0;
  std::uint16_t mode = 0;
  std::string path;
};

// An acknowledgement: the acknowledged type and two values (colour and country for type 4).
struct AckMessage {
  std::int32_t type = 0;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
};

// One boat of the boat list, or the new boat (where index carries the colour): 16 bytes.
struct BoatRecord {
  std::int32_t player = 0;
  std::int32_t netId = 0;
  std::int32_t index = 0;
  std::int32_t country = 0;
};

// One boat's state: 32 bytes, +0 player, +4 x, +8 z, +12 heading, +16 speed, +20 rudder (its low
// byte), +24 spinnaker manoeuvre state, +28 flags (bit 0 fixed speed, bit 1 capsized, bit 2
// sheets eased); the other bytes zero.
struct BoatStateRecord {
  std::int32_t player = 0;
  float x = 0.0f;
  float z = 0.0f;
  float heading = 0.0f;
  float speed = 0.0f;
  std::uint8_t rudder = 0;
  std::uint8_t spinnaker = 0;
  std::uint8_t flags = 0;
};

// The host's clock: its paused-time accumulator, its race clock (now − race start), the
// course's start delay (ms) and the laps.
struct ClockMessage {
  std::uint32_t pausedTime = 0;
  std::uint32_t raceClock = 0;
  std::int32_t startDelay = 0;
  std::int32_t laps = 0;
};

// The wind shifts (u32 count, 16 bytes each) and the weather's drift seed.
struct WeatherMessage {
  std::vector<CWindShift> shifts;
  std::uint32_t seed = 0;
};

// The race start: the elapsed race time (ms) and the weather's drift seed.
struct StartMessage {
  std::int32_t elapsed = 0;
  std::uint32_t seed = 0;
};

inline constexpr std::size_t kAckSize = 12;
inline constexpr std::size_t kBoatRecordSize = 16;
inline constexpr std::size_t kBoatStateSize = 32;
inline constexpr std::size_t kClockSize = 16;
inline constexpr std::size_t kLatencySize = 4;
inline constexpr std::size_t kWindShiftSize = 16;
inline constexpr std::size_t kStartSize = 8;

std::vector<std::uint8_t> Encode(const SetupMessage& message);
std::vector<std::uint8_t> Encode(const AckMessage& message);
std::vector<std::uint8_t> Encode(std::span<const BoatRecord> records);
std::vector<std::uint8_t> Encode(std::span<const BoatStateRecord> records);
std::vector<std::uint8_t> Encode(const ClockMessage& message);
std::vector<std::uint8_t> EncodeLatency(std::uint32_t latency);
std::vector<std::uint8_t> Encode(const WeatherMessage& message);
std::vector<std::uint8_t> Encode(const StartMessage& message);

// Each nullopt unless the payload is exactly what its type allows: SETUP at least 6 bytes with a
// NUL after the two words (the path ends at the first NUL), ACK 12, a boat list a whole multiple
// of 16 bytes, a new boat 16, boat states a whole multiple of 32, CLOCK 16, LATENCY 4, WEATHER
// 8 + 16 x its count, START 8.
std::optional<SetupMessage> DecodeSetup(std::span<const std::uint8_t> payload);
std::optional<AckMessage> DecodeAck(std::span<const std::uint8_t> payload);
std::optional<std::vector<BoatRecord>> DecodeBoatList(std::span<const std::uint8_t> payload);
std::optional<BoatRecord> DecodeNewBoat(std::span<const std::uint8_t> payload);
std::optional<std::vector<BoatStateRecord>> DecodeBoatStates(std::span<const std::uint8_t> payload);
std::optional<ClockMessage> DecodeClock(std::span<const std::uint8_t> payload);
std::optional<std::uint32_t> DecodeLatency(std::span<const std::uint8_t> payload);
std::optional<WeatherMessage> DecodeWeather(std::span<const std::uint8_t> payload);
std::optional<StartMessage> DecodeStart(std::span<const std::uint8_t> payload);

}  // namespace race::net
