// CEltParcours: a course element joining and leaving its course with its frame, and its chunks.
#include "simulation/course/CEltParcours.h"

#include "engine3d/scene/CRepere.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "simulation/course/CParcours.h"

// Links a course element to the course found on the parent of its frame, and stores its data.
// Messages drive the link: attaching or joining a group adds the element to the course, detaching
// or leaving removes it, and a position message refreshes the cached world position. The element
// whose number is kLapsCarrier also carries the lap count, which SetCourse passes on and the data
// chunk stores. Writer and reader must agree on field order and version.
DEFINE_CLASS_RECORD(CEltParcours, CObjQRN)

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;

namespace {

constexpr char kRootTag[] = "EPAR";
constexpr char kSectionTag[] = "SEPA";
constexpr char kDataTag[] = "EPAO";
constexpr std::uint16_t kRootVersion = 1;
constexpr std::uint16_t kSectionVersion = 1;
constexpr std::uint16_t kDataVersion = 2;
// "EPAO" carries the laps of the element numbered kLapsCarrier from this version on.
constexpr std::int16_t kFirstVersionWithLaps = 2;
constexpr std::int32_t kLapsCarrier = 1;

}  // namespace

CEltParcours::CEltParcours() { SetNoGraphics(true); }

CEltParcours::~CEltParcours() {
  // The course must not be left with a pointer to a destroyed element.
  if (m_course != nullptr) m_course->RemoveElement(this);
}

void CEltParcours::SetCourse(CParcours* course) {
  m_course = course;
  // Number and laps must be set before this call for the course to receive them here; elements
  // with other numbers leave the course's laps alone.
  if (course != nullptr && m_number == kLapsCarrier) course->SetLaps(m_laps);
}

// Climbs from the own frame to its parent and takes the object attached there. A gap on the way,
// or an object of another class, gives null.
CParcours* CEltParcours::FindParentCourse() const {
  CRepere* frame = CRepere::FromLink(GetFrame());
  CRepere* parent = frame != nullptr ? frame->GetParentFrame() : nullptr;
  CObjQRN* object = parent != nullptr ? parent->GetAttachedObject() : nullptr;
  const bool isCourse = object != nullptr && object->IsKindOf(CParcours::ClassRecord()->classId) != 0;
  return isCourse ? static_cast<CParcours*>(object) : nullptr;
}

// The reference is either one of the named constants or a frame pointer carried in the same
// integer type, which is why it is cast in the last case. When no frame results, for instance for
// an element without a parent, the position comes back unchanged.
CVect3 CEltParcours::ToWorld(const CVect3& position, framework::FrameReference reference) const {
  if (reference == framework::kWorldFrame) return position;
  CRepere* own = CRepere::FromLink(GetFrame());
  CRepere* frame = reference == framework::kParentFrame ? (own != nullptr ? own->GetParentFrame() : nullptr)
                                                        : reinterpret_cast<CRepere*>(reference);
  if (frame == nullptr) return position;
  CVect3 world;
  frame->TransformPoint(&world, position.x, position.y, position.z);
  return world;
}

bool CEltParcours::IsOwnFrame(std::intptr_t a1) const {
  CRepere* frame = CRepere::FromLink(GetFrame());
  return frame != nullptr && reinterpret_cast<CNod*>(a1) == static_cast<CNod*>(frame);
}

int CEltParcours::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_POSITION_SET && a1 != 0) {
    // Here a1 points to the new position and a2 says which frame it is expressed in.
    m_position = ToWorld(*reinterpret_cast<const CVect3*>(a1), a2);
  } else if (id == EMSG_ATTACH) {
    if (CParcours* course = FindParentCourse()) course->AddElement(this);
    // The cached position is taken from the frame whether or not a course was found.
    if (framework::FrameLink* frame = GetFrame()) frame->GetPosition(&m_position, framework::kWorldFrame);
  } else if (id == EMSG_DETACH) {
    if (m_course != nullptr) m_course->RemoveElement(this);
  } else if (id == EMSG_GROUP_LEAVE && m_course != nullptr && IsOwnFrame(a1)) {
    // Only the departure of the element's own frame counts; the same message about another node
    // falls through to the base class.
    m_course->RemoveElement(this);
  } else if (id == EMSG_GROUP_JOIN && IsOwnFrame(a1)) {
    // Leaving unlinked the element from its course: the course is found again above the frame.
    if (CParcours* course = m_course != nullptr ? m_course : FindParentCourse()) course->AddElement(this);
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

std::uint32_t CEltParcours::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag, kRootVersion); }

std::uint32_t CEltParcours::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& s = *GetStream();
  return framework::detail::WriteSection(s, kSectionTag, kSectionVersion, [&] {
    return framework::detail::WriteSection(s, kDataTag, kDataVersion, [&] {
      s.WriteU8(m_isStartEnd);
      s.WriteU8(m_isFinishEnd);
      s.WriteU8(m_isMark);
      // Each value is cut to its low 16 bits. The number comes last, and the reader needs it to
      // tell whether laps follow: the fields take 3 + 4 x 2 = 11 bytes, or 13 with laps.
      for (const std::int32_t value : {m_startIndex, m_finishIndex, m_roundingSide, m_number}) {
        s.WriteU16(static_cast<std::uint16_t>(value));
      }
      if (m_number == kLapsCarrier) s.WriteU16(static_cast<std::uint16_t>(m_laps));
      return s.IsFailed() ? framework::kErrChunkWrite : 0u;
    });
  });
}

std::uint32_t CEltParcours::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  // Runs after the base chunk has been read, so it passes on the name and frame as they stand
  // then.
  CObjQRN::OnInit(GetName().c_str(), GetFrame());
  return framework::detail::ReadSection(*GetStream(), kSectionTag, [this](ChunkHeader& child) -> std::uint32_t {
    // Children with another tag return 0, so they do not make the read fail.
    return child.HasTag(kDataTag) ? ReadElementData(static_cast<std::uint16_t>(child.version), child.end) : 0u;
  });
}

// The "EPAO" fields after its version; the chunk's end bounds them, so a chunk cut short fails
// instead of taking its neighbour's bytes.
std::uint32_t CEltParcours::ReadElementData(std::uint16_t version, std::uint32_t end) {
  CChunkStream& s = *GetStream();
  std::uint8_t flags[3] = {};
  std::uint16_t values[4] = {};
  for (std::uint8_t& flag : flags) s.ReadU8(flag);
  for (std::uint16_t& value : values) s.ReadU16(value);
  std::uint16_t laps = 0;
  // values[3] is the element's number. Element 1 in a version 1 chunk has no laps field, so m_laps
  // keeps its present value; in version 2 it is read.
  const bool hasLaps = values[3] == kLapsCarrier && static_cast<std::int16_t>(version) >= kFirstVersionWithLaps;
  if (hasLaps) s.ReadU16(laps);
  // Everything has gone into locals so far, so a failed or overlong read leaves the element's
  // members as they were.
  if (s.IsFailed() || s.GetPosition() > end) return framework::kErrChunkRead;
  m_isStartEnd = flags[0];
  m_isFinishEnd = flags[1];
  m_isMark = flags[2];
  m_startIndex = values[0];
  m_finishIndex = values[1];
  m_roundingSide = values[2];
  m_number = values[3];
  if (hasLaps) m_laps = laps;
  return 0;
}
