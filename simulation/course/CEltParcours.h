// CEltParcours: one element of a race course: an end of the start or finish line, a numbered mark,
// or several of these at once, placed in the scene as a child frame of its course's frame. Its
// file chunk is "SEPA" holding "EPAO" (object file root "EPAR").
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjQRN.h"

class CParcours;

// An element joins its course when its frame is attached below the course's frame, and leaves it
// when detached, when its frame leaves the scene or when it goes. It has no graphics of its own (the
// buoy beside it is drawn). The course it belongs to is borrowed: whichever of the two goes first
// unlinks them. Its position is the world position it last reported, in metres. Files: the game
// objects' folder ("atom/Decors/"); the behaviour owner's chunks come first, the game object's
// chunk is not written.
class CEltParcours : public CObjQRN {
 public:
  // The indices of the two ends of a line.
  static constexpr std::int32_t kFirstEnd = 0;
  static constexpr std::int32_t kSecondEnd = 1;

  // Every flag, index and number 0, no course, no graphics written.
  CEltParcours();
  // Leaves its course.
  ~CEltParcours() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The course it belongs to; joining a course as the element numbered 1 gives the course this
  // element's laps.
  void SetCourse(CParcours* course);
  // Forgets the course without a word to it (the course is going).
  void ForgetCourse() { m_course = nullptr; }

  // EMSG_POSITION_SET: the new position (turned into world coordinates); EMSG_ATTACH: joins the
  // course attached to the parent of its frame, then takes its frame's world position;
  // EMSG_DETACH: leaves its course; EMSG_GROUP_LEAVE / EMSG_GROUP_JOIN naming its own frame: leaves
  // its course / joins the course attached to the parent of its frame again. Then the game
  // object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Root "EPAR" version 1, then WriteChunk.
  std::uint32_t WriteFile() override;
  // The behaviour owner's chunks, then "SEPA" version 1 with "EPAO" version 2 (u8 start end, u8
  // finish end, u8 mark, u16 start index, u16 finish index, u16 rounding side, u16 number, and u16
  // laps only for number 1). Write failures kErrChunkWrite (0x10010011).
  std::uint32_t WriteChunk() override;
  // The behaviour owner's chunks (kErrChunkRead (0x10010012) on failure), the game object's OnInit
  // with the name, then "SEPA" (another tag kErrWrongTag (0x10010013)); unknown sub-chunks are
  // skipped; laps are read from "EPAO" above version 1 for number 1; an "EPAO" cut short or a
  // failed stream gives kErrChunkRead (0x10010012).
  std::uint32_t ReadChunk() override;

  bool IsStartEnd() const { return m_isStartEnd != 0; }
  bool IsFinishEnd() const { return m_isFinishEnd != 0; }
  bool IsMark() const { return m_isMark != 0; }
  std::int32_t GetRoundingSide() const { return m_roundingSide; }
  std::int32_t GetStartIndex() const { return m_startIndex; }
  std::int32_t GetFinishIndex() const { return m_finishIndex; }
  std::int32_t GetNumber() const { return m_number; }
  std::int32_t GetLaps() const { return m_laps; }
  CParcours* GetCourse() const { return m_course; }
  const framework::CVect3& GetPosition() const { return m_position; }

  void SetStartEnd(bool isEnd, std::int32_t index) {
    m_isStartEnd = isEnd ? 1 : 0;
    m_startIndex = index;
  }
  void SetFinishEnd(bool isEnd, std::int32_t index) {
    m_isFinishEnd = isEnd ? 1 : 0;
    m_finishIndex = index;
  }
  // A mark numbered so (0: no number), to be left on that side (0 or 1).
  void SetMark(bool isMark, std::int32_t number, std::int32_t roundingSide) {
    m_isMark = isMark ? 1 : 0;
    m_number = number;
    m_roundingSide = roundingSide;
  }
  void SetLaps(std::int32_t laps) { m_laps = laps; }
  void SetPosition(const framework::CVect3& position) { m_position = position; }

 private:
  // The course attached to the parent of the element's frame; null when there is none.
  CParcours* FindParentCourse() const;
  // The world position of a position given in the reference of a frame message.
  framework::CVect3 ToWorld(const framework::CVect3& position, framework::FrameReference reference) const;
  // True when the message's first argument is the element's own frame.
  bool IsOwnFrame(std::intptr_t a1) const;
  std::uint32_t ReadElementData(std::uint16_t version, std::uint32_t end);

  std::uint8_t m_isStartEnd = 0;
  std::uint8_t m_isFinishEnd = 0;
  std::uint8_t m_isMark = 0;
  std::int32_t m_roundingSide = 0;
  std::int32_t m_startIndex = 0;
  std::int32_t m_finishIndex = 0;
  std::int32_t m_number = 0;
  CParcours* m_course = nullptr;
  std::int32_t m_laps = 0;
  framework::CVect3 m_position;
};
