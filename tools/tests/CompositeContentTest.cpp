// The generated composites read back by the game's own scene reader, with the base that loads each
// open: the race site's scenery, lights, rock trigger, weather and its wind shift after every
// start, the fly-by camera, the menu camera and the sounds; and two runs of the generator write the
// same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/primitives/CBhvBoundingBox.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CAmbientLight.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CDirectionalLight.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/time/GameClock.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNPath.h"
#include "platform/random/Random.h"
#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/behaviours/CBhvStartSound.h"
#include "simulation/behaviours/CBhvTimer.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CMer.h"
#include "simulation/weather/CBhvMeteo.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoView.h"
#include "sound/C3DSound.h"
#include "sound/CGenericSound.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/GeneratorFactory.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/SoundContent.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/ChildFrame.h"
#include "tools/tests/GeneratedFolderCopy.h"

namespace {

namespace stdfs = std::filesystem;

// Every file below the folder with its bytes, by relative path.
std::map<std::string, std::vector<char>> FilesOf(const stdfs::path& folder) {
  // Directories are skipped, so an empty folder leaves no trace in the map. Binary mode keeps line
  // endings as they are on disk, and the empty braces stand for the end-of-stream iterator, so the
  // whole file becomes the value.
  std::map<std::string, std::vector<char>> files;
  for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[stdfs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// The same files with the same bytes below both folders.
void ExpectSameFiles(const stdfs::path& one, const stdfs::path& other) {
  const auto first = FilesOf(one);
  const auto second = FilesOf(other);
  // Equal counts together with every path of the first map being found in the second prove that
  // both hold the same set of paths; the loop alone would miss a file that exists only in the
  // second. A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [path, bytes] : first) {
    const auto found = second.find(path);
    ASSERT_NE(found, second.end()) << path;
    // Compared inside EXPECT_TRUE so that a mismatch reports the path instead of printing two byte
    // vectors.
    EXPECT_TRUE(bytes == found->second) << path;
  }
}

// The names of a frame's children, in order.
std::vector<std::string> ChildNames(CRepere& frame) {
  std::vector<std::string> names;
  // GetNextChildFrame takes no argument, so the frame itself remembers where the walk stands.
  // Don't start another walk over the same frame inside this loop.
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    names.push_back(child->GetName());
  }
  return names;
}

// Gives each test its own copy of the generated game folder as the working folder, with the
// engine, the object factory and the archive manager set up over it and the default base open.
// Tests then call Read with a base and a composite and examine the frames it returns.
class CompositeContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything that can fail: GoogleTest runs TearDown even after a fatal failure in
    // SetUp, and TearDown goes back to this path.
    m_start = stdfs::current_path();
    std::string error;
    ASSERT_TRUE(generated_folder::CopyGameFolder(Game(), &error)) << error;
    stdfs::current_path(Game());
    engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    // The game's factory, with textures that load without a render device.
    m_factory.emplace(*engine);
    // The installed pointer refers to the object inside the optional and does not own it, so the
    // factory has to stay in place for as long as objects are being loaded.
    framework::InstallObjectFactory(&*m_factory);
    archive = NodRef<CQRNArchiveMgr>::Adopt(new CQRNArchiveMgr());
    archive->OpenDefaultBase();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the archive manager goes first, then the factory is uninstalled
    // before it is destroyed, so that no pointer to a dead factory stays installed, and the engine
    // it was built on goes after it. The working folder moves back last, still ahead of the
    // destruction of m_root, because some platforms refuse to delete a folder that is in use as
    // the working folder.
    archive.Reset();
    framework::InstallObjectFactory(nullptr);
    m_factory.reset();
    engine.Reset();
    stdfs::current_path(m_start);
  }
  stdfs::path Game() const { return m_root.Path() / "Game"; }

  // The composite's top-level frames as a scene reads them (below its "Contener").
  CRepere* Read(CScene& scene, const char* base, const char* composite) {
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. A
    // failed open or load is therefore recorded and the function carries on, which is why the
    // tests check the returned frame for null before using it.
    EXPECT_EQ(archive->OpenBaseFolder(base, false), 0u) << base;
    scene.CreateFromName("Scene");
    EXPECT_EQ(scene.Load(composite), 0u) << composite;
    return scene.GetContainer();
  }

  // Declared first and so destroyed last, after the engine, factory and archive manager that
  // worked on files below it.
  test_support::TempFolder m_root;
  NodRef<CQRNEngine> engine;
  // Optional because it is built from a reference to the engine, which does not exist until SetUp
  // has made one.
  std::optional<basegen::GeneratorFactory> m_factory;
  NodRef<CQRNArchiveMgr> archive;

 private:
  stdfs::path m_start;
};

TEST_F(CompositeContentTest, TheSiteHoldsItsSceneryLightsAndARockThatWarnsOfBoats) {
  const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  CRepere* top = Read(*scene, basegen::kSiteBase, basegen::kSiteComposite);
  ASSERT_NE(top, nullptr);
  // Compares the complete list, so an additional, missing or reordered top-level frame fails here.
  // A frame added to the site's composite has to be added to this list at the same position.
  EXPECT_EQ(ChildNames(*top),
            (std::vector<std::string>{"Mer", "Bouee", "soleil", "Ciel", "Ile", "Rocher", "Lumiere soleil",
                                      "Lumiere ambiante", "Meteo", "Zone derive", "Courant", "Depart", "Ambiance"}));
  for (const char* scenery : {"soleil", "Ciel", "Ile", "Rocher"}) {
    CObjQRN* decor = Child(*top, scenery)->GetAttachedObject();
    ASSERT_NE(decor, nullptr) << scenery;
    EXPECT_EQ(decor->GetClassId(), 0x800000c9u) << scenery;
    EXPECT_EQ(decor->GetGraphicCount(), 1) << scenery << ": drawn by its model";
  }
  EXPECT_NE(Child(*top, "Lumiere soleil")->GetAttachedObject()->IsKindOf(CDirectionalLight::ClassRecord()->classId), 0);
  // A directional light lights the faces its direction points out of: towards the sun, so that the
  // water and the sunward sides are lit.
  framework::CVect3 sun;
  Child(*top, "soleil")->GetPosition(&sun, framework::kWorldFrame);
  framework::CVect3 light;
  framework::CVect3 lightUp;
  Child(*top, "Lumiere soleil")->GetAxes(&light, &lightUp, framework::kWorldFrame);
  // Turns the sun's position into a direction seen from the world's origin. With a unit light axis
  // the dot product below is the cosine of the angle between the two, so 0.99 lets them differ by
  // about 8 degrees.
  sun.Normalize(1.0f);
  EXPECT_GT(framework::DotProduct(light, sun), 0.99f) << "the sun's light points at the sun";
  EXPECT_GT(light.y, 0.0f) << "the water faces it";
  EXPECT_NE(Child(*top, "Lumiere ambiante")->GetAttachedObject()->IsKindOf(CAmbientLight::ClassRecord()->classId), 0);

  CRepere* rock = Child(*top, "Rocher");
  // A fixed obstacle: its hull box is the rock frame's first child, before the trigger zone's box.
  EXPECT_EQ(ChildNames(*rock).front(), "Coque rocher");
  EXPECT_EQ(rock->GetFirstChildFrame()->GetAttachedObject()->GetClassId(), CPrimitiveBox::ClassRecord()->classId);
  CBhv* collision = rock->GetAttachedObject()->FindBehaviour(CBhvCollision::ClassRecord()->classId);
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(static_cast<CBhvCollision*>(collision)->GetKind(), CBhvCollision::kObstacle);
  CRepere* zoneFrame = Child(*rock, "Zone rocher");
  ASSERT_NE(zoneFrame, nullptr);
  ASSERT_NE(Child(*rock, "Alerte"), nullptr);
  CObjQRN* zone = zoneFrame->GetAttachedObject();
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->GetClassId(), CPrimitiveBox::ClassRecord()->classId);
  // The behaviour is looked up by its class id and checked for null before the cast, because
  // static_cast verifies nothing itself. The same pattern is used for the other behaviours in
  // these tests.
  CBhv* found = zone->FindBehaviour(CBhvBoundingBox::ClassRecord()->classId);
  ASSERT_NE(found, nullptr);
  auto* trigger = static_cast<CBhvBoundingBox*>(found);
  EXPECT_EQ(trigger->GetMessageId(), EMSG_SOUND_EVENT);
  EXPECT_EQ(trigger->GetWatchCategory(), basegen::kBoatCategory);
  // Checks how many receivers the trigger has, not which object it is.
  EXPECT_EQ(trigger->GetReceiverIds().size(), 1u);
}

TEST_F(CompositeContentTest, TheSiteHoldsTheActiveSeaOnItsRingGridAndAFloatingBuoyThatBoatsCollideWith) {
  const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  CRepere* top = Read(*scene, basegen::kSiteBase, basegen::kSiteComposite);
  ASSERT_NE(top, nullptr);
  auto* sea = dynamic_cast<CMer*>(Child(*top, "Mer")->GetAttachedObject());
  ASSERT_NE(sea, nullptr);
  // The active sea is reached through a static function, so this shows that loading the composite
  // is enough to register it, with no further call from the test.
  EXPECT_EQ(CMer::GetActiveSea(), sea);
  ASSERT_NE(sea->GetBehaviour(), nullptr);
  EXPECT_FLOAT_EQ(sea->GetBehaviour()->GetAmplitude(), 1.0f);
  const CBhvMer& waves = *sea->GetBehaviour();
  for (std::size_t k = 0; k < waves.crestColour.size(); ++k) {
    EXPECT_GT(waves.crestColour[k], waves.troughColour[k]) << "crests paler than troughs, channel " << k;
  }
  EXPECT_LT(waves.blendLow, waves.blendHigh);
  ASSERT_EQ(sea->GetGraphicCount(), 1);
  auto* graphic = dynamic_cast<CObjGFX*>(sea->GetGraphic(0));
  ASSERT_NE(graphic, nullptr);
  ASSERT_NE(graphic->GetFirstPart(), nullptr);
  ASSERT_NE(graphic->GetFirstPart()->GetMesh(), nullptr);
  const CTexRAM* water = graphic->GetFirstPart()->GetMesh()->GetTexture();
  ASSERT_NE(water, nullptr) << "the grid is drawn with the water texture";
  EXPECT_EQ(water->GetName(), "mer");
  // The rings lie flat on the water around the sea's frame.
  const auto grid = graphic->GetFirstPart()->GetMesh()->GetVertices();
  // On an empty range minmax_element returns end iterators, and dereferencing those below would be
  // undefined.
  ASSERT_FALSE(grid.empty());
  const auto [left, right] = std::minmax_element(grid.begin(), grid.end(), [](auto& a, auto& b) { return a.x < b.x; });
  const auto [back, front] = std::minmax_element(grid.begin(), grid.end(), [](auto& a, auto& b) { return a.z < b.z; });
  const auto [low, high] = std::minmax_element(grid.begin(), grid.end(), [](auto& a, auto& b) { return a.y < b.y; });
  // The sum of the two extremes is twice the centre: edges at -20500 and 20500 add up to 0, while
  // -20500 and 20502 add up to 2 and fail. A tolerance of 1 therefore allows the centre to lie
  // half a unit off the frame.
  EXPECT_NEAR(left->x + right->x, 0.0f, 1.0f);
  EXPECT_NEAR(back->z + front->z, 0.0f, 1.0f);
  EXPECT_GT(right->x - left->x, 40000.0f) << "out to the horizon ring";
  EXPECT_LT(high->y - low->y, 5.0f);
  CRepere* buoyFrame = Child(*top, "Bouee");
  auto* buoy = buoyFrame->GetAttachedObject();
  ASSERT_NE(dynamic_cast<CBouee*>(buoy), nullptr);
  EXPECT_EQ(buoy->GetName(), "bouee_rouge");
  EXPECT_NE(buoy->FindBehaviour(CBhvAssiette::ClassRecord()->classId), nullptr);
  EXPECT_EQ(buoy->GetGraphicCount(), 1);
  // An obstacle to the boats: its box is its frame's first child.
  auto* collision = static_cast<CBhvCollision*>(buoy->FindBehaviour(CBhvCollision::ClassRecord()->classId));
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->GetKind(), CBhvCollision::kObstacle);
  ASSERT_NE(buoyFrame->GetFirstChildFrame(), nullptr);
  CObjQRN* box = buoyFrame->GetFirstChildFrame()->GetAttachedObject();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetClassId(), CPrimitiveBox::ClassRecord()->classId);
}

TEST_F(CompositeContentTest, TheSiteStartsItsHornAtTheRaceStartAndItsAmbienceLooped) {
  const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  CRepere* top = Read(*scene, basegen::kSiteBase, basegen::kSiteComposite);
  ASSERT_NE(top, nullptr);
  CObjQRN* horn = Child(*top, "Depart")->GetAttachedObject();
  ASSERT_NE(horn, nullptr);
  EXPECT_EQ(horn->GetClassId(), CGenericSound::ClassRecord()->classId);
  auto* timer = static_cast<CBhvTimer*>(horn->FindBehaviour(CBhvTimer::ClassRecord()->classId));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetMessageId(), EMSG_SOUND_EVENT);
  EXPECT_EQ(timer->GetTimeBase(), CBhvTimer::kSinceRaceStart);
  // The list must hold the horn's own id and nothing else: the timer sits on the horn and sends
  // the sound message back to it.
  EXPECT_EQ(timer->GetReceiverIds(), std::vector<std::int32_t>{horn->GetId()});
  CObjQRN* ambience = Child(*top, "Ambiance")->GetAttachedObject();
  ASSERT_NE(ambience, nullptr);
  EXPECT_EQ(ambience->GetClassId(), C3DSound::ClassRecord()->classId);
  EXPECT_NE(ambience->FindBehaviour(CBhvStartSound::ClassRecord()->classId), nullptr);
  // The checks above look at the loaded objects; this one makes sure the wave files themselves are
  // on disk in the site's own base, not merely in the default one.
  for (const char* sound : {"Depart", "ambiance_mer"}) {
    EXPECT_TRUE(stdfs::is_regular_file(Game() / basegen::kSiteBase / "data" / "sound" / (std::string(sound) + ".wav")));
  }
}

TEST_F(CompositeContentTest, TheSiteBlowsTwelveKnotsFromTheNorthWithADriftingGustAndAWeakCurrent) {
  const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  CRepere* top = Read(*scene, basegen::kSiteBase, basegen::kSiteComposite);
  ASSERT_NE(top, nullptr);
  auto* wind = static_cast<CMeteoView*>(Child(*top, "Meteo")->GetAttachedObject());
  ASSERT_NE(wind, nullptr);
  // The cast above is unchecked, so the exact class is confirmed before the wind's own settings
  // are read.
  ASSERT_EQ(wind->GetClassId(), CMeteoView::ClassRecord()->classId);
  EXPECT_EQ(wind->GetKind(), CMeteoView::kKindWind);
  EXPECT_EQ(CMeteoView::GetWindView(), wind);
  EXPECT_EQ(wind->GetBaseSpeed(), 12.0f);
  // Half a turn, in radians.
  EXPECT_FLOAT_EQ(wind->GetBaseDirection(), 3.1415927f);
  EXPECT_EQ(wind->GetExtentX(), 4000.0f);
  EXPECT_TRUE(wind->GetOscillation().on);
  EXPECT_EQ(wind->GetOscillation().frequency, 0.02f);
  EXPECT_TRUE(wind->GetShiftSettings().on);
  EXPECT_NE(wind->FindBehaviour(CBhvMeteo::ClassRecord()->classId), nullptr);

  CRepere* gustFrame = Child(*Child(*top, "Meteo"), "Risee");
  ASSERT_NE(gustFrame, nullptr);
  auto* gust = static_cast<CMeteoElt*>(gustFrame->GetAttachedObject());
  ASSERT_NE(gust, nullptr);
  EXPECT_EQ(gust->GetMode(), CMeteoElt::kModeAdding);
  EXPECT_EQ(gust->GetExtentX(), 400.0f);
  EXPECT_EQ(gust->GetBaseSpeed(), 4.0f);
  EXPECT_TRUE(gust->IsDrifting());
  EXPECT_EQ(gust->GetPeriod(), 120.0f);
  EXPECT_EQ(gustFrame->GetChildFrameCount(), 2);
  // The gust refers to its box by object id, not through the frame tree: the box hangs on the
  // top-level frame "Zone derive", beside "Meteo" and not below it. A stale id would find nothing
  // or another object, hence the checks on name and class.
  CObjQRN* box = CObjQRN::FindById(static_cast<std::int32_t>(gust->GetBoxId()));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetName(), "Zone derive");
  EXPECT_EQ(box->GetClassId(), CPrimitiveBox::ClassRecord()->classId);

  auto* current = static_cast<CMeteoView*>(Child(*top, "Courant")->GetAttachedObject());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetKind(), CMeteoView::kKindCurrent);
  EXPECT_EQ(CMeteoView::GetCurrentView(), current);
  EXPECT_EQ(current->GetSpeed(), 0.5f);
}

TEST_F(CompositeContentTest, EveryRaceOnTheSiteSeesItsWindShiftOnlyAfterTheLatestStartSignal) {
  const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  CRepere* top = Read(*scene, basegen::kSiteBase, basegen::kSiteComposite);
  ASSERT_NE(top, nullptr);
  auto* site = static_cast<CMeteoView*>(Child(*top, "Meteo")->GetAttachedObject());
  ASSERT_NE(site, nullptr);
  // Races of a hundred seeds: a wind view with the site's shift settings, stepped a second at a
  // time on the race clock, has not turned by the latest start signal and has turned by its whole
  // shift once the latest centre's window is over.
  framework::GameClock& clock = framework::TheGameClock();
  // The clock counts milliseconds, so each Step covers one second. With the race start at 0,
  // GameTime is also the time since the start.
  clock.FrameTime = 1000;
  clock.RaceStartTime = 0;
  const int latestSignal = static_cast<int>(basegen::kLatestStartSignal);
  // The loop has to reach the latest start signal even if the last shift window closes sooner,
  // otherwise the check at that second would never run. If the last shift were at 100 and the
  // signal at 90, it would run to 105; with the signal at 120, to 120.
  const int over = std::max(static_cast<int>(basegen::kLastShiftAfter) + 5, latestSignal);
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    // A new view for each seed starts with no accumulated shift, and seeding before its first step
    // makes a seed named in a failure trace repeatable.
    const NodRef<CMeteoView> view = NodRef<CMeteoView>::Adopt(new CMeteoView());
    view->SetKind(CMeteoView::kKindWind);
    view->SetShiftSettings(site->GetShiftSettings());
    platform::SeedRandom(seed);
    for (int second = 0; second <= over; ++second) {
      clock.GameTime = second * 1000;
      view->Step();
      if (second == latestSignal) ASSERT_EQ(view->GetAccumulatedShift(), 0.0f) << "turned before a start";
    }
    // back() on an empty list is undefined, so this has to stop the test.
    ASSERT_FALSE(view->GetWindShifts().empty());
    const float angle = view->GetWindShifts().back().angle;
    // 0.0174 is about one degree in radians, so the smallest shift accepted is 0.1392, about 8
    // degrees, to either side. The 1e-6 absorbs float rounding at that limit.
    EXPECT_GE(std::fabs(angle), 8.0f * 0.0174f - 1e-6f) << "a shift a sailor plays";
    // The last step in the window turns it by 0.97 of the shift; after the window nothing changes.
    EXPECT_NEAR(view->GetAccumulatedShift(), angle, 0.03f * std::fabs(angle));
  }
  // The clock is shared by the whole process, so its values are put back for the tests that
  // follow; RaceStartTime is already 0.
  clock.FrameTime = 0;
  clock.GameTime = 0;
}

TEST_F(CompositeContentTest, BothFlybysHoldTheCameraFacingTheStart) {
  for (const char* flyby : {basegen::kFlybyFrench, basegen::kFlybyEnglish}) {
    const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
    CRepere* top = Read(*scene, basegen::kSiteBase, flyby);
    ASSERT_NE(top, nullptr) << flyby;
    CRepere* frame = Child(*top, "flyby");
    ASSERT_NE(frame, nullptr) << flyby;
    CObjQRN* object = frame->GetAttachedObject();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->IsKindOf(CCamera::ClassRecord()->classId), 0);
    EXPECT_FLOAT_EQ(static_cast<CCamera*>(object)->GetFov(), 0.9f);
    framework::CVect3 direction;
    framework::CVect3 up;
    frame->GetAxes(&direction, &up, framework::kWorldFrame);
    EXPECT_GT(direction.z, 0.9f) << "it looks up the course, at the start line";
    // Its axes are those its angles give, which the path's angles replace as it plays.
    framework::CVect3 angles;
    frame->GetAngles(&angles, -1);
    // A positive pitch looks down: an angle of 0.1 gives a direction whose y is about -0.0998.
    EXPECT_NEAR(direction.y, -std::sin(angles.x), 1e-5f) << "its pitch is in its angles";
    // A frame keeps the axes it is given: an up leaning on the direction shears the picture.
    EXPECT_NEAR(framework::DotProduct(direction, up), 0.0f, 1e-5f) << "its up is square to its direction";
    EXPECT_GT(up.y, 0.9f);
    // It loops along a path of five keys, 6 s apart.
    auto* animation = static_cast<CBhvAnimation*>(object->FindBehaviour(CBhvAnimation::ClassRecord()->classId));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsLoop());
    CRepere* pathFrame = Child(*top, "Trajet flyby");
    ASSERT_NE(pathFrame, nullptr);
    CObjQRN* path = pathFrame->GetAttachedObject();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetClassId(), CQRNPath::ClassRecord()->classId);
    // The animation finds its path by object id, so the two must agree even though the path hangs
    // on a separate top-level frame.
    EXPECT_EQ(animation->GetTrackId(), path->GetId());
    std::vector<std::uint32_t> times;
    std::vector<framework::CVect3> keyAngles;
    for (CRepere* key = pathFrame->GetFirstChildFrame(); key != nullptr; key = pathFrame->GetNextChildFrame()) {
      CObjQRN* attached = key->GetAttachedObject();
      ASSERT_NE(attached, nullptr);
      ASSERT_EQ(attached->GetClassId(), CQRNKey::ClassRecord()->classId);
      times.push_back(static_cast<CQRNKey*>(attached)->GetTime());
      keyAngles.emplace_back();
      key->GetAngles(&keyAngles.back(), -1);
    }
    // Five keys make four intervals of 6000 ms. The times are collected in child order, so this
    // also requires the key frames to be stored in time order.
    EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 6000, 12000, 18000, 24000}));
    // Interpolated between keys, the heading must not swing the long way round, nor the camera roll.
    for (std::size_t k = 0; k < keyAngles.size(); ++k) {
      EXPECT_EQ(keyAngles[k].z, 0.0f) << "key " << k;
      EXPECT_FLOAT_EQ(keyAngles[k].x, angles.x) << "key " << k << " keeps the camera's pitch";
      // Headings of 3.0 and -3.0 point only 0.28 apart but differ by 6.0 as numbers, so
      // interpolating them would turn the camera almost full circle; the second has to be stored
      // as about 3.28. The first key has no predecessor, and k - 1 would wrap around there.
      if (k > 0) EXPECT_LT(std::fabs(keyAngles[k].y - keyAngles[k - 1].y), 3.1415927f) << "key " << k;
    }
  }
}

TEST_F(CompositeContentTest, TheDefaultBaseHoldsTheMenuCameraWithItsLightsAndEverySound) {
  const NodRef<CScene> menu = NodRef<CScene>::Adopt(new CScene());
  CRepere* top = Read(*menu, "base", basegen::kMenuComposite);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(ChildNames(*top), (std::vector<std::string>{"CameraMenu", "Ambient 1", "Omni 1"}));

  const NodRef<CScene> sounds = NodRef<CScene>::Adopt(new CScene());
  top = Read(*sounds, "base", basegen::kSoundComposite);
  ASSERT_NE(top, nullptr);
  CRepere* frame = Child(*top, "Sons");
  ASSERT_NE(frame, nullptr);
  // Taken from the generator's own list, so a new sound needs no edit here, but the frames must
  // follow that list's order. The copy turns its entries into strings that compare with
  // ChildNames.
  const std::vector<std::string> expected(basegen::SoundNames().begin(), basegen::SoundNames().end());
  EXPECT_EQ(ChildNames(*frame), expected);
}

// Each indicator is found by its name, drawn by its model at the size the game's scaling expects;
// the line band's mesh is the four corners the game rewrites.
TEST_F(CompositeContentTest, TheDefaultBaseHoldsTheRaceIndicatorsOnTheirModels) {
  struct Case {
    const char* composite;
    // The model's extent across (x), up (y) and along (z), within a quarter.
    framework::CVect3 size;
  };
  const Case cases[] = {{"Next_Goal", {10.0f, 10.0f, 10.0f}},
                        {"Fleche_Sens", {1.0f, 0.0f, 2.0f}},
                        {"Fleche_Vent", {40.0f, 0.0f, 50.0f}},
                        {"StartLine", {10.0f, 0.0f, 10.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.composite);
    const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
    ASSERT_NE(Read(*scene, "base", c.composite), nullptr);
    // Found by object name and not through the scene's frames; the composite and the object inside
    // it must bear the same name.
    CObjQRN* indicator = FindObjectByName(c.composite);
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(indicator->GetGraphicCount(), 1);
    auto* graphic = dynamic_cast<CObjGFX*>(indicator->GetGraphic(0));
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->GetFirstPart(), nullptr);
    const CBoneMesh& mesh = *graphic->GetFirstPart()->GetMesh();
    ASSERT_GT(mesh.GetVertexCount(), 0u);
    // The bounds start inside out, so the first vertex replaces both. The vertex count checked
    // above guarantees that there is one.
    framework::CVect3 low(1e9f, 1e9f, 1e9f);
    framework::CVect3 high(-1e9f, -1e9f, -1e9f);
    for (const CBoneMesh::Vertex& vertex : mesh.GetVertices()) {
      low = {std::min(low.x, vertex.x), std::min(low.y, vertex.y), std::min(low.z, vertex.z)};
      high = {std::max(high.x, vertex.x), std::max(high.y, vertex.y), std::max(high.z, vertex.z)};
    }
    const framework::CVect3 extent = high - low;
    for (const auto& [measured, wanted] :
         {std::pair{extent.x, c.size.x}, std::pair{extent.y, c.size.y}, std::pair{extent.z, c.size.z}}) {
      // A quarter of the wanted size, but at least 0.01 so that flat models keep some room for
      // rounding: 40 accepts 30 to 50, while 0 accepts up to 0.01.
      EXPECT_NEAR(measured, wanted, std::max(0.25f * wanted, 0.01f));
    }
    // Converted to a string because comparing two char pointers would compare addresses, not text.
    if (std::string(c.composite) == "StartLine") {
      EXPECT_EQ(mesh.GetVertexCount(), 4u);
    }
  }
}

TEST_F(CompositeContentTest, TwoRunsWriteTheSameBases) {
  std::string error;
  // Generates a second complete folder next to the fixture's copy, which stands for the first run.
  // Anything in the generator that varies between runs, such as a time or an unordered container's
  // order, would show up as differing bytes.
  ASSERT_TRUE(basegen::WriteGameFolder(m_root.Path() / "Again", &error)) << error;
  for (const char* base : {"base", basegen::kSiteBase}) {
    SCOPED_TRACE(base);
    ExpectSameFiles(Game() / base, m_root.Path() / "Again" / base);
  }
}

}  // namespace
