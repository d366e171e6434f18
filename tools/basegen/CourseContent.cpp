// CourseContent: the course of a rules composite, its elements and the buoys of its marks.
#include "tools/basegen/CourseContent.h"

#include <string>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CRepere.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "simulation/sea/CDecors.h"
#include "tools/basegen/AttachObject.h"
#include "tools/basegen/CompositeFrames.h"

namespace basegen {
namespace {

using framework::CVect3;

// Marks are left on this side; the element numbered 1 carries no laps of its own.
constexpr int kRoundingSide = 1;
// A buoy's box: 3 m on a side, its foot at the water.
constexpr CVect3 kBuoyMax{1.5f, 3.0f, 1.5f};
constexpr CVect3 kBuoyMin{-1.5f, 0.0f, -1.5f};
// A boat touching a mark harder than this (m/s) is wrecked.
constexpr float kMarkWreckSpeed = 10.0f;
constexpr char kBoxSuffix[] = " boite";

// A course element on a new child frame of the course's frame.
bool AddElement(CRepere& courseFrame, const char* name, const CVect3& at, void (*configure)(CEltParcours&)) {
  CRepere* frame = AddFrame(courseFrame, name, at);
  if (frame == nullptr) return false;
  configure(*Attach(new CEltParcours(), name, frame));
  return true;
}

// A buoy at the place, colliding as a mark, its box on its first child frame.
// SEAM(sea): CBouee with CBhvAssiette and the models "comite", "bouee_jaune", "bouee_rouge": until
// the floating buoys exist the marks are undrawn scenery that collides.
bool AddBuoy(CRepere& root, const char* name, const CVect3& at) {
  CRepere* frame = AddFrame(root, name, at);
  if (frame == nullptr) return false;
  const std::string boxName = std::string(name) + kBoxSuffix;
  CRepere* boxFrame = AddFrame(*frame, boxName.c_str(), at);
  if (boxFrame == nullptr) return false;
  Attach(new CPrimitiveBox(), boxName.c_str(), boxFrame)->SetBox(kBuoyMax, kBuoyMin);
  CDecors* buoy = Attach(new CDecors(), name, frame);
  CBhvCollision* collision = Give(*buoy, new CBhvCollision());
  if (collision == nullptr) return false;
  collision->SetKind(CBhvCollision::kMark);
  collision->SetWreckSpeed(kMarkWreckSpeed);
  return true;
}

}  // namespace

bool FillCourse(CRepere& root, const CourseLayout& layout) {
  CRepere* courseFrame = AddFrame(root, kCourseFrame, CVect3());
  if (courseFrame == nullptr) return false;
  Attach(new CParcours(), kCourseFrame, courseFrame);
  const bool elements =
      AddElement(*courseFrame, "Depart 0", layout.end0,
                 [](CEltParcours& e) {
                   e.SetStartEnd(true, CEltParcours::kFirstEnd);
                   e.SetFinishEnd(true, CEltParcours::kFirstEnd);
                 }) &&
      AddElement(*courseFrame, "Depart 1", layout.end1,
                 [](CEltParcours& e) {
                   e.SetStartEnd(true, CEltParcours::kSecondEnd);
                   e.SetFinishEnd(true, CEltParcours::kSecondEnd);
                 }) &&
      AddElement(*courseFrame, "Bouee 1", layout.mark1, [](CEltParcours& e) { e.SetMark(true, 1, kRoundingSide); }) &&
      AddElement(*courseFrame, "Bouee 2", layout.mark2, [](CEltParcours& e) { e.SetMark(true, 2, kRoundingSide); });
  return elements && AddBuoy(root, "Pin", layout.end0) && AddBuoy(root, "Comite", layout.end1) &&
         AddBuoy(root, "Marque 1", layout.mark1) && AddBuoy(root, "Marque 2", layout.mark2);
}

}  // namespace basegen
