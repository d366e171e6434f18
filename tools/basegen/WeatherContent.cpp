// WeatherContent: the site's wind view, gust zone, drift box and current view.
#include "tools/basegen/WeatherContent.h"

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/math/CVect3.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/CMeteoView.h"
#include "tools/basegen/AttachObject.h"

namespace basegen {
namespace {

using framework::CVect3;

constexpr char kWindViewName[] = "Meteo";
constexpr float kWindViewSize = 4000.0f;
constexpr float kOscillationFrequency = 0.02f;
constexpr float kOscillationAmplitude = 0.087f;
// One persistent shift of the default size (8 to 29 degrees). Only the table's last shift turns
// the wind, so a table of one loses nothing.
constexpr std::uint32_t kShiftCount = 1;

constexpr char kGustName[] = "Risee";
constexpr char kGustPointName[] = "Souffle";
constexpr CVect3 kGustCorner{-200.0f, 0.0f, 300.0f};
constexpr float kGustSize = 400.0f;
constexpr float kGustSpeed = 4.0f;
constexpr float kGustDirection = 3.4f;
constexpr float kGustPeriod = 120.0f;
constexpr float kGustAge = 30.0f;
// The gust's points, relative to the zone's corner: 8 kn (4 kn over the zone's own wind), a
// 70 m core and a soft falloff, so the gust reaches about 150 m.
constexpr CVect3 kGustPoints[] = {{170.0f, 0.0f, 200.0f}, {230.0f, 0.0f, 200.0f}};
constexpr float kGustPointStrength = 8.0f;
constexpr float kGustPointCore = 4900.0f;
constexpr float kGustPointFalloff = 0.1f;

constexpr char kDriftBoxName[] = "Zone derive";
constexpr CVect3 kDriftBoxMax{1200.0f, 10.0f, 1200.0f};
constexpr CVect3 kDriftBoxMin{-1200.0f, -10.0f, -1200.0f};

constexpr char kCurrentViewName[] = "Courant";

// A new engine-side frame, named, below parent at the world position; the parent holds it.
CRepere* AddFrame(CRepere& parent, const char* name, const CVect3& position) {
  auto* frame = new CGMRepere();
  frame->AddRef();
  frame->Init(name, &parent);
  frame->Release();
  frame->SetPosition(position, framework::kWorldFrame, false);
  return frame;
}

CMeteoView* AddView(CRepere& root, const char* name, int kind, float speed, float direction) {
  CRepere* frame = AddFrame(root, name, CVect3());
  auto* view = new CMeteoView();
  view->SetKind(kind);
  Attach(view, name, frame);
  // Init names every view alike; the site's files keep their own names.
  view->SetName(name);
  view->SetSizeX(kWindViewSize);
  view->SetSizeZ(kWindViewSize);
  view->SetBaseSpeed(speed);
  view->SetBaseDirection(direction);
  return view;
}

CPrimitiveBox* AddDriftBox(CRepere& root, std::int32_t boxId) {
  auto* box = new CPrimitiveBox();
  // The zone finds its box by id among the game objects.
  box->SetId(boxId);
  Attach(box, kDriftBoxName, AddFrame(root, kDriftBoxName, CVect3()));
  box->SetBox(kDriftBoxMax, kDriftBoxMin);
  CObjQRN::Register(box);
  return box;
}

void AddGust(CMeteoView& view, const CPrimitiveBox& box) {
  CRepere* frame = AddFrame(*CRepere::FromLink(view.GetFrame()), kGustName, kGustCorner);
  auto* gust = Attach(new CMeteoElt(), kGustName, frame);
  gust->SetMode(CMeteoElt::kModeAdding);
  gust->SetSizeX(kGustSize);
  gust->SetSizeZ(kGustSize);
  gust->SetBaseSpeed(kGustSpeed);
  gust->SetBaseDirection(kGustDirection);
  gust->SetDrift(true, static_cast<std::uint32_t>(box.GetId()), kGustPeriod, kGustAge);
  for (const CVect3& at : kGustPoints) {
    auto* point = Attach(new CMeteoPoint(), kGustPointName, AddFrame(*frame, kGustPointName, kGustCorner + at));
    point->SetStrength(kGustPointStrength);
    point->SetDirection(kGustDirection);
    point->SetCoreSize(kGustPointCore);
    point->SetFalloff(kGustPointFalloff);
  }
}

}  // namespace

CMeteoView* AddSiteWeather(CRepere& root, std::int32_t boxId) {
  CMeteoView* wind = AddView(root, kWindViewName, CMeteoView::kKindWind, kSiteWindSpeed, kSiteWindDirection);
  wind->SetOscillation({true, kOscillationFrequency, kOscillationAmplitude});
  CMeteoView::ShiftSettings shifts;
  shifts.maxShifts = kShiftCount;
  shifts.minInterval = kFirstShiftAfter;
  shifts.maxInterval = kLastShiftAfter;
  wind->SetShiftSettings(shifts);
  AddGust(*wind, *AddDriftBox(root, boxId));
  AddView(root, kCurrentViewName, CMeteoView::kKindCurrent, kSiteCurrentSpeed, kSiteCurrentDirection);
  return wind;
}

}  // namespace basegen
