// CourseContent: the race site's two rules composites, "fleet" and "matchrace": one course each
// with its start and finish line and two marks, and the marks' buoys beside the course.
#pragma once

#include "framework/math/CVect3.h"

class CRepere;

namespace basegen {

inline constexpr char kFleetComposite[] = "fleet";
inline constexpr char kMatchRaceComposite[] = "matchrace";
inline constexpr char kCourseFrame[] = "Parcours";
// The buoys' models: the pin end of the line, the committee boat at its other end, the marks.
inline constexpr char kPinModel[] = "bouee_jaune";
inline constexpr char kCommitteeModel[] = "comite";
inline constexpr char kMarkModel[] = "bouee_rouge";

// The places of one course (world metres; upwind along +z): the two line ends (start index 0 and
// 1), mark 1 upwind and mark 2 downwind. End 0 lies at +x and end 1 at -x, so that the line's
// normal (the course's start placement sets the boats back along it) points downwind, away from
// mark 1: the boats start behind the line. The final lap skips the last mark, mark 2, so the finish
// is crossed downwind from mark 1, and the ends' finish indices are the other way round.
struct CourseLayout {
  framework::CVect3 end0;
  framework::CVect3 end1;
  framework::CVect3 mark1;
  framework::CVect3 mark2;
};
// The fleet line is 300 m long: more than 8 lengths of the largest class, so that eight boats
// spread along it.
inline constexpr CourseLayout kFleetCourse{
    {150.0f, 0.0f, 0.0f}, {-150.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 900.0f}, {0.0f, 0.0f, -200.0f}};
inline constexpr CourseLayout kMatchRaceCourse{
    {75.0f, 0.0f, 0.0f}, {-75.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 600.0f}, {0.0f, 0.0f, -150.0f}};

// Under root: the frame "Parcours" with the course, and below it "Depart 0" and "Depart 1" (each an
// end of both the start line, index 0 and 1, and the finish line, index 1 and 0), "Bouee 1" (mark 1, left to side 1,
// laps 0 so that the session's laps apply) and "Bouee 2" (mark 2, side 1); then the floating
// buoys "Comite" (kCommitteeModel) at end 0, "Pin" (kPinModel) at end 1, "Marque 1" and "Marque 2"
// (kMarkModel) at the marks, each colliding as a mark (kind 2) with a 3 m box on its first child
// frame (AddBuoy of CompositeScripts.h). The course's own laps (0: the race's apply). False when a
// frame cannot be made.
bool FillCourse(CRepere& root, const CourseLayout& layout, int laps = 0);

}  // namespace basegen
