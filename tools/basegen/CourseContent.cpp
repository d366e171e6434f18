// CourseContent: the course of a rules composite, its elements and the buoys of its marks.
#include "tools/basegen/CourseContent.h"

#include "engine3d/scene/CRepere.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "tools/basegen/AttachObject.h"
#include "tools/basegen/CompositeFrames.h"
#include "tools/basegen/CompositeScripts.h"

namespace basegen {
namespace {

using framework::CVect3;

// Marks are left on this side; the element numbered 1 carries no laps of its own.
constexpr int kRoundingSide = 1;

// A course element on a new child frame of the course's frame.
bool AddElement(CRepere& courseFrame, const char* name, const CVect3& at, void (*configure)(CEltParcours&)) {
  CRepere* frame = AddFrame(courseFrame, name, at);
  if (frame == nullptr) return false;
  configure(*Attach(new CEltParcours(), name, frame));
  return true;
}

}  // namespace

bool FillCourse(CRepere& root, const CourseLayout& layout, int laps) {
  CRepere* courseFrame = AddFrame(root, kCourseFrame, CVect3());
  if (courseFrame == nullptr) return false;
  Attach(new CParcours(), kCourseFrame, courseFrame)->SetLaps(laps);
  // The line's ends are numbered the other way round for the finish: the start is crossed from
  // behind the line towards mark 1, the finish from mark 1 (the final lap skips the last mark).
  const bool elements =
      AddElement(*courseFrame, "Depart 0", layout.end0,
                 [](CEltParcours& e) {
                   e.SetStartEnd(true, CEltParcours::kFirstEnd);
                   e.SetFinishEnd(true, CEltParcours::kSecondEnd);
                 }) &&
      AddElement(*courseFrame, "Depart 1", layout.end1,
                 [](CEltParcours& e) {
                   e.SetStartEnd(true, CEltParcours::kSecondEnd);
                   e.SetFinishEnd(true, CEltParcours::kFirstEnd);
                 }) &&
      AddElement(*courseFrame, "Bouee 1", layout.mark1, [](CEltParcours& e) { e.SetMark(true, 1, kRoundingSide); }) &&
      AddElement(*courseFrame, "Bouee 2", layout.mark2, [](CEltParcours& e) { e.SetMark(true, 2, kRoundingSide); });
  return elements && AddBuoy(root, "Comite", kCommitteeModel, layout.end0, CBhvCollision::kMark) &&
         AddBuoy(root, "Pin", kPinModel, layout.end1, CBhvCollision::kMark) &&
         AddBuoy(root, "Marque 1", kMarkModel, layout.mark1, CBhvCollision::kMark) &&
         AddBuoy(root, "Marque 2", kMarkModel, layout.mark2, CBhvCollision::kMark);
}

}  // namespace basegen
