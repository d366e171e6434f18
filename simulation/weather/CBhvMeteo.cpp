// CBhvMeteo: the weather view's per-frame step and its restart snapshot.
#include "simulation/weather/CBhvMeteo.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "simulation/weather/CMeteoView.h"

// Ties the weather view into the behaviour cycle: each process call turns the host into a view and
// advances it by one step, while saving and restoring pass to the view's own position snapshot.
// These three calls return false when the host is missing or is no weather view.
DEFINE_CLASS_RECORD(CBhvMeteo, CBhv)

namespace {

constexpr char kBehaviourName[] = "BhvMeteo";

// The class test comes before the downcast, so any other host gives null instead of a wrongly
// typed pointer.
CMeteoView* HostView(CObjBhv* host) {
  return host != nullptr && host->IsKindOf(CMeteoView::ClassRecord()->classId) != 0 ? static_cast<CMeteoView*>(host)
                                                                                    : nullptr;
}

}  // namespace

CBhvMeteo::CBhvMeteo() {
  SetName(kBehaviourName);
  AcceptHostClass(CMeteoView::ClassRecord()->classId);
  // Older files give the view its alias id.
  AcceptHostClass(framework::AliasOfClassId(CMeteoView::ClassRecord()->classId));
}

int CBhvMeteo::Process() {
  CMeteoView* view = HostView(GetHost());
  if (view == nullptr) return false;
  view->Step();
  return true;
}

bool CBhvMeteo::Start() {
  CBhv::Start();
  return GetHost() != nullptr;
}

int CBhvMeteo::SaveState() {
  CMeteoView* view = HostView(GetHost());
  if (view == nullptr) return false;
  view->SaveMovingPositions();
  return true;
}

int CBhvMeteo::RestoreState() {
  CMeteoView* view = HostView(GetHost());
  if (view == nullptr) return false;
  view->RestoreMovingPositions();
  return true;
}
