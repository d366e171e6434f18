// CNetPacket: one network packet: a 20-byte little-endian header {to, from, type word, time,
// size} and its payload, sent and received byte for byte on every route.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Type word: bits 24-31 the class, 16-23 a sub-class byte, 0-15 the message number. Classes:
// kClassControl (the network engine's own messages), kClassEngine (u32 class id and u32 network
// id after the header, for the main engine), kClassObject (u32 network id after the header, for
// the object registered under it), kClassChat (the text and its NUL after the header).
//
// A packet either owns its bytes (Make) or views received bytes it does not own; a view is only
// made over bytes whose size field the receiver has checked, so its size field equals its length.
// Not copyable.
class CNetPacket {
 public:
  static constexpr std::size_t kHeaderSize = 20;
  static constexpr std::size_t kObjectHeaderSize = 24;
  static constexpr std::size_t kEngineHeaderSize = 28;
  static constexpr std::uint8_t kClassControl = 0x00;
  static constexpr std::uint8_t kClassEngine = 0x01;
  static constexpr std::uint8_t kClassObject = 0x02;
  static constexpr std::uint8_t kClassChat = 0x04;

  // What follows the header of an engine message.
  struct EngineMessage {
    std::uint32_t number = 0;
    std::uint32_t classId = 0;
    std::uint32_t netId = 0;
    std::span<const std::uint8_t> payload;
  };

  // A new packet of `size` bytes (at least the header), zero-filled, with its size field set.
  static std::unique_ptr<CNetPacket> Make(std::size_t size);
  // A view of received bytes, at least the header long.
  explicit CNetPacket(std::span<std::uint8_t> bytes);
  CNetPacket(const CNetPacket&) = delete;
  CNetPacket& operator=(const CNetPacket&) = delete;

  std::uint32_t GetTo() const { return Get32(0); }
  void SetTo(std::uint32_t to) { Put32(0, to); }
  std::uint32_t GetFrom() const { return Get32(4); }
  void SetFrom(std::uint32_t from) { Put32(4, from); }
  std::uint32_t GetType() const { return Get32(8); }
  void SetType(std::uint32_t type) { Put32(8, type); }
  std::uint32_t GetTime() const { return Get32(12); }
  void SetTime(std::uint32_t time) { Put32(12, time); }
  std::uint32_t GetSize() const { return Get32(16); }

  std::uint8_t GetClass() const { return static_cast<std::uint8_t>(GetType() >> 24); }
  std::uint16_t GetNumber() const { return static_cast<std::uint16_t>(GetType()); }

  // The whole packet, header included.
  std::span<const std::uint8_t> Bytes() const { return m_bytes; }
  std::span<std::uint8_t> Payload() { return m_bytes.subspan(kHeaderSize); }
  std::span<const std::uint8_t> Payload() const { return std::span<const std::uint8_t>(m_bytes).subspan(kHeaderSize); }
  // The u32 at a payload offset; nullopt past the end.
  std::optional<std::uint32_t> PayloadWord(std::size_t offset) const;
  // The class id, network id and payload of an engine message (whatever its class byte now
  // says: receivers see only the message number); nullopt when it is too short.
  std::optional<EngineMessage> ReadEngineMessage() const;

 private:
  CNetPacket() = default;
  std::uint32_t Get32(std::size_t offset) const;
  void Put32(std::size_t offset, std::uint32_t value);

  std::vector<std::uint8_t> m_storage;
  std::span<std::uint8_t> m_bytes;
};
