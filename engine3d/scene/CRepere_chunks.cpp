// CRepere: the frame's chunks: "REPE" root, "SREP" with "RPOS" (world position), "RROT" (world
// direction, world up, local angles), "RQRN" (class id and object id of the attached object, which
// lives in its own file) and "RCHI" (the child frames inline, each as its chunks).
#include <algorithm>
#include <array>

#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/SceneChunks.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;

namespace {

// Saves a frame as nested chunks and rebuilds it from them. ReadChunk lets the base class read
// first, then hands the chunks of the section to ReadFrameChunk, which picks a reader by tag;
// ReadChild makes a frame for each listed child and has it read itself from the same stream, so a
// tree loads by recursion. m_loadDepth is passed down that recursion to bound it. WriteChunk emits
// position, axes, attached object and children in that order, and the attached object is also
// saved by its own Save.
constexpr char kRootTag[] = "REPE";
constexpr char kSectionTag[] = "SREP";
constexpr char kPositionTag[] = "RPOS";
constexpr char kAxesTag[] = "RROT";
constexpr char kObjectTag[] = "RQRN";
constexpr char kChildrenTag[] = "RCHI";
constexpr std::uint16_t kVersion = 1;
// The child count is stored as a u16, so 65535 is the largest that fits.
constexpr std::uint32_t kMaxChildren = 0xFFFF;
// Two u32 values, class id and object id: 4 + 4 bytes.
constexpr std::uint32_t kObjectRefBytes = 8;
constexpr std::uint32_t kCountBytes = 2;

// Engine-side classes: the factory makes them for their abstract bases but does not accept their
// own ids, so files name the base.
constexpr std::array kEngineSideIds = {
    framework::ClassIdOf("CGMRepere"),       framework::ClassIdOf("CGMCamera"),
    framework::ClassIdOf("CGMAmbientLight"), framework::ClassIdOf("CGMDirectionalLight"),
    framework::ClassIdOf("CGMOmniLight"),    framework::ClassIdOf("CGMSpotLight")};

// Climbs the base records until it meets an id outside kEngineSideIds. Each class in that list
// therefore needs an ancestor that is not in it, or the walk runs off the end of the chain.
std::uint32_t PersistentClassId(const CNod& object) {
  const CNodClassRecord* record = object.GetClassRecord();
  // A loop, not a single step, so that a listed class whose base is listed too still ends at an id
  // the factory accepts.
  while (std::find(kEngineSideIds.begin(), kEngineSideIds.end(), record->classId) != kEngineSideIds.end()) {
    record = record->getBase();
  }
  return record->classId;
}

CVect3 VectorAt(const float* values) { return CVect3(values[0], values[1], values[2]); }

}  // namespace

std::uint32_t CRepere::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CRepere::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Init comes after the base class has read, because it takes the name from GetName.
  Init(GetName().c_str(), nullptr);
  CChunkStream& stream = *GetStream();
  // ReadChild gives each child its parent's depth plus one, so this bounds the recursion a file
  // can cause. A frame at exactly kMaxLoadDepth is still read. Failing the stream matters as well
  // as the return value: ReadChild treats a child's error as skippable, and it is the failed
  // stream that ends the loops in ReadChildren.
  if (m_loadDepth > kMaxLoadDepth) {
    // Nothing past this point can be placed in the tree: the whole read stops here.
    stream.Fail(framework::kErrChunkRead);
    return framework::kErrChunkRead;
  }
  return scene::ReadSection(stream, kSectionTag, [this](ChunkHeader& chunk) { return ReadFrameChunk(chunk); });
}

// Dispatch is by tag, so the chunks may come in another order than WriteChunk uses. A tag not
// known here gives 0 and is no error.
std::uint32_t CRepere::ReadFrameChunk(ChunkHeader& chunk) {
  if (chunk.HasTag(kPositionTag)) {
    float p[3];
    if (!scene::ReadFloatBody(*GetStream(), chunk, p, 3)) {
      return framework::kErrChunkRead;
    }
    // Kept apart from the current placement so that Reset can return to it.
    m_savedPosition = VectorAt(p);
    SetPosition(m_savedPosition, framework::kWorldFrame, true);
    return 0;
  }
  if (chunk.HasTag(kAxesTag)) {
    return ReadAxes(chunk);
  }
  if (chunk.HasTag(kObjectTag)) {
    return ReadAttachedObject(chunk);
  }
  return chunk.HasTag(kChildrenTag) ? ReadChildren(chunk) : 0;
}

// The chunk holds nine floats: 0 to 2 direction, 3 to 5 up, 6 to 8 angles. The first six are
// applied before the last three are read, so a chunk cut after six fails with the axes already
// set.
std::uint32_t CRepere::ReadAxes(ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  float axes[6];
  if (!scene::ReadFloatBody(stream, chunk, axes, 6)) {
    return framework::kErrChunkRead;
  }
  m_savedDirection = VectorAt(axes);
  m_savedUp = VectorAt(axes + 3);
  SetAxes(m_savedDirection, m_savedUp, framework::kWorldFrame, true);
  float angles[3];
  if (!scene::ReadFloats(stream, chunk, angles, 3)) {
    return framework::kErrChunkRead;
  }
  // Stored directly, not through SetAngles, which would work out new axes from the angles and
  // replace the ones just read.
  m_angles = VectorAt(angles);
  return 0;
}

std::uint32_t CRepere::ReadAttachedObject(ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  std::uint32_t classId = 0;
  std::uint32_t objectId = 0;
  // The checks run left to right and stop at the first failure. The class id is tested before the
  // factory is called, so an id that is not a kind of CObjQRN creates nothing.
  if (!stream.ReadVersion(&chunk) || !scene::FitsInChunk(stream, chunk, kObjectRefBytes) || !stream.ReadU32(classId) ||
      !stream.ReadU32(objectId) || !framework::ClassIdIsKindOf(classId, framework::ClassIdOf("CObjQRN"))) {
    return framework::kErrChunkRead;
  }
  CNod* made = nullptr;
  framework::CreateObjectById(classId, &made);
  // Holds the factory's reference, so the error return below releases the new object.
  NodRef<CNod> object = NodRef<CNod>::TakeOver(made);
  // The kind test must stay ahead of the static_cast, which does no check of its own.
  if (!object || object->IsKindOf(CObjQRN::ClassRecord()->classId) == 0 ||
      static_cast<CObjQRN*>(object.Get())->LoadById(static_cast<std::int32_t>(objectId)) != 0) {
    return framework::kErrChunkRead;
  }
  // The frame takes over the factory's reference.
  static_cast<CObjQRN*>(object.GiveUp())->AttachToFrame(this);
  return 0;
}

std::uint32_t CRepere::ReadChildren(ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  if (!stream.ReadVersion(&chunk) || !scene::FitsInChunk(stream, chunk, kCountBytes) || !stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  // ReadChild returns true even for a child that did not load, so the stream is tested here.
  // Without that, a bad count could create up to 65535 frames from a dead stream.
  for (std::uint16_t i = 0; i < count && !stream.IsFailed(); ++i) {
    if (!ReadChild()) {
      return framework::kErrChunkRead;
    }
  }
  return 0;
}

// False means that no frame could be made, which ends the list. A child that was made but fails to
// read is logged and dropped, and the result is true so that its siblings still load.
bool CRepere::ReadChild() {
  CNod* made = nullptr;
  framework::CreateObjectById(ClassRecord()->classId, &made);
  NodRef<CNod> node = NodRef<CNod>::TakeOver(made);
  CRepere* child = FromNode(node.Get());
  if (child == nullptr) {
    return false;
  }
  // Must be set before the child reads, since its ReadChunk tests it.
  child->m_loadDepth = m_loadDepth + 1;
  child->SetParentFrame(this);
  if (child->ReadChunkFrom(GetStream()) != 0) {
    platform::Log("scene", "Je ne peux pas charger l'objet %s appartenant à l'objet %s", child->GetName().c_str(),
                  GetName().c_str());
    // The child is about to be released and never joined m_children, so its link to this frame is
    // taken back.
    child->SetParentFrame(nullptr);
    return true;
  }
  AddChildFrame(child);
  return true;
}

std::uint32_t CRepere::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&]() -> std::uint32_t {
    CVect3 position;
    CVect3 direction;
    CVect3 up;
    GetPosition(&position, framework::kWorldFrame);
    GetAxes(&direction, &up, framework::kWorldFrame);
    // Same layout as ReadAxes expects; the two must change together.
    const float axes[9] = {direction.x, direction.y, direction.z, up.x, up.y, up.z, m_angles.x, m_angles.y, m_angles.z};
    const float p[3] = {position.x, position.y, position.z};
    std::uint32_t result = scene::WriteFloatChunk(stream, kPositionTag, p, 3);
    if (result == 0) {
      result = scene::WriteFloatChunk(stream, kAxesTag, axes, 9);
    }
    if (result == 0 && m_attached) {
      result = WriteAttachedObject();
    }
    return result == 0 ? WriteChildren() : result;
  });
}

std::uint32_t CRepere::WriteAttachedObject() {
  CObjQRN& object = *m_attached;
  // An id of 0 means none yet. It is drawn before the chunk is written, so the reference and the
  // object's own file carry the same id.
  if (object.GetId() == 0) {
    object.SetId(NewId());
  }
  CChunkStream& stream = *GetStream();
  const std::uint32_t written = framework::detail::WriteSection(stream, kObjectTag, kVersion, [&]() -> std::uint32_t {
    stream.WriteU32(PersistentClassId(object));
    stream.WriteU32(static_cast<std::uint32_t>(object.GetId()));
    return 0;
  });
  return written != 0 || object.Save() != 0 ? framework::kErrChunkWrite : 0;
}

std::uint32_t CRepere::WriteChildren() {
  CChunkStream& stream = *GetStream();
  std::uint32_t count = 0;
  for (const NodRef<CRepere>& child : m_children) {
    // This test must match the one in the write loop below, or the stored count would not fit the
    // chunks that follow.
    count += child->IsNoSave() ? 0 : 1;
  }
  // Checked before the cast to u16, which would turn 65536 into 0.
  if (count > kMaxChildren) {
    return framework::kErrChunkWrite;
  }
  return framework::detail::WriteSection(stream, kChildrenTag, kVersion, [&]() -> std::uint32_t {
    stream.WriteU16(static_cast<std::uint16_t>(count));
    for (const NodRef<CRepere>& child : m_children) {
      if (!child->IsNoSave() && child->WriteChunkTo(&stream) != 0) {
        return framework::kErrChunkWrite;
      }
    }
    return 0;
  });
}
