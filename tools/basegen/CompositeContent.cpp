// CompositeContent: the composites built from the game's own scene objects, made through the game
// engine's object factory and saved by the scene's writer.
#include "tools/basegen/CompositeContent.h"

#include <array>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/primitives/CBhvBoundingBox.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CGMAmbientLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMDirectionalLight.h"
#include "engine3d/scene/CGMOmniLight.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CDecors.h"
#include "simulation/sea/CMer.h"
#include "sound/CGenericSound.h"
#include "tools/basegen/ArchiveSession.h"
#include "tools/basegen/AttachObject.h"
#include "tools/basegen/CompositeFrames.h"
#include "tools/basegen/CompositeScripts.h"
#include "tools/basegen/CourseContent.h"
#include "tools/basegen/GeneratorFactory.h"
#include "tools/basegen/SceneContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/SoundContent.h"
#include "tools/basegen/WeatherContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

// World frame: metres, origin at the middle of the start line, +y up, upwind along +z.
struct Placed {
  const char* frame;
  const char* model;
  CVect3 position;
};
constexpr std::size_t kSun = 0;
constexpr std::size_t kRock = 3;
constexpr Placed kScenery[] = {
    {"soleil", "soleil", {-4000.0f, 5100.0f, 12000.0f}},
    {"Ciel", "ciel", {0.0f, -kSkyDepth, 0.0f}},
    {"Ile", "ile", kIslandPosition},
    {"Rocher", "rocher", kRockPosition},
};
constexpr char kSunLight[] = "Lumiere soleil";
constexpr char kAmbientLight[] = "Lumiere ambiante";
constexpr float kSunColour[] = {1.0f, 0.95f, 0.85f, 1.0f};
// The blue sky's light on everything, sunward or not.
constexpr float kAmbientColour[] = {0.45f, 0.48f, 0.55f, 1.0f};
// The rock's trigger zone (relative to the rock) and the sound it sets off, a copy of the default
// base's collision sound in the site's base.
constexpr char kZoneName[] = "Zone rocher";
constexpr CVect3 kZoneMax{40.0f, 20.0f, 40.0f};
constexpr CVect3 kZoneMin{-40.0f, -5.0f, -40.0f};
constexpr char kWarningSound[] = "Alerte";
constexpr char kWarningSource[] = "Collision";
// The fly-by camera: behind and above the start line, looking at it as its path's keys do.
constexpr char kFlybyCamera[] = "flyby";
constexpr CVect3 kFlybyPosition{0.0f, 40.0f, -250.0f};
constexpr float kFlybyFov = 0.9f;
constexpr char kSoundsFrame[] = "Sons";
// The sea at the origin on the ring-grid model, its texture repeating every 1250 m (the placement
// spans the grid's 50 km), and a floating buoy an obstacle to the boats: beyond the pin end of the
// lines and behind them, off the legs of both courses. The sea's colours (0 to 1) multiply its
// texture's.
constexpr char kSeaFrame[] = "Mer";
constexpr char kSeaModel[] = "mer";
constexpr std::array<float, 4> kSeaTexturePlacement{0.0f, 0.0f, 40.0f, 40.0f};
constexpr CVect3 kCrestColour{0.92f, 0.96f, 1.0f};
constexpr CVect3 kTroughColour{0.6f, 0.7f, 0.78f};
constexpr CVect3 kGlintColour{1.0f, 0.98f, 0.88f};
constexpr float kTextureWobble = 0.03f;
// The crest colour's share runs from 0 to 1 across this band of height fractions, narrow enough
// that the swell shows from the fly-by's height (the higher the eye, the less the height counts).
constexpr float kBlendLow = 0.4f;
constexpr float kBlendHigh = 0.6f;
constexpr Placed kFloatingBuoy{"Bouee", kMarkModel, {-330.0f, 0.0f, -60.0f}};

// Under the rock (at its world position): the zone, its corners relative to the rock, and beside
// it the sound the zone's behaviour plays when a boat enters.
bool AddRockTrigger(CRepere& rock, const CVect3& at) {
  CRepere* zoneFrame = AddFrame(rock, kZoneName, at);
  CRepere* soundFrame = AddFrame(rock, kWarningSound, at);
  if (zoneFrame == nullptr || soundFrame == nullptr) return false;
  auto* sound = Attach(new CGenericSound(), kWarningSound, soundFrame);
  auto* zone = Attach(new CPrimitiveBox(), kZoneName, zoneFrame);
  zone->SetBox(kZoneMax, kZoneMin);
  const NodRef<CBhvBoundingBox> trigger = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
  trigger->SetBox(zone);
  trigger->SetMessageId(EMSG_SOUND_EVENT);
  trigger->SetWatchCategory(kBoatCategory);
  trigger->AddReceiver(sound);
  return zone->AddBehaviour(trigger.Get());
}

// The sea: its model's graphic, textured, and its surface behaviour with the default waves; its
// colours only lighten and darken the water's own blue-green (crests pale, troughs deeper), the
// sun's glint is a warm white and the texture barely wobbles; then the buoy floating on it.
bool AddSea(CRepere& root) {
  CRepere* frame = AddFrame(root, kSeaFrame, CVect3());
  if (frame == nullptr) return false;
  CMer* sea = Attach(new CMer(), kSeaModel, frame);
  auto* graphic = dynamic_cast<CObjGFX*>(sea->GetGraphic(0));
  CBoneGFX* part = graphic != nullptr ? graphic->GetFirstPart() : nullptr;
  if (sea->GetBehaviour() == nullptr || part == nullptr) return false;
  Texture(*sea, kSeaModel);
  part->SetMeshPlacement(kSeaTexturePlacement);
  CBhvMer& waves = *sea->GetBehaviour();
  waves.SetColours(kCrestColour, kTroughColour);
  waves.SetGlintColour(kGlintColour);
  waves.wobbleAmplitude = kTextureWobble;
  waves.blendLow = kBlendLow;
  waves.blendHigh = kBlendHigh;
  return AddBuoy(root, kFloatingBuoy.frame, kFloatingBuoy.model, kFloatingBuoy.position, CBhvCollision::kObstacle);
}

// The sun's sheet is seen from its front only, the side its local y axis points to: turned so
// that this axis points from the sun to the origin, the sheet faces the course and the cameras
// over it.
void FaceTheCourse(CRepere& sun, const CVect3& position) {
  CVect3 towards = CVect3() - position;
  towards.Normalize(1.0f);
  CVect3 across = CrossProduct(CVect3(1.0f, 0.0f, 0.0f), towards);
  across.Normalize(1.0f);
  sun.SetAxes(across, towards, framework::kWorldFrame, true);
}

bool FillSite(CRepere& root) {
  if (!AddSea(root)) return false;
  for (std::size_t i = 0; i < std::size(kScenery); ++i) {
    CRepere* frame = AddFrame(root, kScenery[i].frame, kScenery[i].position);
    if (frame == nullptr) return false;
    CDecors* decor = Attach(new CDecors(), kScenery[i].model, frame);
    Texture(*decor, kScenery[i].model);
    if (i == kSun) FaceTheCourse(*frame, kScenery[i].position);
    if (i == kRock &&
        (!AddRockCollision(*frame, *decor, kScenery[i].position) || !AddRockTrigger(*frame, kScenery[i].position))) {
      return false;
    }
  }
  CRepere* sunFrame = AddFrame(root, kSunLight, kScenery[kSun].position);
  CRepere* ambientFrame = AddFrame(root, kAmbientLight, CVect3());
  if (sunFrame == nullptr || ambientFrame == nullptr) return false;
  // A directional light lights the faces its direction points out of: it points from the course
  // towards the sun, so that the sea and the sunward sides of everything on it are lit.
  Aim(*sunFrame, kScenery[kSun].position);
  Attach(new CGMDirectionalLight(), kSunLight, sunFrame)
      ->SetColour(kSunColour[0], kSunColour[1], kSunColour[2], kSunColour[3]);
  Attach(new CGMAmbientLight(), kAmbientLight, ambientFrame)
      ->SetColour(kAmbientColour[0], kAmbientColour[1], kAmbientColour[2], kAmbientColour[3]);
  AddSiteWeather(root, CObjGDB::NewId());
  return AddStartSounds(root);
}

bool FillFlyby(CRepere& root) {
  CRepere* frame = AddFrame(root, kFlybyCamera, kFlybyPosition);
  if (frame == nullptr) return false;
  // Turned by its angles, as the path turns it, so that its axes and its angles agree.
  frame->SetAngles(kFlybyPitch, 0.0f, 0.0f, framework::kParentFrame, false);
  auto* camera = Attach(new CGMCamera(), kFlybyCamera, frame);
  camera->SetNear(kMenuCameraNear);
  camera->SetFar(kMenuCameraFar);
  camera->SetFov(kFlybyFov);
  return AddFlybyPath(root, *camera);
}

bool FillMenu(CRepere& root) {
  CRepere* cameraFrame = AddFrame(root, kMenuCameraName, CVect3(0.0f, 2.0f, -10.0f));
  CRepere* ambientFrame = AddFrame(root, kAmbientLightName, CVect3());
  CRepere* omniFrame = AddFrame(root, kOmniLightName, CVect3(0.0f, 20.0f, -20.0f));
  if (cameraFrame == nullptr || ambientFrame == nullptr || omniFrame == nullptr) return false;
  auto* camera = Attach(new CGMCamera(), kMenuCameraName, cameraFrame);
  camera->SetNear(kMenuCameraNear);
  camera->SetFar(kMenuCameraFar);
  camera->SetFov(kMenuCameraFov);
  Attach(new CGMAmbientLight(), kAmbientLightName, ambientFrame);
  Attach(new CGMOmniLight(), kOmniLightName, omniFrame);
  return true;
}

bool FillSounds(CRepere& root) {
  CRepere* sounds = AddFrame(root, kSoundsFrame, CVect3());
  if (sounds == nullptr) return false;
  for (const std::string_view name : SoundNames()) {
    const std::string title(name);
    CRepere* frame = AddFrame(*sounds, title.c_str(), CVect3());
    if (frame == nullptr) return false;
    Attach(new CGenericSound(), title.c_str(), frame);
  }
  return true;
}

// The race indicators' composites of the default base: the object of each, on its model, on a
// frame at the origin (the game moves it). The game finds them by name without case.
constexpr const char* kIndicators[][2] = {{"Next_Goal", "next_goal"},
                                          {"Fleche_Sens", "fleche_sens"},
                                          {"Fleche_Vent", "fleche_vent"},
                                          {"StartLine", "startline"}};

bool SaveIndicators(std::string* error) {
  for (const auto& [composite, model] : kIndicators) {
    const auto fill = [model](CRepere& root) {
      CRepere* frame = AddFrame(root, model, CVect3());
      if (frame == nullptr) return false;
      Attach(new CDecors(), model, frame);
      return true;
    };
    if (!SaveComposite(composite, fill, error)) return false;
  }
  return true;
}

// The time trial's composite: the site with a course of its own, one lap.
bool FillTimeTrial(CRepere& root) {
  constexpr int kTimeTrialLaps = 1;
  return FillSite(root) && FillCourse(root, kFleetCourse, kTimeTrialLaps);
}

// The site's own sounds, copies of the default base's: (site sound, default base's sound).
constexpr std::pair<const char*, const char*> kSiteSounds[] = {
    {kWarningSound, kWarningSource}, {kHornSound, "Victory"}, {kAmbienceSound, "Collision"}};

bool CopySiteSounds(const stdfs::path& game, std::string* error) {
  for (const auto& [sound, source] : kSiteSounds) {
    const stdfs::path from = game / "base" / "data" / "sound" / (std::string(source) + ".wav");
    const stdfs::path to = game / kSiteBase / "data" / "sound" / (std::string(sound) + ".wav");
    std::error_code ec;
    stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteCompositeContent(const stdfs::path& game, std::string* error) {
  if (!CopySiteSounds(game, error)) return false;
  return WithGameArchive(game, error, [error] {
    // The scene, its frames and their objects are made as the game makes them.
    const NodRef<CQRNEngine> engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    GeneratorFactory factory(*engine);
    framework::InstallObjectFactory(&factory);
    bool ok = SaveComposite(kMenuComposite, FillMenu, error) && SaveComposite(kSoundComposite, FillSounds, error) &&
              SaveIndicators(error);
    if (ok && TheArchiveMgr()->OpenBaseFolder(kSiteBase, false) != 0) {
      *error = std::string("cannot open the base ") + kSiteBase;
      ok = false;
    }
    ok = ok && SaveComposite(kSiteComposite, FillSite, error) && SaveComposite(kFlybyFrench, FillFlyby, error) &&
         SaveComposite(kFlybyEnglish, FillFlyby, error) &&
         SaveComposite(
             kFleetComposite, [](CRepere& root) { return FillCourse(root, kFleetCourse); }, error) &&
         SaveComposite(
             kMatchRaceComposite, [](CRepere& root) { return FillCourse(root, kMatchRaceCourse); }, error) &&
         SaveComposite(kTimeTrialFrench, FillTimeTrial, error) && SaveComposite(kTimeTrialEnglish, FillTimeTrial, error);
    framework::InstallObjectFactory(nullptr);
    return ok;
  });
}

}  // namespace basegen
