// CQRNKey: ownership by tracks, the frame messages, the "SKEY" chunk and the time name.
#include "motion/CQRNKey.h"

#include <charconv>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "motion/CMNKey.h"
#include "motion/CQRNPath.h"
#include "motion/detail/AnimationChunks.h"

// Keeps an animation key and the track that holds it in step, and handles the key's file form and
// time-based name. Frame messages arrive in HandleMessage: a changed position, rotation or scale
// goes through ReaddToOwner, while attaching and detaching lead to the track's AddKey and to
// LeaveOwner. The owner pointer is set by the tracks through SetOwner, so the key asks its track
// to remove it and does not clear the pointer itself. Loading runs the base load first, then names
// the key from the time just read.
DEFINE_CLASS_RECORD(CQRNKey, CObjQRN)

using framework::CVect3;

namespace {

constexpr char kRootTag[] = "KEY ";
// "SKEY": "KEYT" the time in ms (u32), "KEYS" the scale.
constexpr motion::detail::AnimationSection kSection{"SKEY", "KEYT", 1, "KEYS"};

framework::FrameLink* FrameOf(std::intptr_t word) { return framework::AsFrame(reinterpret_cast<CNod*>(word)); }

const CVect3* VectorOf(std::intptr_t word) { return reinterpret_cast<const CVect3*>(word); }

}  // namespace

CQRNKey::CQRNKey() { SetNoGraphics(true); }

CQRNKey::~CQRNKey() {
  // The track is left while the position key is still held, since a path finds its interpolation
  // keys through it.
  LeaveOwner();
  SetPathKey(nullptr);
}

void CQRNKey::SetOwner(CQRNTrack* owner) { m_owner = owner; }

void CQRNKey::SetPathKey(CMNKey* key) { m_pathKey = NodRef<CMNKey>::Retain(key); }

std::uint32_t CQRNKey::Load(std::string_view name) { return TakeTimeName(CObjQRN::Load(name)); }

std::uint32_t CQRNKey::LoadById(std::int32_t id) { return TakeTimeName(CObjQRN::LoadById(id)); }

std::uint32_t CQRNKey::TakeTimeName(std::uint32_t loadResult) {
  if (loadResult != 0) {
    // Whatever the base load's error was, callers get this one code, and the key keeps its present
    // name.
    return framework::kErrChunkRead;
  }
  SetName(NameForTime(m_time));
  return 0;
}

// Fixed notation with one decimal: 2500 ms becomes 2.5 and then "Key 2,5". Names are not unique,
// as 2540 ms gives the same one. The largest 32-bit time needs 9 characters, well within the
// buffer.
std::string CQRNKey::NameForTime(std::uint32_t timeMs) {
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, timeMs * 0.001, std::chars_format::fixed, 1);
  std::string name = "Key " + std::string(digits, written.ptr);
  const std::string::size_type point = name.rfind('.');
  if (point != std::string::npos) {
    name[point] = ',';
  }
  return name;
}

std::uint32_t CQRNKey::ReadChunk() {
  return motion::detail::ReadAnimationSection(
      *this, kSection, [this](framework::CChunkStream& stream) { return stream.ReadU32(m_time); });
}

std::uint32_t CQRNKey::WriteChunk() {
  return motion::detail::WriteAnimationSection(
      *this, kSection, [this](framework::CChunkStream& stream) { return stream.WriteU32(m_time); });
}

std::uint32_t CQRNKey::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CQRNKey::GetDirectory(std::string& out) {
  return framework::GetAtomDirectory(motion::detail::kAnimationCategory, out);
}

int CQRNKey::GetCategory() const { return motion::detail::kAnimationCategory; }

int CQRNKey::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  framework::FrameLink* own = GetFrame();
  switch (id) {
    case EMSG_POSITION_SET:
    case EMSG_ROTATION_SET:
      // The vector arrives as a pointer in a1; without it, or without an owner, there is nothing
      // to pass on.
      if (a1 != 0 && m_owner != nullptr) {
        // A path keeps key values relative to its own frame.
        CVect3 origin;
        // When the owner has no frame, the origin keeps its default and nothing is read from a
        // frame.
        if (framework::FrameLink* ownerFrame = m_owner->GetFrame()) {
          if (id == EMSG_POSITION_SET) {
            ownerFrame->GetPosition(&origin, framework::kWorldFrame);
          } else {
            ownerFrame->GetAngles(&origin, 0);
          }
        }
        // With the owner at x = 10 and the key set to x = 12, the path receives 2. Only the
        // changed value is passed; the other pointers stay null.
        const CVect3 delta = *VectorOf(a1) - origin;
        ReaddToOwner(id == EMSG_POSITION_SET ? &delta : nullptr, id == EMSG_ROTATION_SET ? &delta : nullptr, nullptr);
      }
      break;
    case EMSG_SCALE_SET:
      if (a1 != 0 && m_owner != nullptr) {
        // Unlike position and angles, the scale is handed over as it is, not relative to the
        // owner.
        ReaddToOwner(nullptr, nullptr, VectorOf(a1));
      }
      break;
    case EMSG_ATTACH:
      // Here a1 is the parent and a2 the attached frame; messages about frames other than the
      // key's own are ignored.
      if (own != nullptr && FrameOf(a2) == own) {
        framework::FrameLink* parent = FrameOf(a1);
        CObjQRN* holder = parent != nullptr ? parent->GetAttachedObject() : nullptr;
        // The kind check must precede the cast, because a key may also be hung below an object
        // that is not a track.
        if (holder != nullptr && holder->IsKindOf(CQRNTrack::ClassRecord()->classId) != 0) {
          static_cast<CQRNTrack*>(holder)->AddKey(this);
        }
      }
      break;
    case EMSG_DETACH:
      if (own != nullptr && FrameOf(a2) == own) {
        LeaveOwner();
      }
      break;
    case EMSG_GROUP_LEAVE:
      // In this message the leaving frame is in a1, not a2.
      if (own != nullptr && FrameOf(a1) == own && own->GetAttachedObject() == this) {
        LeaveOwner();
      }
      break;
    default: break;
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

// Callers must have checked that there is an owner. A plain track takes no values, so it is simply
// given the key again.
void CQRNKey::ReaddToOwner(const CVect3* position, const CVect3* angles, const CVect3* scale) {
  if (m_owner->IsKindOf(CQRNPath::ClassRecord()->classId) != 0) {
    static_cast<CQRNPath*>(m_owner)->AddKeyWithValues(this, position, angles, scale);
  } else {
    m_owner->AddKey(this);
  }
}

void CQRNKey::Clear() {
  LeaveOwner();
  CObjQRN::Clear();
}

void CQRNKey::LeaveOwner() {
  if (m_owner != nullptr) {
    // The track's RemoveKey is expected to reset the owner through SetOwner, so a later call, such
    // as the destructor's after Clear, finds no owner.
    m_owner->RemoveKey(this);
  }
}
