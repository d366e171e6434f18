// SessionWire: the bytes of the session layer's own messages: session probes and their answers
// (plain datagrams on the session port) and the messages between a host and its clients (over
// the reliable channel). Every reader is bounded and refuses what does not parse whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/DplayTypes.h"

namespace platform::dplay::wire {

// Limits of what the layer carries: names and texts, a player's data block, the players of one
// session, one message's bytes.
inline constexpr std::size_t kMaxTextBytes = 1023;
inline constexpr std::size_t kMaxPlayerData = 255;
inline constexpr std::size_t kMaxPlayers = 256;
inline constexpr std::size_t kMaxPayload = 65536;

// A client looking for sessions of an application.
struct Probe {
  Guid application;
};

// A host's answer: its session and the port its reliable channel listens on.
struct ProbeReply {
  std::uint16_t port = 0;
  SessionInfo session;
};

enum class Kind : std::uint8_t {
  // client to host
  kJoin = 1,           // instance
  kCreatePlayer = 2,   // tag, player (name, flags, data)
  kDestroyPlayer = 3,  // from: the player
  kSend = 4,           // from, to, data
  // host to client
  kJoinAccepted = 0x81,     // session, players
  kJoinRefused = 0x82,      // refusal
  kPlayerCreated = 0x83,    // tag (0: another program's player), refusal, player
  kPlayerDestroyed = 0x84,  // from: the player
  kDeliver = 0x85,          // from, to, data
  kSessionChanged = 0x86,   // session
};

enum class Refusal : std::uint8_t { kNone = 0, kUnknownSession = 1, kFull = 2 };

// One message between host and client; only the fields of its kind are carried.
struct Message {
  Kind kind = Kind::kJoin;
  Guid instance;
  std::uint32_t tag = 0;
  Refusal refusal = Refusal::kNone;
  PlayerInfo player;
  PlayerId from = 0;
  PlayerId to = 0;
  std::vector<std::uint8_t> data;
  SessionInfo session;
  std::vector<PlayerInfo> players;
};

// Writers: nullopt when a field exceeds the limits above (nothing half-written escapes).
std::optional<std::vector<std::uint8_t>> EncodeProbe(const Probe& probe);
std::optional<std::vector<std::uint8_t>> EncodeProbeReply(const ProbeReply& reply);
std::optional<std::vector<std::uint8_t>> EncodeMessage(const Message& message);

// Readers: nullopt for anything truncated, over a limit, of an unknown kind or with bytes left.
std::optional<Probe> DecodeProbe(std::span<const std::uint8_t> bytes);
std::optional<ProbeReply> DecodeProbeReply(std::span<const std::uint8_t> bytes);
std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes);

// The pieces other records of the layer are made of. Writers throw std::length_error and
// readers ByteReadError past the limits.
void WriteText(ByteWriter& out, std::string_view text);
std::string ReadText(ByteReader& in);
void WriteGuid(ByteWriter& out, const Guid& guid);
Guid ReadGuid(ByteReader& in);
void WriteSession(ByteWriter& out, const SessionInfo& session);
SessionInfo ReadSession(ByteReader& in);

}  // namespace platform::dplay::wire
