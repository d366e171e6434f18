// CBhvBoundingBox: the behaviour that sends its message when a watched object enters a box
// primitive (or, inverted, is outside it), and its files ("BHBX" root, "SBBX" holding "SBXD" and
// "SBXL"). Global state: the one test point all bounding-box behaviours share (made on first use,
// kept for the run).
#pragma once

#include <cstdint>

#include "framework/nod/NodRef.h"
#include "framework/objects/CBhvSenderMsg.h"
#include "framework/objects/CCollection.h"

class CPrimitiveBox;

// Watches either the members of its collection (category -1) or every registered boat of one
// message category that does not ask to be left out (engine3d::BoxWatchLink). Each frame, the
// first watched object (other than the box, with a frame) whose world position is inside the box
// (outside it when inverted) fires the sender's message once. The box is held (one reference)
// until it leaves the scene; it may also be named by object id, resolved at start and reset.
class CBhvBoundingBox : public CBhvSenderMsg {
 public:
  // Name "BhvBoundingBox", not inverted, no box, watching its collection (category -1).
  CBhvBoundingBox();
  ~CBhvBoundingBox() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  using CBhvSenderMsg::CopyFrom;
  // The sender's copy, then invert, box and box id (not the category nor the watched set). 0, or 1
  // when the sender's copy fails.
  int CopyFrom(CBhv* other) override;
  // The sender's start (reset), then RebuildWatchList. False when the sender's fails.
  bool Start() override;
  bool Reset() override;
  // True; fires as the class comment says unless there is no box, the message is EMSG_NONE or a
  // once-only message was sent.
  int Process() override;
  // EMSG_GROUP_LEAVE naming the box (or a frame carrying it) forgets the box and its id; then the
  // sender's handling. 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Root "BHBX" (another root: 0x10010012), version 1, then the chunks.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // The sender's chunks, then "SBBX" (version 1): "SBXD" (version 2: the box's id, u32, 0 without
  // one, then invert, u16; version 1: invert only) and "SBXL" (version 3: mode u16 0 and the
  // collection's chunks, or mode 1 and the category u32; version 2 the same with the category a
  // u16, 0xFFFF for -1; version 1 the collection's chunks alone; another mode leaves the watch as
  // it was). Writing gives the box an id when it has none and has it save its own file. Read:
  // 0x10010013 for another section tag, 0x10010012 when cut short or the collection does not
  // read; write: 0x10010011, also when the box's own save fails.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // The box (taking a reference; null forgets it) and its id.
  void SetBox(CPrimitiveBox* box);
  CPrimitiveBox* GetBox() const { return m_box.Get(); }
  std::int32_t GetBoxId() const { return m_boxId; }
  void SetInvert(bool invert) { m_invert = invert ? 1 : 0; }
  bool IsInverted() const { return m_invert != 0; }
  // -1: the collection's members; another value: the boats of that message category.
  void SetWatchCategory(std::int32_t category) { m_category = category; }
  std::int32_t GetWatchCategory() const { return m_category; }
  CCollection& GetWatched() { return m_watched; }
  // The box from its id when none is held; the collection's members resolved, or, with a
  // category, the boats of that category in its place.
  void RebuildWatchList();

 private:
  // The box registered under the box id, when none is held.
  void ResolveBox();
  // True when the member is watched this frame and the test point in the box says fire.
  bool Fires(CObjGDB* member);
  std::uint32_t ReadBox(framework::CChunkStream& stream, const framework::ChunkHeader& chunk);
  std::uint32_t ReadWatch(framework::CChunkStream& stream, const framework::ChunkHeader& chunk);
  std::uint32_t WriteBox(framework::CChunkStream& stream);
  std::uint32_t WriteWatch(framework::CChunkStream& stream);

  std::int32_t m_invert = 0;
  NodRef<CPrimitiveBox> m_box;
  std::int32_t m_boxId = 0;
  std::int32_t m_category = -1;
  CCollection m_watched;
};
