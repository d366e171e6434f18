// StreamReassembly: walking the buffered stream.
#include "network/StreamReassembly.h"

#include <cstring>

#include "platform/bytes/ByteReader.h"

// Cuts the buffered bytes into packets: TakePackets steps over each whole one, then KeepFrom moves
// the rest to the front, where the next read continues it. The spans handed on point into the
// buffer, so they hold good only during the call.
StreamReassembly::Outcome StreamReassembly::TakePackets(const std::function<bool(std::span<std::uint8_t>)>& deliver) {
  std::size_t pos = 0;
  while (pos <= m_held && m_held - pos >= kHeaderSize) {
    platform::ByteReader in(std::span<const std::uint8_t>(m_buffer).subspan(pos + kSizeOffset, 4));
    const std::uint32_t size = in.U32();
    if (size < kHeaderSize || size > kCapacity) {
      Clear();
      return Outcome::kBroken;
    }
    if (size > m_held - pos) break;
    const std::span<std::uint8_t> packet(m_buffer.data() + pos, size);
    // Advanced before the call, so a packet whose receiver asks to stop is not handed on twice.
    pos += size;
    if (!deliver(packet)) {
      KeepFrom(pos);
      return Outcome::kStopped;
    }
  }
  KeepFrom(pos);
  return Outcome::kOk;
}

void StreamReassembly::KeepFrom(std::size_t from) {
  // If the receiver clears the buffer during its call, the position lies past m_held; without this
  // the subtraction would wrap.
  if (from > m_held) from = m_held;
  std::memmove(m_buffer.data(), m_buffer.data() + from, m_held - from);
  m_held -= from;
}
