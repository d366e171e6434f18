// CBhvCameraLinked: the file root "BHVL" and the chunk "SBHV" with "BHCA" and "BHTA".
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/ChunkSteps.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/detail/BehaviourSection.h"

using simulation::detail::ReadFloats;
using simulation::detail::WriteFloats;
using simulation::detail::WriteSubChunk;

namespace {

// Loads and stores the camera link's settings as two nested chunks, one for the camera offsets
// with the link and one for the aim. ReadChunk and WriteChunk handle the base's chunks and the
// section, then pass its content to ReadSubChunk and WriteSubChunks, whose field orders must stay
// equal. The linked object itself is not in this stream: only its id is, and the object is saved
// separately on writing.
constexpr char kRootTag[] = "BHVL";
constexpr char kSectionTag[] = "SBHV";
constexpr char kCameraTag[] = "BHCA";
constexpr char kTargetTag[] = "BHTA";
constexpr std::uint16_t kVersion = 1;

}  // namespace

std::uint32_t CBhvCameraLinked::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhvCameraLinked::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhvCameraLinked::ReadChunk() {
  if (CBhv::ReadChunk() != 0 || GetStream() == nullptr) {
    return framework::kErrChunkRead;
  }
  const std::uint32_t result = framework::detail::ReadSection(
      *GetStream(), kSectionTag, [this](framework::ChunkHeader& chunk) { return ReadSubChunk(chunk); });
  // Without the expected section there are no new values, so the current ones become the saved set
  // and a later restore returns to them. The wrong-tag code still reaches the caller.
  if (result == framework::kErrWrongTag) {
    SaveCameraOffset();
    SaveTargetOffset();
  }
  return result;
}

std::uint32_t CBhvCameraLinked::ReadSubChunk(framework::ChunkHeader& chunk) {
  framework::CChunkStream& s = *GetStream();
  if (chunk.HasTag(kCameraTag)) {
    std::uint32_t id = 0;
    // Spare offset B lies before A in the file. The chain stops at the first failed read, so the
    // fields after it keep their old values.
    if (!ReadFloats(s, {&cameraSmoothXZ, &cameraSmoothY}) || !s.ReadVect3(&cameraOffset) ||
        !s.ReadVect3(&spareOffsetB) || !s.ReadVect3(&spareOffsetA) || !s.ReadU32(id)) {
      return framework::kErrChunkRead;
    }
    m_savedCameraOffset = cameraOffset;
    m_linkedId = static_cast<std::int32_t>(id);
    // Id 0 means no link. When the lookup finds nothing, the id stays, so ResolveLink or a later
    // write can try again. The camera pointer is left to ResolveLink.
    if (m_linkedId != 0) {
      m_linkedObject = CObjQRN::FindById(m_linkedId);
    }
  } else if (chunk.HasTag(kTargetTag)) {
    if (!ReadFloats(s, {&targetSmoothXZ, &targetSmoothY}) || !s.ReadVect3(&targetOffset)) {
      return framework::kErrChunkRead;
    }
    m_savedTargetOffset = targetOffset;
  }
  return 0;
}

std::uint32_t CBhvCameraLinked::WriteChunk() {
  if (CBhv::WriteChunk() != 0 || GetStream() == nullptr) {
    return framework::kErrChunkWrite;
  }
  const std::uint32_t result =
      framework::detail::WriteSection(*GetStream(), kSectionTag, kVersion, [this] { return WriteSubChunks(); });
  return result != 0 ? framework::kErrChunkWrite : 0;
}

std::uint32_t CBhvCameraLinked::WriteSubChunks() {
  framework::CChunkStream& s = *GetStream();
  // A late lookup keeps the link alive: the camera chunk writes id 0 when there is no object,
  // which would lose an id that was merely unresolved.
  if (m_linkedObject == nullptr && m_linkedId != 0) {
    m_linkedObject = CObjQRN::FindById(m_linkedId);
  }
  if (m_linkedObject != nullptr) {
    // The reader takes 0 as no link, so the object needs a real id before it is saved and before
    // that id is written below.
    if (m_linkedObject->GetId() == 0) {
      m_linkedObject->SetId(CObjGDB::NewId());
    }
    m_linkedId = m_linkedObject->GetId();
    // A failed save gives up before either nested chunk is begun.
    if (m_linkedObject->Save() != 0) {
      return framework::kErrChunkWrite;
    }
  }
  const auto camera = [&] {
    return WriteFloats(s, {cameraSmoothXZ, cameraSmoothY}) && s.WriteVect3(cameraOffset) && s.WriteVect3(spareOffsetB) &&
           s.WriteVect3(spareOffsetA) && s.WriteU32(m_linkedObject != nullptr ? static_cast<std::uint32_t>(m_linkedId) : 0);
  };
  const auto target = [&] { return WriteFloats(s, {targetSmoothXZ, targetSmoothY}) && s.WriteVect3(targetOffset); };
  // The two lambdas run only here, camera first; the target chunk is not started when the camera
  // chunk fails.
  if (WriteSubChunk(s, kCameraTag, kVersion, camera) != 0 || WriteSubChunk(s, kTargetTag, kVersion, target) != 0) {
    return framework::kErrChunkWrite;
  }
  return 0;
}
