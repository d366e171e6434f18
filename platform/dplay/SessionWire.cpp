// SessionWire: encoding and bounded decoding of the session layer's messages.
#include "platform/dplay/SessionWire.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace platform::dplay::wire {

namespace {

// Turns the session layer's probes, answers and channel messages into bytes and back. An encoder
// hands a writer lambda to Encoded and a decoder hands a reader lambda to Decoded; those two turn
// the limit and read errors thrown by the field helpers into nullopt. The bytes carry no field
// names, so a Write function and its Read twin must handle the same fields in the same order and
// widths. Sizes are checked both ways, before a length is written and before a block is taken.
// Nothing is kept between calls.
constexpr std::uint8_t kVersion = 1;
// The two magics differ only in their last byte, which is enough for ReadMagic to refuse an answer
// where a probe is expected and the reverse.
constexpr std::array<std::uint8_t, 4> kProbeMagic{'Q', 'D', 'P', 'Q'};
constexpr std::array<std::uint8_t, 4> kReplyMagic{'Q', 'D', 'P', 'R'};

void WriteBlock(ByteWriter& out, std::span<const std::uint8_t> block, std::size_t limit) {
  // Checked before the cast: the limits passed here are at most 65536, so the length always fits
  // the 32-bit prefix.
  if (block.size() > limit) throw std::length_error("block over its limit");
  out.U32(static_cast<std::uint32_t>(block.size()));
  out.Bytes(block);
}

std::vector<std::uint8_t> ReadBlock(ByteReader& in, std::size_t limit) {
  const std::uint32_t size = in.U32();
  // The length comes from the other side, so it is held to the limit before any bytes are taken or
  // copied.
  if (size > limit) throw ByteReadError("block over its limit");
  const std::span<const std::uint8_t> bytes = in.Take(size);
  return {bytes.begin(), bytes.end()};
}

// An empty name and no data still take 18 bytes: three 32-bit words, a 16-bit text length and a
// 32-bit block length.
void WritePlayer(ByteWriter& out, const PlayerInfo& player) {
  out.U32(player.id);
  out.U32(player.flags);
  out.U32(player.address);
  WriteText(out, player.name);
  WriteBlock(out, player.data, kMaxPlayerData);
}

PlayerInfo ReadPlayer(ByteReader& in) {
  PlayerInfo player;
  player.id = in.U32();
  player.flags = in.U32();
  player.address = in.U32();
  player.name = ReadText(in);
  player.data = ReadBlock(in, kMaxPlayerData);
  return player;
}

void WriteMagic(ByteWriter& out, const std::array<std::uint8_t, 4>& magic) {
  out.Bytes(magic);
  out.U8(kVersion);
}

void ReadMagic(ByteReader& in, const std::array<std::uint8_t, 4>& magic) {
  const std::span<const std::uint8_t> found = in.Take(magic.size());
  // The version byte is read only once the magic matches. A mismatch in either ends as nullopt in
  // Decoded, so CollectReplies just skips such a datagram.
  if (!std::equal(found.begin(), found.end(), magic.begin()) || in.U8() != kVersion) {
    throw ByteReadError("not a session probe of this version");
  }
}

// Writes what follows the kind byte, which EncodeMessage has already put out. A case changed here
// needs the same change in ReadBody.
void WriteBody(ByteWriter& out, const Message& m) {
  switch (m.kind) {
    case Kind::kJoin: WriteGuid(out, m.instance); break;
    case Kind::kCreatePlayer:
      out.U32(m.tag);
      WritePlayer(out, m.player);
      break;
    case Kind::kDestroyPlayer:
    case Kind::kPlayerDestroyed: out.U32(m.from); break;
    case Kind::kSend:
    case Kind::kDeliver:
      out.U32(m.from);
      out.U32(m.to);
      WriteBlock(out, m.data, kMaxPayload);
      break;
    case Kind::kJoinAccepted:
      WriteSession(out, m.session);
      // Throwing after the session has been written is harmless, since Encoded drops the partly
      // filled vector.
      if (m.players.size() > kMaxPlayers) throw std::length_error("too many players");
      out.U32(static_cast<std::uint32_t>(m.players.size()));
      for (const PlayerInfo& player : m.players) WritePlayer(out, player);
      break;
    case Kind::kJoinRefused: out.U8(static_cast<std::uint8_t>(m.refusal)); break;
    // The player is written even when the request is refused, so the layout does not depend on the
    // refusal and ReadBody needs no branch.
    case Kind::kPlayerCreated:
      out.U32(m.tag);
      out.U8(static_cast<std::uint8_t>(m.refusal));
      WritePlayer(out, m.player);
      break;
    case Kind::kSessionChanged: WriteSession(out, m.session); break;
  }
}

Refusal ReadRefusal(ByteReader& in) {
  const std::uint8_t value = in.U8();
  // Relies on the refusals running from 0 without gaps and on kFull being the last: 2 passes, 3
  // throws. A refusal added after kFull has to move this bound.
  if (value > static_cast<std::uint8_t>(Refusal::kFull)) throw ByteReadError("unknown refusal");
  return static_cast<Refusal>(value);
}

void ReadBody(ByteReader& in, Message& m) {
  switch (m.kind) {
    case Kind::kJoin: m.instance = ReadGuid(in); break;
    case Kind::kCreatePlayer:
      m.tag = in.U32();
      m.player = ReadPlayer(in);
      break;
    case Kind::kDestroyPlayer:
    case Kind::kPlayerDestroyed: m.from = in.U32(); break;
    case Kind::kSend:
    case Kind::kDeliver:
      m.from = in.U32();
      m.to = in.U32();
      m.data = ReadBlock(in, kMaxPayload);
      break;
    case Kind::kJoinAccepted: {
      m.session = ReadSession(in);
      const std::uint32_t count = in.U32();
      // Bounds the loop before it starts: a count of 257 is refused without reading a single
      // player.
      if (count > kMaxPlayers) throw ByteReadError("too many players");
      for (std::uint32_t i = 0; i < count; ++i) m.players.push_back(ReadPlayer(in));
      break;
    }
    case Kind::kJoinRefused: m.refusal = ReadRefusal(in); break;
    case Kind::kPlayerCreated:
      m.tag = in.U32();
      m.refusal = ReadRefusal(in);
      m.player = ReadPlayer(in);
      break;
    case Kind::kSessionChanged: m.session = ReadSession(in); break;
    // DecodeMessage casts the kind byte unchecked, so this is where a value outside the enum, such
    // as 0x87, is turned away.
    default: throw ByteReadError("unknown message kind");
  }
}

// Runs a writer; nullopt when a field was over its limit.
template <class Write>
std::optional<std::vector<std::uint8_t>> Encoded(Write write) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  try {
    write(out);
  } catch (const std::length_error&) {
    // Only the limit errors become nullopt; any other exception, such as a failed allocation,
    // passes on to the caller.
    return std::nullopt;
  }
  return bytes;
}

// Runs a reader over all of `bytes`; nullopt when it throws or leaves bytes over.
template <class T, class Read>
std::optional<T> Decoded(std::span<const std::uint8_t> bytes, Read read) {
  ByteReader in(bytes);
  try {
    T value = read(in);
    // Leftover bytes mean the two sides disagree on the layout, so the value is refused even
    // though each of its fields could be read.
    if (!in.AtEnd()) return std::nullopt;
    return value;
  } catch (const ByteReadError&) {
    return std::nullopt;
  }
}

}  // namespace

void WriteText(ByteWriter& out, std::string_view text) {
  if (text.size() > kMaxTextBytes) throw std::length_error("text over its limit");
  out.U16(static_cast<std::uint16_t>(text.size()));
  out.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string ReadText(ByteReader& in) {
  const std::uint16_t size = in.U16();
  // The 16-bit prefix could announce up to 65535 bytes; this narrows it to the 1023 that WriteText
  // accepts.
  if (size > kMaxTextBytes) throw ByteReadError("text over its limit");
  const std::span<const std::uint8_t> bytes = in.Take(size);
  return {bytes.begin(), bytes.end()};
}

// No length goes before the bytes, because both sides know the size of a Guid from its type.
void WriteGuid(ByteWriter& out, const Guid& guid) { out.Bytes(guid.bytes); }

Guid ReadGuid(ByteReader& in) {
  Guid guid;
  const std::span<const std::uint8_t> bytes = in.Take(guid.bytes.size());
  std::copy(bytes.begin(), bytes.end(), guid.bytes.begin());
  return guid;
}

void WriteSession(ByteWriter& out, const SessionInfo& session) {
  WriteGuid(out, session.instance);
  WriteGuid(out, session.application);
  WriteText(out, session.name);
  out.U32(session.flags);
  out.U32(session.maxPlayers);
  out.U32(session.currentPlayers);
  // The number of user words is not sent, so both ends must be built with the same array size.
  for (std::uint32_t word : session.user) out.U32(word);
}

SessionInfo ReadSession(ByteReader& in) {
  SessionInfo session;
  session.instance = ReadGuid(in);
  session.application = ReadGuid(in);
  session.name = ReadText(in);
  session.flags = in.U32();
  session.maxPlayers = in.U32();
  session.currentPlayers = in.U32();
  for (std::uint32_t& word : session.user) word = in.U32();
  return session;
}

std::optional<std::vector<std::uint8_t>> EncodeProbe(const Probe& probe) {
  return Encoded([&](ByteWriter& out) {
    WriteMagic(out, kProbeMagic);
    WriteGuid(out, probe.application);
  });
}

std::optional<std::vector<std::uint8_t>> EncodeProbeReply(const ProbeReply& reply) {
  return Encoded([&](ByteWriter& out) {
    WriteMagic(out, kReplyMagic);
    out.U16(reply.port);
    WriteSession(out, reply.session);
  });
}

std::optional<std::vector<std::uint8_t>> EncodeMessage(const Message& message) {
  return Encoded([&](ByteWriter& out) {
    // Messages on the reliable channel start with the kind alone; the magic and version are only
    // on probes and their answers.
    out.U8(static_cast<std::uint8_t>(message.kind));
    WriteBody(out, message);
  });
}

std::optional<Probe> DecodeProbe(std::span<const std::uint8_t> bytes) {
  return Decoded<Probe>(bytes, [](ByteReader& in) {
    ReadMagic(in, kProbeMagic);
    return Probe{ReadGuid(in)};
  });
}

std::optional<ProbeReply> DecodeProbeReply(std::span<const std::uint8_t> bytes) {
  return Decoded<ProbeReply>(bytes, [](ByteReader& in) {
    ReadMagic(in, kReplyMagic);
    ProbeReply reply;
    reply.port = in.U16();
    reply.session = ReadSession(in);
    return reply;
  });
}

std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes) {
  return Decoded<Message>(bytes, [](ByteReader& in) {
    Message message;
    message.kind = static_cast<Kind>(in.U8());
    ReadBody(in, message);
    return message;
  });
}

}  // namespace platform::dplay::wire
