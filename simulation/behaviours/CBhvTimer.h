// CBhvTimer: the message sender that sends while the time since the race start (or since its own
// start) lies in a window, then switches itself off; its chunks ("BHVT" root, "SBHT" holding
// "SBSD" and "SBRE").
#pragma once

#include <cstdint>

#include "framework/objects/CBhvSenderMsg.h"

// Sends its message (CBhvSenderMsg) on every frame whose time d lies in [windowStart,
// windowStart + windowLength], or once when d reaches windowStart with a length of 0; the
// sender's once-only mode still applies. On the frame whose d is exactly the window's end it
// deactivates itself on its host unless told to stay active. d counts from the race clock's start
// (time base 0) or from the timer's own start, reset or reactivation (any other time base).
// Times are game milliseconds, differences taken unsigned.
class CBhvTimer : public CBhvSenderMsg {
 public:
  static constexpr std::int32_t kSinceRaceStart = 0;
  static constexpr std::int32_t kSinceTimerStart = 1;

  // Name "BhvTimer", time base 0, window 0 .. 0, not staying active.
  CBhvTimer();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  int Process() override;
  // The sender's start or reset (false stops there), then the timer counts from now.
  bool Start() override;
  bool Reset() override;
  // EMSG_BHV_ACTIVATE while inactive restarts the count; then the sender's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // The behaviour's start time and the timer's own start move together.
  void ShiftStartTime(std::int32_t delta) override {
    CBhvSenderMsg::ShiftStartTime(delta);
    m_timerStart += static_cast<std::uint32_t>(delta);
  }
  using CBhvSenderMsg::CopyFrom;
  // The sender's copy (1 when it fails), then the window, time base and stay flag; 0.
  int CopyFrom(CBhv* other) override;

  // Root "BHVT" (another root: kErrChunkRead (0x10010012)), then ReadChunk.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // The sender's chunks, then "SBHT" with "SBSD" (u32 window start, u32 length) and "SBRE" (u16
  // time base, u8 stay active). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013),
  // write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  void SetWindow(std::uint32_t start, std::uint32_t length) {
    m_windowStart = start;
    m_windowLength = length;
  }
  std::uint32_t GetWindowStart() const { return m_windowStart; }
  std::uint32_t GetWindowLength() const { return m_windowLength; }
  void SetTimeBase(std::int32_t base) { m_timeBase = base; }
  std::int32_t GetTimeBase() const { return m_timeBase; }
  void SetStayActive(bool stay) { m_stayActive = stay ? 1 : 0; }
  bool IsStayActive() const { return m_stayActive != 0; }

 private:
  std::int32_t m_timeBase = kSinceRaceStart;
  std::uint8_t m_stayActive = 0;
  std::uint32_t m_timerStart = 0;
  std::uint32_t m_windowStart = 0;
  std::uint32_t m_windowLength = 0;
};
