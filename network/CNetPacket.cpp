// CNetPacket: the header fields over the packet's bytes.
#include "network/CNetPacket.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

// Builds packets and reads or writes their 32-bit fields by byte offset. Make raises a size below
// the header to the header's size, stores it at offset 16 and zeroes the rest. It sets m_bytes
// only after the last write, because growing the storage can move it.
std::unique_ptr<CNetPacket> CNetPacket::Make(std::size_t size) {
  std::unique_ptr<CNetPacket> packet(new CNetPacket());
  platform::ByteWriter out(packet->m_storage);
  out.Zeros(16);
  out.U32(static_cast<std::uint32_t>(size < kHeaderSize ? kHeaderSize : size));
  out.Zeros(size > kHeaderSize ? size - kHeaderSize : 0);
  packet->m_bytes = packet->m_storage;
  return packet;
}

// The packet only views these bytes, so the caller's buffer must outlive it.
CNetPacket::CNetPacket(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}

std::uint32_t CNetPacket::Get32(std::size_t offset) const {
  platform::ByteReader in(m_bytes.subspan(offset, 4));
  return in.U32();
}

void CNetPacket::Put32(std::size_t offset, std::uint32_t value) {
  // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
  for (std::size_t i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::optional<std::uint32_t> CNetPacket::PayloadWord(std::size_t offset) const {
  // All four bytes must lie in the payload: with 6 bytes, offset 2 can be read and offset 3 gives
  // nullopt.
  if (offset + 4 > Payload().size()) return std::nullopt;
  return Get32(kHeaderSize + offset);
}

std::optional<CNetPacket::EngineMessage> CNetPacket::ReadEngineMessage() const {
  // This test covers both fixed words read below; the rest may be empty and is a view into the
  // packet's bytes.
  if (m_bytes.size() < kEngineHeaderSize) return std::nullopt;
  return EngineMessage{GetNumber(), Get32(kHeaderSize), Get32(kHeaderSize + 4),
                       std::span<const std::uint8_t>(m_bytes).subspan(kEngineHeaderSize)};
}
