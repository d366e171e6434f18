// CBhvAnimation: the behaviour that plays a key-frame track (or path) on its host, once or
// looping, absolutely or relative to where the host stood; its chunks ("BVAN" root, "SBAN"
// holding "BVTR" and "BVTY").
#pragma once

#include <cstdint>

#include "framework/nod/NodRef.h"
#include "framework/objects/CBhvSenderMsg.h"

class CQRNTrack;

// Every frame applies the track at the time since the behaviour's start or reset. A single play
// ends at the track's duration: it applies the last pose, deactivates itself and sends its
// message (CBhvSenderMsg). A looping play wraps the time, sending its message once, at the end of
// the first cycle. With relative 1 the track's origin is the host's place at the start of the
// play and again at each new cycle; relative 2 makes the track relative without capturing.
// The track is found by its object id at Start and Reset when none is set. The behaviour holds
// one reference on its track and is listed among the track's users while it is set.
class CBhvAnimation : public CBhvSenderMsg {
 public:
  // Name "BhvAnimation", no track, play once, absolute, interpolation 0.
  CBhvAnimation();
  // Leaves its track's users.
  ~CBhvAnimation() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // 1, or 0 when the sender's send fails.
  int Process() override;
  // The sender's start (false stops there), then the track looked up by id when none is set.
  bool Start() override;
  // The sender's reset (false stops there), the same lookup, and the play begins again at 0.
  bool Reset() override;
  // With a host and a track the track saves, or puts back, this user's state; 1.
  int SaveState() override;
  int RestoreState() override;
  using CBhvSenderMsg::CopyFrom;
  // The sender's copy (1 when it fails), then track, id, loop, relative and interpolation; 0.
  int CopyFrom(CBhv* other) override;
  // EMSG_GROUP_LEAVE of the track (or of a frame carrying it) unsets the track; then the
  // sender's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Root "BVAN" version 2; a root of version 1 holds the plain behaviour's chunks instead of the
  // sender's. Another root: kErrChunkRead (0x10010012).
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // Base chunks, then "SBAN" with "BVTR" (u32 track id) and "BVTY" (u8 loop, u16 relative, u16
  // interpolation). Writing saves the track to its own file (giving it an id when it has none).
  // Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // Sets the track (only with a host): null unsets it and clears the id; a track is taken only
  // while none is set.
  void SetTrack(CQRNTrack* track);
  CQRNTrack* GetTrack() const { return m_track.Get(); }
  void SetTrackId(std::int32_t id) { m_trackId = id; }
  std::int32_t GetTrackId() const { return m_trackId; }
  void SetLoop(bool loop) { m_loop = loop ? 1 : 0; }
  bool IsLoop() const { return m_loop != 0; }
  void SetRelative(std::int32_t relative) { m_relative = relative; }
  std::int32_t GetRelative() const { return m_relative; }
  // Key interpolation handed to the track every frame: 0 cubic, 1 linear, 2 step.
  virtual void SetInterpolation(std::int32_t interpolation) { m_interpolation = interpolation; }
  std::int32_t GetInterpolation() const { return m_interpolation; }
  std::uint32_t GetLoopCount() const { return m_loopCount; }

 private:
  static constexpr std::int32_t kCaptureRelative = 1;

  // The track of trackId when none is set and the id is not 0.
  void FindTrack();
  // Applies the looping play's time t >= duration; the sender's result.
  int ProcessLoop(std::uint32_t t, std::uint32_t duration);
  std::uint32_t WriteTrackId(framework::CChunkStream& stream);

  NodRef<CQRNTrack> m_track;
  std::int32_t m_trackId = 0;
  std::uint8_t m_loop = 0;
  std::int32_t m_relative = 0;
  std::int32_t m_interpolation = 0;
  std::uint32_t m_loopCount = 0;
  std::uint8_t m_firstFrame = 1;
  std::uint8_t m_legacyBase = 0;
};
