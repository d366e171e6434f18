// CBhvAnimation: playing the track each frame, finding and holding the track, and the chunks.
#include "simulation/behaviours/CBhvAnimation.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/SceneLinks.h"
#include "framework/time/GameClock.h"
#include "motion/CQRNTrack.h"

// Plays a key-frame track on the host by turning the game time since the start into a track time
// each frame. Start and Reset find the track by its id, Process hands it the base mode and
// interpolation and applies one pose, and ProcessLoop takes over once a looping play reaches the
// duration. The reference on the track and the entry among its targets are taken and dropped
// together. The chunk methods store the id and play settings.
DEFINE_CLASS_RECORD(CBhvAnimation, CBhvSenderMsg)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kDefaultName[] = "BhvAnimation";
constexpr char kRootTag[] = "BVAN";
constexpr char kSectionTag[] = "SBAN";
constexpr char kTrackTag[] = "BVTR";
constexpr char kPlayTag[] = "BVTY";
constexpr std::uint16_t kRootVersion = 2;
// A root of this version holds the plain behaviour's chunks.
constexpr std::int16_t kLegacyRootVersion = 1;
constexpr std::uint16_t kVersion = 1;

// The track node is, or that a frame node carries; null otherwise.
CQRNTrack* TrackOf(CNod* node) {
  if (node == nullptr) return nullptr;
  // A frame stands for what is attached to it, which may be nothing, hence the second null test
  // before the class check.
  if (framework::FrameLink* frame = framework::AsFrame(node)) node = frame->GetAttachedObject();
  if (node == nullptr || node->IsKindOf(CQRNTrack::ClassRecord()->classId) == 0) return nullptr;
  return static_cast<CQRNTrack*>(node);
}

}  // namespace

CBhvAnimation::CBhvAnimation() { SetName(kDefaultName); }

CBhvAnimation::~CBhvAnimation() {
  if (m_track) m_track->RemoveTarget(this);
}

int CBhvAnimation::Process() {
  CQRNTrack* track = m_track.Get();
  if (track == nullptr) return 1;
  CObjBhv* host = GetHost();
  // The base is captured before this play applies any pose, because applying one would already
  // change the host's place.
  if (m_firstFrame != 0 && m_relative == kCaptureRelative) track->CaptureBase(host);
  m_firstFrame = 0;
  track->SetBaseMode(m_relative);
  track->SetInterpolation(m_interpolation);
  const std::uint32_t t =
      static_cast<std::uint32_t>(framework::TheGameClock().GameTime) - static_cast<std::uint32_t>(GetStartTime());
  const std::uint32_t duration = track->GetDuration();
  // A track without length shows its pose only while t is 0, and neither deactivates nor sends.
  // Returning here also keeps ProcessLoop from dividing by zero.
  if (duration == 0) {
    if (t == 0) track->Apply(t, host, false);
    return 1;
  }
  if (t < duration) {
    track->Apply(t, host, false);
    return 1;
  }
  if (m_loop != 0) return ProcessLoop(t, duration);
  if (host != nullptr) host->DeactivateBehaviour(this);
  // t can overshoot the end between frames, so the pose is taken at the duration itself: with
  // duration 1000 and t 1016, at 1000.
  track->Apply(duration, host, false);
  return CBhvSenderMsg::Process();
}

int CBhvAnimation::ProcessLoop(std::uint32_t t, std::uint32_t duration) {
  CQRNTrack* track = m_track.Get();
  // With duration 1000, t 2500 is cycle 2 at track time 500. A long frame that skips a whole cycle
  // still captures the base once.
  const std::uint32_t cycles = t / duration;
  // Each new cycle of a relative play continues from where the last one ended.
  if (m_relative == kCaptureRelative && cycles != m_loopCount) track->CaptureBase(GetHost());
  m_loopCount = cycles;
  track->Apply(t % duration, GetHost(), false);
  // t stays past the first cycle from here on, so without the IsSent test the message would go out
  // every frame.
  return IsSent() ? 1 : CBhvSenderMsg::Process();
}

bool CBhvAnimation::Start() {
  if (!CBhvSenderMsg::Start()) return false;
  FindTrack();
  return true;
}

bool CBhvAnimation::Reset() {
  if (!CBhvSenderMsg::Reset()) return false;
  FindTrack();
  m_loopCount = 0;
  m_firstFrame = 1;
  return true;
}

// An id that finds nothing, or a missing host, leaves the track unset, and the next Start or Reset
// tries again.
void CBhvAnimation::FindTrack() {
  if (m_track || m_trackId == 0) return;
  if (CQRNTrack* track = TrackOf(CObjQRN::FindById(m_trackId))) SetTrack(track);
}

// Swapping tracks takes two calls, null first. A track given here does not change m_trackId;
// WriteTrackId takes over the track's id on saving.
void CBhvAnimation::SetTrack(CQRNTrack* track) {
  if (GetHost() == nullptr) return;
  if (track == nullptr) {
    m_trackId = 0;
    if (m_track) {
      // The target is removed first, since Reset may drop the last reference to the track.
      m_track->RemoveTarget(this);
      m_track.Reset();
    }
    return;
  }
  if (m_track) return;
  track->AddTarget(this);
  m_track = NodRef<CQRNTrack>::Retain(track);
}

int CBhvAnimation::SaveState() {
  if (GetHost() != nullptr && m_track) m_track->AttachContext(this);
  return 1;
}

int CBhvAnimation::RestoreState() {
  if (GetHost() != nullptr && m_track) m_track->RestoreContext(this);
  return 1;
}

int CBhvAnimation::CopyFrom(CBhv* other) {
  if (CBhvSenderMsg::CopyFrom(other) != 0) return 1;
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    const auto* animation = static_cast<const CBhvAnimation*>(other);
    // Unlike SetTrack, this needs no host and replaces a set track, leaving the old one before the
    // assignment can release it.
    if (m_track) m_track->RemoveTarget(this);
    m_track = NodRef<CQRNTrack>::Retain(animation->m_track.Get());
    if (m_track) m_track->AddTarget(this);
    m_trackId = animation->m_trackId;
    m_loop = animation->m_loop;
    m_relative = animation->m_relative;
    m_interpolation = animation->m_interpolation;
  }
  return 0;
}

int CBhvAnimation::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // a1 is read as a node only for this id. SetTrack also clears the track id, so a later Start
  // does not look the track up again.
  if (id == EMSG_GROUP_LEAVE && m_track && TrackOf(reinterpret_cast<CNod*>(a1)) == m_track.Get()) SetTrack(nullptr);
  return CBhvSenderMsg::HandleMessage(id, a1, a2);
}

std::uint32_t CBhvAnimation::ReadFile() {
  CChunkStream* stream = GetStream();
  if (stream == nullptr) return framework::kErrNoStream;
  ChunkHeader root;
  if (!framework::detail::ReadHeaderAndVersion(*stream, root) || !root.HasTag(kRootTag))
    return framework::kErrChunkRead;
  // Must be set before ReadChunk, which picks the base class's reader by it.
  m_legacyBase = root.version == kLegacyRootVersion ? 1 : 0;
  return ReadChunk();
}

std::uint32_t CBhvAnimation::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag, kRootVersion); }

std::uint32_t CBhvAnimation::ReadChunk() {
  const std::uint32_t base = m_legacyBase != 0 ? CBhv::ReadChunk() : CBhvSenderMsg::ReadChunk();
  if (base != 0) return framework::kErrChunkRead;
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
    if (child.HasTag(kTrackTag)) {
      stream.ReadI32(m_trackId);
    } else if (child.HasTag(kPlayTag)) {
      std::uint16_t relative = 0;
      std::uint16_t interpolation = 0;
      stream.ReadU8(m_loop);
      if (stream.ReadU16(relative)) m_relative = relative;
      if (stream.ReadU16(interpolation)) m_interpolation = interpolation;
    }
    return stream.IsFailed() ? framework::kErrChunkRead : 0;
  });
}

std::uint32_t CBhvAnimation::WriteChunk() {
  if (CBhvSenderMsg::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    const std::uint32_t track =
        framework::detail::WriteSection(stream, kTrackTag, kVersion, [&] { return WriteTrackId(stream); });
    return track != 0 ? track : framework::detail::WriteSection(stream, kPlayTag, kVersion, [&] {
      stream.WriteU8(m_loop);
      stream.WriteU16(static_cast<std::uint16_t>(m_relative));
      return stream.WriteU16(static_cast<std::uint16_t>(m_interpolation)) ? 0u : framework::kErrChunkWrite;
    });
  });
}

std::uint32_t CBhvAnimation::WriteTrackId(CChunkStream& stream) {
  // With no track set, the id is looked up, so a behaviour that has not started yet can still
  // write its track.
  CQRNTrack* track = m_track ? m_track.Get() : TrackOf(m_trackId != 0 ? CObjQRN::FindById(m_trackId) : nullptr);
  if (track == nullptr) return stream.WriteU32(0) ? 0u : framework::kErrChunkWrite;
  // The track lives in its own file, which the id names.
  if (track->GetId() == 0) track->SetId(CObjGDB::NewId());
  m_trackId = track->GetId();
  if (!stream.WriteI32(m_trackId)) return framework::kErrChunkWrite;
  return track->Save() != 0 ? framework::kErrChunkWrite : 0u;
}
