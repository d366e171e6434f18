// CISAFParcours: the course rule: each racing boat's start (behind the line before the signal,
// across it after, back behind when over early), its rounding of the marks lap after lap, and its
// finish.
#pragma once

#include "framework/math/CVect3.h"
#include "race/rules/CISAFRule.h"

class CISAFDataCache;
class CParcours;

// The lines come from the course's two start-line ends s0, s1 and finish-line ends f0, f1: a bow
// point lies between the ends when it projects onto the segment; the start line's course side is
// where (s1 - s0) x (bow - s0) has y >= 0, the pre-start side the other; the finish line's far
// side likewise from f0, f1, the approach side the other. A mark is rounded when the boat passes
// from one side of the mark's bisector to the other the way its rounding side asks (the course's
// sectors).
class CISAFParcours : public CISAFRule {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Active; the course validated (false when it stays invalid), then its start stopped.
  bool Reset() override;
  // Capsized boats out of the race (their reason kept); a righted boat out by a capsize or a
  // wreck back in. Boats excluded by penalties or collisions stay out. False without a course.
  bool Activate() override;
  bool Evaluate() override;

 private:
  struct Line {
    bool exists = false;
    framework::CVect3 end0;
    framework::CVect3 end1;
  };
  static Line StartLine(const CParcours& course);
  static Line FinishLine(const CParcours& course);
  // The bow projects between the line's ends.
  static bool IsBetween(const Line& line, const framework::CVect3& point);
  // y of (end1 - end0) x (point - end0): >= 0 on the course (far) side.
  static float SideOf(const Line& line, const framework::CVect3& point);

  void JudgeStart(CISAFDataCache& a, const Line& line, const CParcours& course);
  void JudgeFinish(CISAFDataCache& a, const Line& line);
  void FollowMarks(CISAFDataCache& a, const CParcours& course);
  // The next mark after the one rounded, the laps, or the finish leg.
  void AdvanceMark(CISAFDataCache& a, const CParcours& course);
};
