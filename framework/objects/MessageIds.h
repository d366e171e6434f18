// MessageIds: the message ids receivers subscribe to, and the message groups they fall in: the group of an id
// is the id with its low 16 bits cleared.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::uint32_t kMessageGroupMask = 0xFFFF0000;

constexpr std::uint32_t MessageGroupOf(std::uint32_t id) { return id & kMessageGroupMask; }

// The seven groups, in the order the main engine creates them.
inline constexpr std::array<std::uint32_t, 7> kMessageGroupIds = {0x0,     0x10000,  0x20000, 0x40000,
                                                                  0x80000, 0x100000, 0x200000};

// Weather queries.
inline constexpr std::uint32_t EMSG_WIND_AT_POINT = 0x10000;
inline constexpr std::uint32_t EMSG_WIND_AT_POINT_ALT = 0x10001;
inline constexpr std::uint32_t EMSG_BASE_WIND = 0x10002;
// Sea queries and settings.
inline constexpr std::uint32_t EMSG_SEA_HEIGHT = 0x20000;
inline constexpr std::uint32_t EMSG_SEA_SET_VALUE = 0x20001;
inline constexpr std::uint32_t EMSG_SEA_GET_VALUE = 0x20002;
// Behaviours and sounds; EMSG_NONE is the "no message" value of message-sending behaviours.
inline constexpr std::uint32_t EMSG_NONE = 0x80000;
inline constexpr std::uint32_t EMSG_BHV_ACTIVATE = 0x80001;
inline constexpr std::uint32_t EMSG_BHV_DEACTIVATE = 0x80002;
inline constexpr std::uint32_t EMSG_SOUND_EVENT = 0x80003;
// Scene events; every receiver subscribes to attach, detach, group leave and group join.
inline constexpr std::uint32_t EMSG_POSITION_SET = 0x100000;
inline constexpr std::uint32_t EMSG_ROTATION_SET = 0x100001;
inline constexpr std::uint32_t EMSG_SCALE_SET = 0x100002;
inline constexpr std::uint32_t EMSG_ATTACH = 0x100003;
inline constexpr std::uint32_t EMSG_DETACH = 0x100004;
inline constexpr std::uint32_t EMSG_RESERVED_5 = 0x100005;
inline constexpr std::uint32_t EMSG_GROUP_LEAVE = 0x100006;
inline constexpr std::uint32_t EMSG_GROUP_JOIN = 0x100007;
