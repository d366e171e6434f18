// CBhvTimer: the window test of each frame and the timer's chunks.
#include "simulation/behaviours/CBhvTimer.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/time/GameClock.h"

// Sends the inherited message while the time since a chosen origin lies in a window. Process
// measures that time, leaves the sending to the base class and may then deactivate the timer.
// Start, Reset and an activation message set the timer's own origin, which counts only when the
// time base is not the race start. The chunk methods store the window, time base and stay flag,
// but not the running origin.
DEFINE_CLASS_RECORD(CBhvTimer, CBhvSenderMsg)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kDefaultName[] = "BhvTimer";
constexpr char kRootTag[] = "BHVT";
constexpr char kSectionTag[] = "SBHT";
constexpr char kWindowTag[] = "SBSD";
constexpr char kBaseTag[] = "SBRE";
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kBaseVersion = 3;

std::uint32_t Now() { return static_cast<std::uint32_t>(framework::TheGameClock().GameTime); }

}  // namespace

CBhvTimer::CBhvTimer() { SetName(kDefaultName); }

int CBhvTimer::Process() {
  // No message to send, or a once-only message already sent, counts as success and leaves the
  // timer active.
  if (GetMessageId() == EMSG_NONE || (IsOnceOnly() && IsSent())) return 1;
  const framework::GameClock& clock = framework::TheGameClock();
  const std::uint32_t origin =
      m_timeBase == kSinceRaceStart ? static_cast<std::uint32_t>(clock.RaceStartTime) : m_timerStart;
  // Unsigned subtraction stays right across a wrap of the clock: now 100 with an origin of
  // 4294967196 gives 200.
  const std::uint32_t d = Now() - origin;
  // With start 1000 and length 500, d = 999 does nothing, 1000 to 1500 sends, and 1501 returns
  // without sending.
  const std::uint32_t end = m_windowStart + m_windowLength;
  if (d < m_windowStart) return 1;
  // A length of 0 skips this test, as a frame seldom falls exactly on the start: with start 1000
  // and length 0, a frame at 1016 still sends and then passes the end test below.
  if (d > end && m_windowLength != 0) return 1;
  // When the sender answers 0 the timer stays active, whatever the time.
  if (CBhvSenderMsg::Process() == 0) return 0;
  if (d >= end && m_stayActive == 0 && GetHost() != nullptr) GetHost()->DeactivateBehaviour(this);
  return 1;
}

bool CBhvTimer::Start() {
  if (!CBhvSenderMsg::Start()) return false;
  // Set only after the sender has started; a failed start keeps the old origin.
  m_timerStart = Now();
  return true;
}

bool CBhvTimer::Reset() {
  if (!CBhvSenderMsg::Reset()) return false;
  m_timerStart = Now();
  return true;
}

int CBhvTimer::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // Tested before the sender handles the message, as that may change the active state. A timer
  // that is already active keeps its count.
  if (id == EMSG_BHV_ACTIVATE && !IsActive()) m_timerStart = Now();
  return CBhvSenderMsg::HandleMessage(id, a1, a2);
}

int CBhvTimer::CopyFrom(CBhv* other) {
  if (CBhvSenderMsg::CopyFrom(other) != 0) return 1;
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    // The timer's own start time is not copied, so this timer goes on counting from its own
    // origin.
    const auto* timer = static_cast<const CBhvTimer*>(other);
    m_stayActive = timer->m_stayActive;
    m_timeBase = timer->m_timeBase;
    m_windowStart = timer->m_windowStart;
    m_windowLength = timer->m_windowLength;
  }
  return 0;
}

std::uint32_t CBhvTimer::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhvTimer::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhvTimer::ReadChunk() {
  if (CBhvSenderMsg::ReadChunk() != 0) return framework::kErrChunkRead;
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
    if (child.HasTag(kWindowTag)) {
      stream.ReadU32(m_windowStart);
      stream.ReadU32(m_windowLength);
    } else if (child.HasTag(kBaseTag)) {
      std::uint16_t base = 0;
      // The file holds 16 bits and the field 32, hence the local; a failed read leaves the time
      // base as it was.
      if (stream.ReadU16(base)) m_timeBase = base;
      stream.ReadU8(m_stayActive);
    }
    // Checked once for the reads above, whichever nested chunk was met.
    return stream.IsFailed() ? framework::kErrChunkRead : 0;
  });
}

std::uint32_t CBhvTimer::WriteChunk() {
  if (CBhvSenderMsg::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    const std::uint32_t window = framework::detail::WriteSection(stream, kWindowTag, kVersion, [&] {
      stream.WriteU32(m_windowStart);
      return stream.WriteU32(m_windowLength) ? 0u : framework::kErrChunkWrite;
    });
    // Written only after the window's section succeeded, with a version number of its own;
    // otherwise the window's error is passed on.
    return window != 0 ? window : framework::detail::WriteSection(stream, kBaseTag, kBaseVersion, [&] {
      stream.WriteU16(static_cast<std::uint16_t>(m_timeBase));
      return stream.WriteU8(m_stayActive) ? 0u : framework::kErrChunkWrite;
    });
  });
}
