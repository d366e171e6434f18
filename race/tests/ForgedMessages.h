// ForgedMessages: test support of the network race tests: what a rogue player of the session
// forges: every session message type, whole and one byte short, the acknowledgement of every
// handshake step (the setup's only a byte short or long), at old and future stamps; and every boat message to each boat (its own too)
// about each player, at old and future stamps, some of them a byte short or long.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "race/network/SessionMessage.h"
#include "simulation/boat/detail/BoatMessage.h"

namespace session_net_test {

// One forged object message: the object's network id, the message type, the header's time stamp
// and the payload.
struct Forged {
  std::uint32_t netId = 0;
  std::uint16_t type = 0;
  std::uint32_t stamp = 0;
  std::vector<std::uint8_t> payload;
};

// The session's messages (to the session's network id 0) from the rogue player `rogue`, naming
// its own boat, the race composite and the boats of `players`.
inline std::vector<Forged> ForgedSessionMessages(std::int32_t rogue, const std::vector<std::int32_t>& players,
                                                 const char* composite) {
  using namespace race::net;
  WeatherMessage weather;
  weather.shifts = {{1.0f, 2.0f, 3.0f, 4.0f}};
  const BoatRecord own[] = {{rogue, 7, 0, 1}};
  std::vector<BoatStateRecord> states;
  for (const std::int32_t player : players) states.push_back({player, 500.0f, 500.0f, 1.0f, 9.0f, 30, 1, 0x07});
  std::vector<std::pair<int, std::vector<std::uint8_t>>> messages = {
      {RMSG_SETUP, Encode(SetupMessage{0x13, 1, composite})},
      {RMSG_COMPOSITE_MISSING, {}},
      {RMSG_BOAT_LIST, Encode(std::span<const BoatRecord>(own))},
      {RMSG_NEW_BOAT, Encode(std::span<const BoatRecord>(own))},
      {RMSG_BOAT_STATES, Encode(std::span<const BoatStateRecord>(states))},
      {RMSG_CLOCK, Encode(ClockMessage{100, 99999, 1000, 9})},
      {RMSG_LATENCY, EncodeLatency(777)},
      {RMSG_WEATHER, Encode(weather)},
      {RMSG_START, Encode(StartMessage{50000, 5})},
  };
  for (const int step :
       std::initializer_list<int>{6, RMSG_BOAT_LIST, RMSG_CLOCK, RMSG_LATENCY, RMSG_WEATHER, RMSG_START}) {
    messages.emplace_back(RMSG_ACK, Encode(AckMessage{step, 0, 200}));
  }
  std::vector<Forged> forged;
  // Whole, the setup's acknowledgement would be the rogue joining the race with a boat.
  std::vector<std::uint8_t> join = Encode(AckMessage{RMSG_SETUP, 0, 200});
  forged.push_back({0, RMSG_ACK, 1, {join.begin(), join.end() - 1}});
  join.push_back(0);
  forged.push_back({0, RMSG_ACK, 1, join});
  for (const std::uint32_t stamp : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    for (const auto& [type, payload] : messages) {
      forged.push_back({0, static_cast<std::uint16_t>(type), stamp, payload});
      if (!payload.empty()) {
        forged.push_back({0, static_cast<std::uint16_t>(type), stamp, {payload.begin(), payload.end() - 1}});
      }
    }
  }
  return forged;
}

// Every boat message (types 5-14) to each of the boats `netIds` about each player of `players`:
// capsized, eased, at fixed speed, far away, with a penalty; whole at old and future stamps, and
// a byte short and a byte long.
inline std::vector<Forged> ForgedBoatMessages(const std::vector<std::int32_t>& players,
                                              const std::vector<std::uint32_t>& netIds) {
  using simulation::detail::BoatMessage;
  std::vector<Forged> forged;
  for (int type = BoatMessage::kRudderEvent; type <= BoatMessage::kPosition; ++type) {
    for (const std::int32_t about : players) {
      BoatMessage message;
      message.type = type;
      message.player = about;
      message.value = 2;
      message.rudder = 40;
      message.sailConfig = 2;
      message.flags = BoatMessage::kCapsizedFlag | BoatMessage::kSheetsEasedFlag | BoatMessage::kFixedSpeedFlag;
      message.x = 900.0f;
      message.z = -900.0f;
      message.speed = 3.0f;
      const std::vector<std::uint8_t> payload = message.Encode();
      std::vector<std::uint8_t> longer = payload;
      longer.push_back(0);
      for (const std::uint32_t netId : netIds) {
        for (const std::uint32_t stamp : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
          forged.push_back({netId, static_cast<std::uint16_t>(type), stamp, payload});
        }
        forged.push_back({netId, static_cast<std::uint16_t>(type), 5, {payload.begin(), payload.end() - 1}});
        forged.push_back({netId, static_cast<std::uint16_t>(type), 5, longer});
      }
    }
  }
  return forged;
}

}  // namespace session_net_test
