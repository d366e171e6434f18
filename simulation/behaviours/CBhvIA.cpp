// CBhvIA: the pilot's start and frame with its failures caught, the copy and the chunks.
#include "simulation/behaviours/CBhvIA.h"

#include <utility>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "platform/log/Log.h"
#include "simulation/SimulationLinks.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/boat/CBateau.h"

// Runs a boat's pilot and keeps its failures inside the behaviour. The constructor gets the pilot
// from the installed maker, Start hands it the boat and the four values, and Process updates it
// once per frame, turning its exceptions into a result of 0. A flag raised by Start and taken by
// Process marks the first updated frame, on which one kind of failure is expected. Copying and
// loading change only the four values, which the pilot sees when Start attaches it again.
DEFINE_CLASS_RECORD(CBhvIA, CBhv)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kBehaviourName[] = "BhvIA";
constexpr char kRootTag[] = "BHIA";
constexpr char kSectionTag[] = "SBIA";
constexpr char kValuesTag[] = "BIAD";
constexpr std::uint16_t kVersion = 1;

// Null for a missing host and for one that is not a boat, so callers need a single test; the class
// check makes the static_cast valid.
CBateau* AsBoat(CObjBhv* host) {
  return host != nullptr && host->IsKindOf(CBateau::ClassRecord()->classId) != 0 ? static_cast<CBateau*>(host)
                                                                                 : nullptr;
}

// Once per boat and text: a failure tends to repeat every frame until its cause goes.
void LogFailure(const CBateau* boat, const char* what) {
  platform::LogOnce("ai", "%s: %s", boat != nullptr ? boat->GetDisplayName().c_str() : "", what);
}

}  // namespace

CBhvIA::CBhvIA() {
  SetName(kBehaviourName);
  AcceptHostClass(CBateau::ClassRecord()->classId);
  // With no maker installed the pilot stays null, and Start and Process then answer false.
  if (simulation::PilotMakerLink* maker = simulation::Find<simulation::PilotMakerLink>()) m_pilot = maker->MakePilot();
}

CBhvIA::~CBhvIA() = default;

bool CBhvIA::Start() {
  CBateau* boat = AsBoat(GetHost());
  if (m_pilot == nullptr || boat == nullptr) return false;
  m_firstFrame = true;
  try {
    // The argument order is not the field order: fields holding 1, 2, 3, 4 arrive as 1, 4, 2, 3.
    m_pilot->Attach(boat, m_param1, m_param4, m_param2, m_param3);
    m_pilot->Start();
    return true;
  } catch (const IAexception&) {
    return false;
  }
}

bool CBhvIA::Reset() { return Start(); }

int CBhvIA::Process() {
  if (m_pilot == nullptr) return 0;
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  const auto session = race != nullptr ? race->GetSessionState() : std::nullopt;
  // Only a known session in its fly-by holds the pilot back; with no race or no session state it
  // still runs.
  if (session && session->flyby) return 0;
  const CBateau* boat = AsBoat(GetHost());
  if (boat != nullptr && boat->IsCapsized()) return 0;
  // Taken after the early returns, so a fly-by or a capsized boat does not use up the first frame.
  // It is cleared before Update, so it is gone even when that call throws.
  const bool firstFrame = std::exchange(m_firstFrame, false);
  try {
    m_pilot->Update();
    return 1;
  } catch (const IAnoISAF& e) {
    // This handler must stand before the general one, since handlers are tried in order and the
    // general one would log the first frame too.
    if (!firstFrame) LogFailure(boat, e.what());
    return 0;
  } catch (const IAexception& e) {
    LogFailure(boat, e.what());
    return 0;
  }
}

int CBhvIA::CopyFrom(CBhv* other) {
  if (CBhv::CopyFrom(other) != 0) return 1;
  // Another kind of behaviour leaves the four values alone. The pilot is never copied: each
  // behaviour keeps its own.
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    const auto* ai = static_cast<const CBhvIA*>(other);
    m_param1 = ai->m_param1;
    m_param2 = ai->m_param2;
    m_param3 = ai->m_param3;
    m_param4 = ai->m_param4;
  }
  return 0;
}

std::uint32_t CBhvIA::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhvIA::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhvIA::ReadChunk() {
  if (CBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  CChunkStream& s = *GetStream();
  return framework::detail::ReadSection(s, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
    if (!child.HasTag(kValuesTag)) return 0;
    // Read into locals first, so a failed or short chunk leaves the members untouched.
    std::uint16_t values[4] = {};
    for (std::uint16_t& value : values) s.ReadU16(value);
    // One test covers all four reads. A position past the chunk's end means it held fewer than
    // eight bytes and the last values came from the data behind it.
    if (s.IsFailed() || s.GetPosition() > child.end) return framework::kErrChunkRead;
    m_param1 = values[0];
    m_param4 = values[1];
    m_param3 = values[2];
    m_param2 = values[3];
    return 0;
  });
}

std::uint32_t CBhvIA::WriteChunk() {
  if (CBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& s = *GetStream();
  return framework::detail::WriteSection(s, kSectionTag, kVersion, [&] {
    return framework::detail::WriteSection(s, kValuesTag, kVersion, [&] {
      for (const std::int32_t value : {m_param1, m_param4, m_param3, m_param2}) {
        // Only the low 16 bits are kept: -1 is read back as 65535, and 65536 as 0.
        s.WriteU16(static_cast<std::uint16_t>(value));
      }
      return s.IsFailed() ? framework::kErrChunkWrite : 0u;
    });
  });
}
