// BoatComposites: the boat classes' composites, built from the game's own boat, sail, crew,
// primitive and camera objects and saved by the scene writer.
#include "tools/basegen/BoatComposites.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/NodRef.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/boat/CVoile.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CDecors.h"
#include "tools/basegen/AttachObject.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/BoatContent.h"
#include "tools/basegen/CompositeFrames.h"

namespace basegen {
namespace {

using framework::CVect3;

constexpr float kPi = std::numbers::pi_v<float>;
// The data-file kind of a Corvane model.
constexpr int kCorvaneModelKind = 2;

// The four composites of a class: the suffix of their names, whether they carry the cameras,
// whether a computer pilot steers their boat and whether it races (collides and is followed by the
// racing rules; the ghost is only moved by its replay).
struct BoatComposite {
  std::string_view suffix;
  bool cameras;
  bool pilot = false;
  bool races = true;
};
constexpr std::array<BoatComposite, 4> kComposites{
    {{"Player", true}, {"", false}, {"IA", false, true}, {"Ghost", false, false, false}}};

// The player's cameras, in the boat's axes and in boat lengths (+z forward, +y up): where each
// sits and the point it looks at. The chase camera, the race's first view, stands far enough
// astern to show the whole boat under its sails.
struct BoatCamera {
  CVect3 position;
  CVect3 target;
};
constexpr std::array<BoatCamera, kBoatCameras> kCameras{{
    {{0.0f, 0.35f, -1.8f}, {0.0f, 0.15f, 0.6f}},     // chase
    {{0.0f, 1.67f, -2.5f}, {0.0f, 0.0f, 0.0f}},      // high
    {{0.83f, 0.17f, 0.0f}, {0.0f, 0.08f, 0.0f}},     // side
    {{0.0f, 0.125f, 0.5f}, {0.0f, 0.125f, 1.67f}},   // bow, looking ahead
    {{0.0f, 0.83f, -0.08f}, {0.0f, 0.0f, 0.42f}},    // masthead
}};
constexpr float kCameraNear = 0.5f;
constexpr float kCameraFar = 20000.0f;
constexpr float kCameraFov = 0.9f;
// A boat touched harder than this (m/s) by a boat is wrecked.
constexpr float kBoatWreckSpeed = 10.0f;
// The stern point of a wake lies this much further aft than its offset says (metres).
constexpr float kSternPointAft = 2.0f;

// One posture of a member: its place across the hull (+x to one side, the boat's axes), on the
// hull's top, its facing and the graphics shown.
struct Posture {
  float side;  // share of the hull's radius where the member is, + on the far side
  float yaw;
  std::string_view model;
};

// Postures 0-9 as the boat asks for them (slot 10 unused): before the start, racing upwind and
// downwind, and handling the spinnaker, each far and near. Those on the side deck face out.
constexpr std::array<Posture, 10> kPostures{{
    {0.6f, kPi / 2, "equipier_assis"},
    {-0.6f, -kPi / 2, "equipier_assis"},
    {0.85f, kPi / 2, "equipier_rappel"},
    {-0.85f, -kPi / 2, "equipier_rappel"},
    {0.45f, kPi / 2, "equipier_assis"},
    {-0.45f, -kPi / 2, "equipier_assis"},
    {0.25f, 0.0f, "equipier_debout"},
    {-0.25f, 0.0f, "equipier_debout"},
    {0.25f, kPi, "equipier_debout"},
    {-0.25f, kPi, "equipier_debout"},
}};

// The member's place in the boat's axes (metres, +z forward): `side` of the hull's radius across
// at `forward`, on the hull's round top.
CVect3 OnTheHull(const BoatClass& c, float side, float forward) {
  const float radius = kHullHalfBeam * c.length * HullRadius(0.5f - forward / c.length);
  return CVect3(side * radius, radius * std::sqrt(1.0f - side * side), forward);
}

// The graphics objects of one composite: a game object does not hold its graphics (the 3-D
// engine does), so they are kept until the composite's objects are gone.
using Graphics = std::vector<NodRef<CCorvaneGFX>>;

// Adds the graphics object of a model of the open base to the object, built from the model's
// files. False with the reason.
bool AddModelGraphic(CObjQRN& object, const std::string& model, Graphics& held, std::string* error) {
  std::string path;
  NodRef<CCorvaneGFX> graphic = NodRef<CCorvaneGFX>::Adopt(new CCorvaneGFX());
  if (!CObjGFX::FindDataFilePath(model, kCorvaneModelKind, path) || graphic->CreateFromName(path.c_str()) != 0) {
    *error = "cannot build the graphics of the model " + model;
    return false;
  }
  object.AddGraphic(graphic.Get());
  held.push_back(std::move(graphic));
  return true;
}

// Names the object and makes it the frame's attached object, which takes a reference of its own.
// Unlike Init this keeps the object as built (a boat's Init would make new sails and polars).
void Hang(CObjQRN& object, const std::string& name, CRepere& frame) {
  object.SetName(name);
  object.AddRef();
  object.AttachToFrame(&frame);
}

// The frame's box in its own axes.
void AddBox(CRepere& frame, const char* name, const CVect3& max, const CVect3& min) {
  Attach(new CPrimitiveBox(), name, &frame)->SetBox(max, min);
}

// The crew frame with one child frame per member. The members are placed before the crew, so
// they keep no copies of its graphics in their files (they copy them when a scene is read).
bool AddCrew(CRepere& boatFrame, const BoatClass& c, Graphics& held, std::string* error) {
  CRepere* crewFrame = AddFrame(boatFrame, kCrewFrame, CVect3());
  if (crewFrame == nullptr) return false;
  const std::string prefix(c.name);
  for (int i = 0; i < c.crewCount; ++i) {
    const std::string number = std::to_string(i + 1);
    CRepere* memberFrame = AddFrame(*crewFrame, (kMemberFramePrefix + number).c_str(), CVect3());
    if (memberFrame == nullptr) return false;
    NodRef<CEquipier> member = NodRef<CEquipier>::Adopt(new CEquipier());
    const float along = -0.1f * c.length - 0.06f * c.length * static_cast<float>(i);
    for (std::size_t slot = 0; slot < kPostures.size(); ++slot) {
      const Posture& p = kPostures[slot];
      const float forward = slot >= 6 ? 0.2f * c.length : along;
      member->SetSlotPosition(static_cast<int>(slot), OnTheHull(c, p.side, forward));
      member->SetSlotAngles(static_cast<int>(slot), CVect3(0.0f, p.yaw, 0.0f));
      member->ShowSlotGraphic(static_cast<int>(slot), std::string(p.model));
    }
    Hang(*member, prefix + "_equipier_" + number, *memberFrame);
  }
  NodRef<CEquipe> crew = NodRef<CEquipe>::Adopt(new CEquipe());
  crew->SetModelName(std::string(kWalkingModel));
  for (const std::string_view model : CrewModelNames()) {
    if (!AddModelGraphic(*crew, std::string(model), held, error)) return false;
  }
  Texture(*crew, kCrewTexture);
  Hang(*crew, prefix + "_equipage", *crewFrame);
  return true;
}

// The three sails on their frames, where each turns: the mainsail and the spinnaker at the mast,
// the genoa at its forestay; the mainsail's box on a frame below its own.
bool AddSails(CRepere& boatFrame, const BoatClass& c, Graphics& held, std::string* error) {
  struct Sail {
    const char* frame;
    const char* suffix;
    int type;
    float forward;  // share of the length forward of the boat's middle
  };
  const std::string prefix(c.name);
  const std::string cloth = prefix + kSailTextureSuffix;
  const CVect3 mast(0.0f, 0.0f, kMastPlace * c.length);
  for (const Sail& s : {Sail{kMainsailFrame, "_GV", CVoile::kMainsail, kMastPlace},
                        Sail{kGenoaFrame, "_genois", CVoile::kGenoa, kForestayPlace},
                        Sail{kSpinnakerFrame, "_spi", CVoile::kSpinnaker, kMastPlace}}) {
    CRepere* frame = AddFrame(boatFrame, s.frame, CVect3(0.0f, 0.0f, s.forward * c.length));
    if (frame == nullptr) return false;
    NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
    sail->SetType(s.type);
    if (Give(*sail, new CBhvVoile()) == nullptr) {
      *error = "the sail " + prefix + s.suffix + " refused its cloth animation";
      return false;
    }
    if (!AddModelGraphic(*sail, prefix + s.suffix, held, error)) return false;
    Texture(*sail, cloth.c_str());
    Hang(*sail, prefix + s.suffix, *frame);
    if (s.type != CVoile::kMainsail) continue;
    CRepere* boxFrame = AddFrame(*frame, kMainsailBoxFrame, mast);
    if (boxFrame == nullptr) return false;
    AddBox(*boxFrame, kMainsailBoxFrame, CVect3(0.05f, 1.3f * c.length, 0.05f),
           CVect3(-0.05f, 0.1f * c.length, -0.35f * c.length));
  }
  return true;
}

// A racing boat collides as a boat and the racing rules follow it. False when it refuses either.
bool GiveRacingBehaviours(CBateau& boat) {
  CBhvCollision* collision = Give(boat, new CBhvCollision());
  if (collision == nullptr || Give(boat, new CBhvISAFRule()) == nullptr) return false;
  collision->SetKind(CBhvCollision::kBoat);
  collision->SetWreckSpeed(kBoatWreckSpeed);
  return true;
}

// The boat's behaviours, in this order: the ship movement runs first; the boat floats where it
// moved to (always, over the hull's length); a racing boat's collision and rules feed; its wake
// starts at the transom (the stern point lies kSternPointAft behind the offset, forward is +z).
// False with the reason.
bool GiveBoatBehaviours(CBateau& boat, const BoatClass& c, bool races, std::string* error) {
  CBhvAssiette* floating = nullptr;
  CBhvTraine* wake = nullptr;
  if (Give(boat, new CBhvShipMovement()) == nullptr || (floating = Give(boat, new CBhvAssiette())) == nullptr ||
      (races && !GiveRacingBehaviours(boat)) || (wake = Give(boat, new CBhvTraine())) == nullptr) {
    *error = "the boat " + std::string(c.name) + " refused one of its behaviours";
    return false;
  }
  floating->always = 1;
  floating->SetLength(c.length);
  wake->sternOffset = -0.5f * c.length - kSternPointAft;
  return true;
}

// The bow foam on its frame at the stem, drawn by its model and grown by passing crests.
bool AddFoam(CRepere& boatFrame, const BoatClass& c, std::string* error) {
  CRepere* frame = AddFrame(boatFrame, kFoamFrame, CVect3(0.0f, 0.0f, 0.5f * c.length));
  if (frame == nullptr) return false;
  auto* foam = Attach(new CDecors(), kFoamModel, frame);
  if (foam->GetGraphicCount() == 0 || Give(*foam, new CBhvEcume()) == nullptr) {
    *error = "the foam of " + std::string(c.name) + " has no model or refused its behaviour";
    return false;
  }
  Texture(*foam, kFoamModel);
  return true;
}

// The boat's frame "<c>" at the origin with its children, the boat hung after them so that it
// takes the crew of its child frame; the frame, or null.
CRepere* AddBoat(CRepere& root, const BoatClass& c, bool races, Graphics& held, std::string* error) {
  const std::string name(c.name);
  CRepere* frame = AddFrame(root, name.c_str(), CVect3());
  if (frame == nullptr || !AddCrew(*frame, c, held, error) || !AddSails(*frame, c, held, error)) return nullptr;
  CRepere* hullFrame = AddFrame(*frame, kHullBoxFrame, CVect3());
  if (hullFrame == nullptr) return nullptr;
  const float halfBeam = kHullHalfBeam * c.length;
  AddBox(*hullFrame, kHullBoxFrame, CVect3(halfBeam, 0.1f * c.length, 0.5f * c.length),
         CVect3(-halfBeam, -0.25f * c.length, -0.5f * c.length));
  if (!AddFoam(*frame, c, error)) return nullptr;
  NodRef<CBateau> boat = MakeBoat(c);
  if (!GiveBoatBehaviours(*boat, c, races, error)) return nullptr;
  if (!AddModelGraphic(*boat, name + "_coque", held, error)) return nullptr;
  // The livery goes on the hull alone; keel and mast keep their own colours.
  Texture(*boat, (name + kHullTextureSuffix + "00").c_str(), name + "_coque");
  Hang(*boat, name, *frame);
  return frame;
}

using Cameras = std::array<NodRef<CGMCamera>, kBoatCameras>;

// The player's cameras, made before any other object of the composite and numbered at once, so
// that theirs are the lowest ids of the tree, "Camera 1" first: the race starts on the camera of
// the lowest id.
Cameras MakeCameras() {
  Cameras cameras;
  for (NodRef<CGMCamera>& camera : cameras) {
    camera = NodRef<CGMCamera>::Adopt(new CGMCamera());
    camera->SetId(CObjGDB::NewId());
  }
  return cameras;
}

// Each camera on its top-level frame, placed and aimed as its link on the boat's frame places
// and aims it when the boat (of that length) is at the origin. False with the reason.
bool AddCameras(CRepere& root, CRepere& boatFrame, float length, const Cameras& cameras, std::string* error) {
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const BoatCamera placed{kCameras[i].position * length, kCameras[i].target * length};
    const std::string name = kCameraFramePrefix + std::to_string(i + 1);
    CRepere* frame = AddFrame(root, name.c_str(), placed.position);
    if (frame == nullptr) return false;
    Aim(*frame, placed.target - placed.position);
    CGMCamera* camera = Attach(cameras[i].Get(), name.c_str(), frame);
    camera->SetNear(kCameraNear);
    camera->SetFar(kCameraFar);
    camera->SetFov(kCameraFov);
    CBhvCameraLinked* link = Give(boatFrame, new CBhvCameraLinked());
    if (link == nullptr) {
      *error = "the frame of " + boatFrame.GetName() + " refused the link of " + name;
      return false;
    }
    link->SetLinkedObject(camera);
    link->cameraOffset = placed.position;
    link->targetOffset = placed.target;
    link->SaveCameraOffset();
    link->SaveTargetOffset();
  }
  return true;
}

// The computer pilot's behaviour on the boat of the frame "<c>", with the level's tuning.
bool AddPilot(CRepere& root, const BoatClass& c, const PilotTuning& tuning, std::string* error) {
  CRepere* frame = root.GetFirstChildFrame();
  CObjQRN* boat = frame != nullptr ? frame->GetAttachedObject() : nullptr;
  CBhvIA* pilot = boat != nullptr ? Give(*boat, new CBhvIA()) : nullptr;
  if (pilot == nullptr) {
    *error = "the boat " + std::string(c.name) + " refused its computer pilot";
    return false;
  }
  pilot->SetParam1(tuning.angleMargin);
  pilot->SetParam4(tuning.startTiming);
  pilot->SetParam2(tuning.spinnakerMargin);
  return true;
}

// The composite's frames and objects; false with the reason.
bool FillBoatComposite(CRepere& root, const BoatClass& c, const BoatComposite& composite, const PilotTuning& tuning,
                       Graphics& held, std::string* error) {
  Cameras cameras;
  if (composite.cameras) cameras = MakeCameras();
  CRepere* boatFrame = AddBoat(root, c, composite.races, held, error);
  if (boatFrame == nullptr || (composite.pilot && !AddPilot(root, c, tuning, error))) return false;
  return !composite.cameras || AddCameras(root, *boatFrame, c.length, cameras, error);
}

}  // namespace

const PilotTuning* FindPilotTuning(std::string_view level) {
  for (const PilotTuning& tuning : kPilotTunings) {
    if (tuning.level == level) return &tuning;
  }
  return nullptr;
}

bool WriteBoatComposites(std::string_view level, std::string* error) {
  const PilotTuning* tuning = FindPilotTuning(level);
  if (tuning == nullptr) {
    *error = "no computer pilot tuning for the level " + std::string(level);
    return false;
  }
  for (const BoatClass& c : BoatClasses()) {
    for (const BoatComposite& composite : kComposites) {
      Graphics held;
      const std::string name = std::string(c.name) + std::string(composite.suffix);
      const bool saved = SaveComposite(
          name.c_str(), [&](CRepere& root) { return FillBoatComposite(root, c, composite, *tuning, held, error); },
          error);
      if (!saved) return false;
    }
  }
  return true;
}

}  // namespace basegen
