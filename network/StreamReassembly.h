// StreamReassembly: the buffer that cuts the race server's byte stream back into packets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// Reads go into FreeSpace and are committed; TakePackets then hands every whole packet on, in
// order, by its size field, and keeps an incomplete one at the start of the buffer for the next
// read. A size field below the 20-byte header or above the buffer can never be stepped over: the
// stream is then broken and everything held is dropped.
class StreamReassembly {
 public:
  static constexpr std::size_t kCapacity = 8192;
  static constexpr std::size_t kHeaderSize = 20;
  static constexpr std::size_t kSizeOffset = 16;

  enum class Outcome : std::uint8_t {
    kOk,       // every whole packet was handed on
    kStopped,  // the receiver asked to stop; the rest stays for later
    kBroken,   // a size field that cannot be stepped over; the buffer is empty
  };

  // Where the next read goes (never empty while the stream is not broken).
  std::span<std::uint8_t> FreeSpace() { return std::span<std::uint8_t>(m_buffer).subspan(m_held); }
  void Commit(std::size_t count) { m_held += count; }
  // Hands each whole packet to `deliver`, which answers whether to go on.
  Outcome TakePackets(const std::function<bool(std::span<std::uint8_t>)>& deliver);
  void Clear() { m_held = 0; }
  std::size_t Held() const { return m_held; }

 private:
  // Moves the bytes from `from` on to the start.
  void KeepFrom(std::size_t from);

  std::array<std::uint8_t, kCapacity> m_buffer{};
  std::size_t m_held = 0;
};
