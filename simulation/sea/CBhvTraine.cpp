// CBhvTraine: the one request for a wake, and the chunk "BHVT".
#include "simulation/sea/CBhvTraine.h"

#include "engine3d/scene/CRepere.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/detail/BehaviourSection.h"
#include "simulation/sea/CMer.h"

// Waits step after step for an active sea, then hands it the host's frame and four wake values in
// a single CreateWake call. The m_created flag blocks further requests; it is not written to the
// chunk, so a new behaviour filled from a file makes its own request. The chunk carries only the
// four values.
DEFINE_CLASS_RECORD(CBhvTraine, CBhv)

using simulation::detail::ReadFloats;
using simulation::detail::WriteFloats;
using simulation::detail::WriteSubChunk;

namespace {

constexpr char kBehaviourName[] = "BhvTraine";
constexpr char kSectionTag[] = "BHVT";
constexpr char kDataTag[] = "BTDA";
constexpr char kStateTag[] = "BTCX";
constexpr std::uint16_t kDataVersion = 2;
constexpr std::uint16_t kStateVersion = 1;

}  // namespace

CBhvTraine::CBhvTraine() {
  SetAnyHost(true);
  SetName(kBehaviourName);
}

int CBhvTraine::Process() {
  CObjBhv* host = GetHost();
  if (host == nullptr) {
    return 0;
  }
  CMer* sea = CMer::GetActiveSea();
  // Having no sea yet is not a failure: the flag stays clear and the next step looks again.
  if (m_created != 0 || sea == nullptr) {
    return 1;
  }
  // Any host is accepted, so the class is checked before the static_cast; a host that is no
  // CObjQRN is itself taken as the frame node.
  CRepere* frame = host->IsKindOf(CObjQRN::ClassRecord()->classId) != 0
                       ? CRepere::FromLink(static_cast<CObjQRN*>(host)->GetFrame())
                       : CRepere::FromNode(host);
  // Leaves before m_created is set, so a host that gains a frame later still gets its request.
  if (frame == nullptr) {
    return 0;
  }
  sea->CreateWake(frame, param1, param2, param3, sternOffset);
  m_created = 1;
  return 1;
}

int CBhvTraine::CopyFrom(CBhv* other) { return CBhv::CopyFrom(other) != 0 ? 1 : 0; }

std::uint32_t CBhvTraine::ReadChunk() {
  return simulation::detail::ReadBehaviourSection(*this, kSectionTag,
                                                  [this](framework::ChunkHeader& chunk) { return ReadSubChunk(chunk); });
}

std::uint32_t CBhvTraine::ReadSubChunk(framework::ChunkHeader& chunk) {
  // Version 1 of "BTDA" carried nothing the wake uses.
  if (!chunk.HasTag(kDataTag) || chunk.version <= 1) {
    // The four values keep what they had, on a new object 3, 1, -6 and 6.
    return 0;
  }
  return ReadFloats(*GetStream(), {&param1, &param2, &param3, &sternOffset}) ? 0 : framework::kErrChunkRead;
}

std::uint32_t CBhvTraine::WriteChunk() {
  return simulation::detail::WriteBehaviourSection(*this, kSectionTag, [this] {
    framework::CChunkStream& s = *GetStream();
    // kDataVersion has to stay above 1, or ReadSubChunk would skip the values written here.
    if (WriteSubChunk(s, kDataTag, kDataVersion, [&] { return WriteFloats(s, {param1, param2, param3, sternOffset}); }) !=
            0 ||
        WriteSubChunk(s, kStateTag, kStateVersion, [] { return true; }) != 0) {
      return framework::kErrChunkWrite;
    }
    return 0u;
  });
}
