// CParcours: the current course and the registry, the element list, validation, the marks' order
// and their sectors.
#include "simulation/course/CParcours.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/course/CEltParcours.h"

// Keeps a borrowed list of course elements and answers geometric questions about it. AddElement
// and RemoveElement both end in Validate, which rescans the list and caches the two ends of the
// start and finish lines. The mark searches walk the list in joining order, and GetMarkSector
// builds on GetMarkBisector, which builds on those searches. Separately, frame messages and OnInit
// drive registration and SetActive, which keeps at most one course in g_current.
DEFINE_CLASS_RECORD(CParcours, CObjQRN)

using framework::CVect3;

namespace {

// Borrowed; SetActive moves it and the destructor clears it, so it does not outlive the course it
// points to.
CParcours* g_current = nullptr;

}  // namespace

CParcours::CParcours() { SetNoGraphics(true); }

// ForgetCourse only clears the element's pointer and does not call back into RemoveElement, so the
// list stays unchanged while the loop walks it.
CParcours::~CParcours() {
  if (g_current == this) g_current = nullptr;
  UnregisterCourse(this);
  for (CEltParcours* element : m_elements) element->ForgetCourse();
  m_elements.clear();
}

CObjectRegistry<CParcours>& CParcours::Courses() {
  // Allocated once and not deleted, so courses destroyed during program exit can still unregister.
  static CObjectRegistry<CParcours>* courses = new CObjectRegistry<CParcours>();
  return *courses;
}

CParcours* CParcours::GetCurrent() { return g_current; }

bool CParcours::RegisterCourse(CParcours* course) {
  if (course == nullptr) return false;
  // Unregistering first keeps a course from being listed twice when OnInit or a repeated join
  // message brings it here again.
  Courses().Unregister(course);
  return Courses().Register(course);
}

bool CParcours::UnregisterCourse(CParcours* course) { return Courses().Unregister(course); }

int CParcours::GetCourseCount() { return static_cast<int>(Courses().GetCount()); }

CParcours* CParcours::GetCourse(int index) { return Courses().GetByIndex(index); }

void CParcours::AddElement(CEltParcours* element) {
  if (element == nullptr || std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end()) return;
  m_elements.push_back(element);
  // The element is already in the list when it learns its course, and Validate runs last so that
  // it sees the finished link.
  element->SetCourse(this);
  Validate();
}

void CParcours::RemoveElement(CEltParcours* element) {
  if (element == nullptr) return;
  std::erase(m_elements, element);
  // An element that has meanwhile been given another course keeps that link.
  if (element->GetCourse() == this) element->ForgetCourse();
  // Rescanning also drops any cached line end that pointed to the removed element, which may be
  // about to be destroyed.
  Validate();
}

CEltParcours* CParcours::GetElement(int index) const {
  return index >= 0 && index < GetElementCount() ? m_elements[static_cast<std::size_t>(index)] : nullptr;
}

int CParcours::GetMarkCount() const {
  return static_cast<int>(
      std::count_if(m_elements.begin(), m_elements.end(), [](CEltParcours* e) { return e->IsMark(); }));
}

bool CParcours::Validate() {
  // Must be cleared before the two Find calls: while it is set they return the cached pointers
  // instead of scanning. The cached ends follow a flag or index changed on a listed element only
  // after another Validate.
  m_valid = 0;
  m_startEnd0 = m_startEnd1 = m_finishEnd0 = m_finishEnd1 = nullptr;
  const bool start = FindStartMarks(&m_startEnd0, &m_startEnd1);
  const bool finish = FindFinishMarks(&m_finishEnd0, &m_finishEnd1);
  m_valid = start && finish ? 1 : 0;
  return m_valid != 0;
}

bool CParcours::FindStartMarks(CEltParcours** end0, CEltParcours** end1) const {
  if (m_valid != 0) {
    *end0 = m_startEnd0;
    *end1 = m_startEnd1;
    return *end0 != nullptr && *end1 != nullptr;
  }
  return ScanLine(true, end0, end1);
}

bool CParcours::FindFinishMarks(CEltParcours** end0, CEltParcours** end1) const {
  if (m_valid != 0) {
    *end0 = m_finishEnd0;
    *end1 = m_finishEnd1;
    return *end0 != nullptr && *end1 != nullptr;
  }
  return ScanLine(false, end0, end1);
}

bool CParcours::ScanLine(bool start, CEltParcours** end0, CEltParcours** end1) const {
  *end0 = *end1 = nullptr;
  for (CEltParcours* element : m_elements) {
    if (!(start ? element->IsStartEnd() : element->IsFinishEnd())) continue;
    const std::int32_t index = start ? element->GetStartIndex() : element->GetFinishIndex();
    CEltParcours** end = index == CEltParcours::kFirstEnd ? end0 : index == CEltParcours::kSecondEnd ? end1 : nullptr;
    if (end == nullptr) continue;
    // Two elements claiming the same end make the line ambiguous. The ends found so far stay in
    // the outputs, so a false result does not mean both are null.
    if (*end != nullptr) return false;
    *end = element;
  }
  return *end0 != nullptr && *end1 != nullptr;
}

CEltParcours* CParcours::GetMark(int number) const {
  const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                  [number](CEltParcours* e) { return e->GetNumber() == number; });
  return found != m_elements.end() ? *found : nullptr;
}

// List order decides, not the nearest number: with marks listed 1, 3, 2, asking after 1 gives 3.
// Marks therefore need to join in ascending order for this to be the next one.
CEltParcours* CParcours::GetNextMark(int number) const {
  const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                  [number](CEltParcours* e) { return e->IsMark() && e->GetNumber() > number; });
  return found != m_elements.end() ? *found : nullptr;
}

CEltParcours* CParcours::GetPreviousMark(int number) const {
  const auto found = std::find_if(m_elements.rbegin(), m_elements.rend(),
                                  [number](CEltParcours* e) { return e->IsMark() && e->GetNumber() < number; });
  return found != m_elements.rend() ? *found : nullptr;
}

bool CParcours::GetMarkBisector(int number, bool fromStartLine, CVect3* bisector) const {
  // Number 0 means unnumbered, and GetMark(0) would match any such element, line ends included.
  CEltParcours* mark = number != 0 ? GetMark(number) : nullptr;
  if (mark == nullptr) return false;
  const CVect3 m = mark->GetPosition();
  CEltParcours* previous = fromStartLine ? m_startEnd0 : GetPreviousMark(number);
  // Before the first mark comes the last one, whatever its number.
  if (!fromStartLine && previous == nullptr) previous = GetPreviousMark(INT_MAX);
  CEltParcours* next = GetNextMark(number);
  // After the last mark the course wraps round: 0 finds the first listed mark with a positive
  // number.
  if (next == nullptr) next = GetNextMark(0);
  if (previous == nullptr || next == nullptr) return false;
  // Both vectors point from a neighbour to the mark, so their mean points away from the legs. With
  // the mark at (0,0,0), next at (10,0,0) and previous at (0,0,10), the mean is (-5,0,-5), about
  // (-0.71,0,-0.71) once normalised.
  const CVect3 a = m - next->GetPosition();
  CVect3 b = m - previous->GetPosition();
  *bisector = (a + b) * 0.5f;
  const float length = std::sqrt(bisector->LengthSquared());
  if (length != 0.0f) {
    *bisector = *bisector * (1.0f / length);
    return true;
  }
  // The mark halfway between its neighbours: the perpendicular of the incoming leg.
  const float incoming = std::sqrt(b.LengthSquared());
  // Both neighbours coincide with the mark, as when it is the only one, so no direction exists.
  if (incoming == 0.0f) return false;
  b = b * (1.0f / incoming);
  *bisector = CVect3(-b.z, 0.0f, b.x);
  return true;
}

bool CParcours::GetMarkSector(int number, const CVect3* position, int* sector, bool fromStartLine) const {
  CVect3 bisector;
  if (!GetMarkBisector(number, fromStartLine, &bisector)) return false;
  const CVect3 c = *position - GetMark(number)->GetPosition();
  // A negative dot product puts the point on the legs' side; otherwise the sign of the cross
  // product picks 0 or 1. With bisector (-0.71,0,-0.71), offset (5,0,5) gives sector 2, (-1,0,-5)
  // gives 0 and (-5,0,-1) gives 1.
  if (bisector.x * c.x + bisector.z * c.z < 0.0f) {
    *sector = kInnerSector;
  } else {
    *sector = bisector.z * c.x - bisector.x * c.z < 0.0f ? 0 : 1;
  }
  return true;
}

void CParcours::SetActive(bool active) {
  CObjQRN::SetActive(active);
  if (active) {
    // The nested call clears g_current through its own else branch, so this course must be stored
    // afterwards.
    if (g_current != nullptr && g_current != this) g_current->SetActive(false);
    g_current = this;
  } else if (g_current == this) {
    g_current = nullptr;
  }
}

int CParcours::OnInit(const char*, framework::FrameLink*) {
  SetActive(true);
  return 0;
}

int CParcours::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  CRepere* frame = CRepere::FromLink(GetFrame());
  // Both sides are compared as CNod pointers because a base subobject may have a different address
  // from the whole frame.
  const bool ownFrame = frame != nullptr && reinterpret_cast<CNod*>(a1) == static_cast<CNod*>(frame);
  if (id == EMSG_GROUP_JOIN && ownFrame) {
    RegisterCourse(this);
    SetActive(true);
  } else if (id == EMSG_GROUP_LEAVE && ownFrame) {
    // Deactivated before unregistering, so a course out of the scene does not remain current.
    if (IsActive()) SetActive(false);
    UnregisterCourse(this);
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}
