// CParcours: the race course: its start line, finish line and numbered marks (CEltParcours), the
// start placement of the boats, the start clock and the counter of finishing places. Global
// state: the current course (null when none) and the registry of the courses in the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/CObjectRegistry.h"

class CEltParcours;

// Conventions: positions are world coordinates in metres, angles radians, times milliseconds of
// the game clock; a heading of pi - D points a bow into a wind of direction D. The elements are
// borrowed (no reference is held): an element leaves the list when it goes, and the course
// unlinks its elements when it goes first. The line ends are cached by Validate, so the radar,
// the indicators and the rules read them every frame without a scan. The course has no chunk
// of its own and no graphics.
class CParcours : public CObjQRN {
 public:
  // startSequenceTime while the start sequence has not begun.
  static constexpr std::int32_t kUnset = 2147483647;
  // The default start delay (ms) and the final minute before the start.
  static constexpr std::int32_t kDefaultStartDelay = 1000;
  static constexpr std::int32_t kFinalMinute = 60000;
  // The reference boat length used when the racing rules give none that is positive and finite.
  static constexpr float kDefaultBoatLength = 20.0f;
  // The race session's kind of a time trial.
  static constexpr int kTimeTrial = 3;

  CParcours();
  // No current course any more when it was; its elements forget it.
  ~CParcours() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The current course; null when there is none.
  static CParcours* GetCurrent();
  // The registry of the courses whose frames are in the scene (a course is listed once).
  static bool RegisterCourse(CParcours* course);
  static bool UnregisterCourse(CParcours* course);
  static int GetCourseCount();
  static CParcours* GetCourse(int index);

  // --- Elements ---
  // Nothing for null or a listed element; else appends it, gives it this course and validates.
  void AddElement(CEltParcours* element);
  // Nothing for null; else the element leaves the list and the course is validated again.
  void RemoveElement(CEltParcours* element);
  int GetElementCount() const { return static_cast<int>(m_elements.size()); }
  CEltParcours* GetElement(int index) const;
  // The number of elements that are marks.
  int GetMarkCount() const;

  // --- Lines and marks ---
  // Clears valid, caches the start pair then the finish pair from the list, and is valid when both
  // pairs are complete.
  bool Validate();
  // Valid: the cached pair, true when both are set. Otherwise a scan: the start ends of index 0
  // and 1 fill end0 and end1 (other indices are ignored); a second element for a filled end stops
  // the scan with false. True when both are found.
  bool FindStartMarks(CEltParcours** end0, CEltParcours** end1) const;
  bool FindFinishMarks(CEltParcours** end0, CEltParcours** end1) const;
  // The first element of that number, whatever its flags; null when none.
  CEltParcours* GetMark(int number) const;
  // The first mark in list order numbered above `number`; null when none.
  CEltParcours* GetNextMark(int number) const;
  // Scanning from the tail, the first mark numbered below `number`; null when none.
  CEltParcours* GetPreviousMark(int number) const;
  // GetMarkSector's sector on the inner side of a mark.
  static constexpr int kInnerSector = 2;
  // On which side of mark `number` the position lies: 2 on the inner side (towards its legs), else
  // 0 or 1 by the side of the bisector. The previous point is the start end 0 when fromStartLine,
  // else the previous mark (the last mark before the first); the next point the next mark (the
  // first after the last). False without the mark, a neighbour, or a direction for the bisector.
  bool GetMarkSector(int number, const framework::CVect3* position, int* sector, bool fromStartLine) const;
  // The unit bisector GetMarkSector judges by, pointing away from the mark's legs (y 0): sector 1
  // lies on the side of (bisector.z, 0, -bisector.x), sector 0 on the other. False as GetMarkSector.
  bool GetMarkBisector(int number, bool fromStartLine, framework::CVect3* bisector) const;

  // --- Start ---
  // Where and heading which way a boat starts (angles (0, heading, 0)); either output may be null.
  // Both are zeros without the two cached start ends. With exactly two boats in the registry they
  // take the two ends of the line; with any other number they are spread behind it at least two
  // boat lengths apart (after a bound of tries the last candidate is taken).
  void GetStartPlacement(framework::CVect3* position, framework::CVect3* angles);
  // The heading into the wind at the position: pi - the wind view's direction there, or pi - the
  // base wind's when only a broadcast answers, or pi when nobody does.
  float GetWindHeadingAt(const framework::CVect3* position);
  // Called every frame by the racing rules: begins the start sequence at the first call after a
  // reset and starts the race once the session's race time reaches the start delay.
  void CheckStart();
  // started := it; next place 1; placement counter 0; stopping unsets the sequence's time.
  void SetStarted(bool started);
  // True with a start delay below a minute; else during the last minute before the start (in
  // unsigned 32-bit time, so false while the sequence has not begun).
  bool IsInFinalMinute() const;

  bool IsValid() const { return m_valid != 0; }
  bool IsStarted() const { return m_started != 0; }
  std::int32_t GetLaps() const { return m_laps; }
  void SetLaps(std::int32_t laps) { m_laps = laps; }
  std::int32_t GetStartDelay() const { return m_startDelay; }
  void SetStartDelay(std::int32_t delay) { m_startDelay = delay; }
  bool HasNoCountdown() const { return m_noCountdown != 0; }
  void SetNoCountdown(bool none) { m_noCountdown = none ? 1 : 0; }
  std::int32_t GetStartSequenceTime() const { return m_startSequenceTime; }
  std::int32_t GetNextPlace() const { return m_nextPlace; }
  void SetNextPlace(std::int32_t place) { m_nextPlace = place; }
  std::int32_t GetPlacementCounter() const { return m_placementCounter; }
  CEltParcours* GetStartEnd(int index) const { return index == 0 ? m_startEnd0 : m_startEnd1; }
  CEltParcours* GetFinishEnd(int index) const { return index == 0 ? m_finishEnd0 : m_finishEnd1; }

  // --- Game object ---
  // Stores the active byte; on: another current course is deactivated and this one becomes
  // current; off: when current, there is no current course any more.
  void SetActive(bool active) override;
  // SetActive(true): the last course initialised is the current one. 0.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // EMSG_GROUP_JOIN of its own frame: registered and made current; EMSG_GROUP_LEAVE of its own
  // frame: deactivated when active, then unregistered. Then the game object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

 private:
  // Scans the list for the two ends of a line (start or finish by the flag).
  bool ScanLine(bool start, CEltParcours** end0, CEltParcours** end1) const;
  // The reference boat length of the racing rules, 20 when they give none positive and finite.
  static float ReferenceBoatLength();
  // The wind direction at (x, z): the wind view's, else the base wind's, else `fallback` when
  // nobody answers.
  static float WindDirectionAt(float x, float z, float fallback);
  // The two-boat and the fleet cases of GetStartPlacement, from the line's middle, direction d
  // and normal n.
  void PlaceAtLineEnd(const framework::CVect3& mid, const framework::CVect3& d, const framework::CVect3& n,
                      float boatLength, float behind, framework::CVect3* position, framework::CVect3* angles);
  void PlaceInFleet(const framework::CVect3& mid, const framework::CVect3& d, const framework::CVect3& n,
                    float lineLength, float boatLength, framework::CVect3* position, framework::CVect3* angles);

  static CObjectRegistry<CParcours>& Courses();

  std::vector<CEltParcours*> m_elements;
  std::uint8_t m_valid = 0;
  std::int32_t m_laps = 0;
  std::uint8_t m_started = 0;
  std::int32_t m_startDelay = kDefaultStartDelay;
  std::int32_t m_startSequenceTime = kUnset;
  std::int32_t m_nextPlace = 1;
  std::int32_t m_placementCounter = 0;
  CEltParcours* m_startEnd0 = nullptr;
  CEltParcours* m_startEnd1 = nullptr;
  CEltParcours* m_finishEnd0 = nullptr;
  CEltParcours* m_finishEnd1 = nullptr;
  std::uint8_t m_noCountdown = 1;
};
