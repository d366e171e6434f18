// The generated courses as the game reads them from the site's base, with the engine Init'ed so
// that its collision manager runs: "fleet" and "matchrace" each hold one valid course with its two
// lines, marks 1 and 2 (no laps of their own) and the marks' floating buoys on their models,
// colliding as marks without wrecking anyone; the fleet line is at least eight lengths of the
// largest class; the finish is crossed from mark 1's side, as the final lap skips mark 2, and both
// marks are rounded the same way. Every boat the course places, eight on the fleet course and two on the match-race
// course, starts behind its start line. Then ten generated "acup" boats (eight computer-steered
// ones read from "acupIA", two plain ones from "acup") are placed on the fleet course's start and
// sail a minute in the site's weather through the collision pass, the eight steered by a pilot
// double towards mark 1 through their AI behaviour: every value stays finite, nobody is wrecked and
// the steered boats close on the mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CScene.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "platform/random/Random.h"
#include "simulation/SimulationLinks.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBouee.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/CourseContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/ChildFrame.h"
#include "tools/tests/FiniteVector.h"
#include "tools/tests/GeneratedBoats.h"
#include "tools/tests/GeneratedFolderCopy.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr float kPi = 3.1415927f;
constexpr int kFrameMs = 20;
// The id the test gives the site's drift box.
constexpr std::int32_t kDriftBoxId = 900000;

using vector_checks::Finite;

float WrapPi(float a) {
  a = std::fmod(a + kPi, 2.0f * kPi);
  return (a < 0.0f ? a + 2.0f * kPi : a) - kPi;
}

CVect3 Position(CObjQRN* object) {
  CVect3 p;
  object->GetFrame()->GetPosition(&p, framework::kWorldFrame);
  return p;
}

// Which side of the line from e0 to e1 the point lies on, as the racing rules tell it: the sign of
// ((e1 - e0) x (p - e0)).y, negative on the start line's pre-start side and the finish line's
// approach side.
float SideOf(const CEltParcours& e0, const CEltParcours& e1, const CVect3& p) {
  return framework::CrossProduct(e1.GetPosition() - e0.GetPosition(), p - e0.GetPosition()).y;
}

// Whether the point lies behind the course's start line: on its pre-start side, the other side
// from mark 1.
bool BehindTheLine(const CParcours& course, const CVect3& p) {
  const CEltParcours& s0 = *course.GetStartEnd(0);
  const CEltParcours& s1 = *course.GetStartEnd(1);
  return SideOf(s0, s1, p) < 0.0f && SideOf(s0, s1, course.GetMark(1)->GetPosition()) > 0.0f;
}

// The rounding count of a boat sailing through the points past the mark, as the racing rules
// count it: with the mark's rounding side 1, sector 0 after sector 1 counts +1 and 1 after 0
// counts -1 (the other way round for side 0).
int RoundingCount(const CParcours& course, int mark, std::initializer_list<CVect3> path) {
  const int sign = course.GetMark(mark)->GetRoundingSide() == 1 ? 1 : -1;
  int count = 0;
  int previous = -1;
  for (const CVect3& offset : path) {
    const CVect3 p = course.GetMark(mark)->GetPosition() + offset;
    int sector = -1;
    EXPECT_TRUE(course.GetMarkSector(mark, &p, &sector, mark == 1));
    if (previous == 1 && sector == 0) count += sign;
    if (previous == 0 && sector == 1) count -= sign;
    previous = sector;
  }
  return count;
}

// The boat's bow and stern: its position plus and minus half its class's length along its heading.
std::pair<CVect3, CVect3> Ends(CBateau* boat) {
  const float half = 0.5f * basegen::FindBoatClass(boat->GetName())->length;
  const CVect3 forward(std::sin(boat->GetHeading()), 0.0f, std::cos(boat->GetHeading()));
  return {Position(boat) + forward * half, Position(boat) - forward * half};
}

// A pilot that steers its boat towards mark 1 of the current course, no closer to the wind than
// 45 degrees, through the boat's helm.
class TowardsMarkOne : public simulation::PilotLink {
 public:
  void Attach(CBateau* boat, int, int, int, int) override { m_boat = boat; }
  int Start() override {
    if (CParcours::GetCurrent() == nullptr) throw IAnoparcours("Pas de parcours actif");
    return 0;
  }
  int Update() override {
    CParcours* course = CParcours::GetCurrent();
    CEltParcours* mark = course != nullptr ? course->GetMark(1) : nullptr;
    if (mark == nullptr) throw IAbadparcours("Parcours non valide ou inexistant");
    CVect3 at = Position(m_boat);
    const CVect3 to = mark->GetPosition() - at;
    float wanted = std::atan2(to.x, to.z);
    const float headToWind = course->GetWindHeadingAt(&at);
    const float offWind = WrapPi(wanted - headToWind);
    if (std::fabs(offWind) < kPi / 4) wanted = headToWind + (offWind < 0.0f ? -kPi / 4 : kPi / 4);
    const float error = WrapPi(wanted - m_boat->GetHeading());
    m_boat->SetRudder(static_cast<int>(std::clamp(error * 60.0f, -30.0f, 30.0f)), false);
    return ++m_frames;
  }

 private:
  CBateau* m_boat = nullptr;
  int m_frames = 0;
};

class PilotMaker : public simulation::PilotMakerLink {
 public:
  std::unique_ptr<simulation::PilotLink> MakePilot() override { return std::make_unique<TowardsMarkOne>(); }
};

class GeneratedCourseLoopTest : public ::testing::Test {
 protected:
  // A copy of the generated game folder, made once for the tests of this file.
  static void SetUpTestSuite() {
    s_root = new test_support::TempFolder();
    std::string error;
    ASSERT_TRUE(generated_folder::CopyGameFolder(s_root->Path() / "Game", &error)) << error;
  }
  static void TearDownTestSuite() {
    delete s_root;
    s_root = nullptr;
  }
  void SetUp() override {
    m_start = stdfs::current_path();
    stdfs::current_path(s_root->Path() / "Game");
    CreateMessageGroups();
    m_engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    // Init opens the default base through the engine's archive manager and makes the collision
    // manager, which the engine's Start (it needs a window) would start.
    m_engine->Init();
    m_archive = TheArchiveMgr();
    ASSERT_NE(m_archive, nullptr);
    collisions = m_engine->GetCollisionManager();
    ASSERT_NE(collisions, nullptr);
    collisions->SetStarted(true);
    framework::GameClock& clock = framework::TheGameClock();
    clock.FrameTime = kFrameMs;
    clock.RaceStartTime = clock.GameTime = 0;
    simulation::Install<simulation::PilotMakerLink>(&m_maker);
  }
  void TearDown() override {
    simulation::Install<simulation::PilotMakerLink>(nullptr);
    if (m_scene) m_scene->Clear();
    m_scene.Reset();
    m_graphics.clear();
    m_world->RemoveAllChildFrames();
    m_engine.Reset();
    generated_boats::ClearGameState();
    stdfs::current_path(m_start);
  }

  // Reads the composite of the base into the test's scene; its top frames.
  CRepere* Read(const char* base, const std::string& composite) {
    EXPECT_EQ(m_archive->OpenBaseFolder(base, false), 0u) << base;
    if (!m_scene) {
      m_scene = NodRef<CScene>::Adopt(new CScene());
      m_scene->CreateFromName("Scene");
    }
    EXPECT_EQ(m_scene->Load(composite), 0u) << composite;
    CRepere* top = m_scene->GetContainer();
    if (top != nullptr) generated_boats::TakeOverGraphics(*top, m_graphics);
    return top;
  }
  // Reads a boat composite of the Expert base; the boat it added to the registry.
  CBateau* ReadBoat(const std::string& composite) {
    std::set<CBateau*> before;
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) before.insert(CBateau::GetBoat(i));
    Read("Expert", composite);
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
      if (before.count(CBateau::GetBoat(i)) == 0) return CBateau::GetBoat(i);
    }
    return nullptr;
  }
  // The race session's placement of each boat, in order: the course's place and heading, the helm
  // centred.
  static void PlaceOnStart(CParcours& course, const std::vector<CBateau*>& boats) {
    for (CBateau* boat : boats) {
      CVect3 position;
      CVect3 angles;
      course.GetStartPlacement(&position, &angles);
      CRepere* frame = CRepere::FromLink(boat->GetFrame());
      frame->SetPosition(position, framework::kWorldFrame, true);
      frame->SetAngles(angles.x, angles.y, angles.z, 0, true);
      boat->SetRudder(0, false);
    }
  }

  NodRef<CGMRepere> m_world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  CCollisionManager* collisions = nullptr;

 private:
  static inline test_support::TempFolder* s_root = nullptr;
  stdfs::path m_start;
  NodRef<CQRNEngine> m_engine;
  CQRNArchiveMgr* m_archive = nullptr;
  NodRef<CScene> m_scene;
  std::vector<NodRef<CNod>> m_graphics;
  PilotMaker m_maker;
};

TEST_F(GeneratedCourseLoopTest, EachRulesCompositeHoldsOneValidCourseWithItsMarksAndTheirBuoys) {
  for (const auto& [composite, layout] : {std::pair{basegen::kFleetComposite, basegen::kFleetCourse},
                                          std::pair{basegen::kMatchRaceComposite, basegen::kMatchRaceCourse}}) {
    SCOPED_TRACE(composite);
    CRepere* top = Read(basegen::kSiteBase, composite);
    ASSERT_NE(top, nullptr);
    CParcours* course = CParcours::GetCurrent();
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->IsValid());
    EXPECT_EQ(course->GetElementCount(), 4);
    EXPECT_EQ(course->GetMarkCount(), 2);
    EXPECT_EQ(course->GetLaps(), 0) << "the session's laps apply";
    EXPECT_FLOAT_EQ(course->GetStartEnd(0)->GetPosition().x, layout.end0.x);
    EXPECT_EQ(course->GetFinishEnd(0), course->GetStartEnd(1));
    EXPECT_EQ(course->GetFinishEnd(1), course->GetStartEnd(0));
    EXPECT_FLOAT_EQ(course->GetMark(1)->GetPosition().z, layout.mark1.z);
    EXPECT_EQ(course->GetNextMark(1), course->GetMark(2));
    // The final lap skips the last mark: the finish is crossed downwind from mark 1, which lies
    // on the approach side, mark 2 beyond the line.
    const CEltParcours& f0 = *course->GetFinishEnd(0);
    const CEltParcours& f1 = *course->GetFinishEnd(1);
    EXPECT_LT(SideOf(f0, f1, course->GetMark(1)->GetPosition()), 0.0f);
    EXPECT_GT(SideOf(f0, f1, course->GetMark(2)->GetPosition()), 0.0f);
    // Both marks are rounded the same way: mark 1 up its +x side and over its top, mark 2 down its
    // -x side and under it, onto the next leg.
    EXPECT_EQ(RoundingCount(*course, 1, {{30, 0, -100}, {30, 0, 20}, {-30, 0, 20}, {-30, 0, -100}}), 1);
    EXPECT_EQ(RoundingCount(*course, 2, {{-30, 0, 100}, {-30, 0, -20}, {30, 0, -20}, {30, 0, 100}}), 1);
    const std::pair<const char*, const char*> buoys[] = {{"Pin", basegen::kPinModel},
                                                         {"Comite", basegen::kCommitteeModel},
                                                         {"Marque 1", basegen::kMarkModel},
                                                         {"Marque 2", basegen::kMarkModel}};
    for (const auto& [name, model] : buoys) {
      CRepere* frame = Child(*top, name);
      ASSERT_NE(frame, nullptr) << name;
      auto* buoy = dynamic_cast<CBouee*>(frame->GetAttachedObject());
      ASSERT_NE(buoy, nullptr) << name << ": a floating buoy";
      EXPECT_EQ(buoy->GetName(), model) << name;
      EXPECT_EQ(buoy->GetGraphicCount(), 1) << name << ": drawn by its model";
      EXPECT_NE(buoy->FindBehaviour(CBhvAssiette::ClassRecord()->classId), nullptr) << name;
      auto* collision = static_cast<CBhvCollision*>(buoy->FindBehaviour(CBhvCollision::ClassRecord()->classId));
      ASSERT_NE(collision, nullptr) << name;
      EXPECT_EQ(collision->GetKind(), CBhvCollision::kMark) << name;
      EXPECT_GT(collision->GetWreckSpeed(), 100.0f) << name << ": touching a buoy wrecks no boat";
      CRepere* boxFrame = frame->GetFirstChildFrame();
      ASSERT_NE(boxFrame, nullptr) << name;
      CObjQRN* box = boxFrame->GetAttachedObject();
      EXPECT_TRUE(box != nullptr && box->IsKindOf(CPrimitiveBox::ClassRecord()->classId) != 0) << name;
    }
  }
  float longest = 0.0f;
  for (const basegen::BoatClass& c : basegen::BoatClasses()) longest = std::max(longest, c.length);
  const CVect3 line = basegen::kFleetCourse.end1 - basegen::kFleetCourse.end0;
  EXPECT_GE(std::sqrt(line.LengthSquared()), 8.0f * longest);
}

struct StartCase {
  const char* composite;
  int boats;
};

class GeneratedStartTest : public GeneratedCourseLoopTest, public ::testing::WithParamInterface<StartCase> {};

// Eight boats spread in rows behind the fleet line; two start at the ends of the match-race line,
// half a length outside it, across the wind.
TEST_P(GeneratedStartTest, EveryBoatTheCoursePlacesStartsBehindItsStartLine) {
  const StartCase c = GetParam();
  platform::SeedRandom(3);
  Read(basegen::kSiteBase, c.composite);
  CParcours* course = CParcours::GetCurrent();
  ASSERT_TRUE(course != nullptr && course->IsValid());
  std::vector<CBateau*> boats;
  for (int i = 0; i < c.boats; ++i) {
    boats.push_back(ReadBoat("acup"));
    ASSERT_NE(boats.back(), nullptr) << i;
  }
  ASSERT_EQ(CBateau::GetBoatCount(), c.boats);
  PlaceOnStart(*course, boats);
  for (std::size_t i = 0; i < boats.size(); ++i) {
    const auto [bow, stern] = Ends(boats[i]);
    EXPECT_TRUE(BehindTheLine(*course, bow) && BehindTheLine(*course, stern))
        << "boat " << i << " at " << Position(boats[i]).x << ", " << Position(boats[i]).z;
  }
}

INSTANTIATE_TEST_SUITE_P(Courses, GeneratedStartTest,
                         ::testing::Values(StartCase{basegen::kFleetComposite, 8},
                                           StartCase{basegen::kMatchRaceComposite, 2}),
                         [](const auto& info) { return std::string(info.param.composite); });

TEST_F(GeneratedCourseLoopTest, TenBoatsPlacedOnTheFleetStartSailAMinuteWithEightSteeredTowardsMarkOne) {
  CMeteoView* wind = basegen::AddSiteWeather(*m_world, kDriftBoxId);
  simulation::SetDriftSeed(1);
  // The same placements every run.
  platform::SeedRandom(1);
  CRepere* top = Read(basegen::kSiteBase, basegen::kFleetComposite);
  ASSERT_NE(top, nullptr);
  CParcours* course = CParcours::GetCurrent();
  ASSERT_TRUE(course != nullptr && course->IsValid());
  std::vector<CBateau*> boats;
  std::vector<CBhvIA*> pilots;
  for (int i = 0; i < 10; ++i) {
    CBateau* boat = ReadBoat(i < 8 ? "acupIA" : "acup");
    ASSERT_NE(boat, nullptr) << i;
    boats.push_back(boat);
    auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
    ASSERT_EQ(ai != nullptr, i < 8) << i;
    if (ai != nullptr) pilots.push_back(ai);
  }
  ASSERT_EQ(CBateau::GetBoatCount(), 10);
  PlaceOnStart(*course, boats);
  // The boats sail and collide; the buoys collide.
  for (CBateau* boat : boats) {
    boat->ActivateBehaviour(boat->GetFirstBehaviour());
    boat->ActivateBehaviour(boat->FindBehaviour(CBhvCollision::ClassRecord()->classId));
    ASSERT_NE(collisions->FindDataCache(boat), nullptr);
    boat->SetSpeed(3.0f);
    EXPECT_TRUE(BehindTheLine(*course, Position(boat)));
  }
  std::vector<CObjQRN*> buoys;
  for (const char* name : {"Pin", "Comite", "Marque 1", "Marque 2"}) {
    CRepere* frame = Child(*top, name);
    CObjQRN* buoy = frame != nullptr ? frame->GetAttachedObject() : nullptr;
    ASSERT_NE(buoy, nullptr) << name;
    buoy->ActivateAllBehaviours();
    ASSERT_NE(collisions->FindDataCache(buoy), nullptr) << name;
    buoys.push_back(buoy);
  }
  for (std::size_t i = 0; i < boats.size(); ++i) {
    for (std::size_t j = i + 1; j < boats.size(); ++j) {
      EXPECT_GT((Position(boats[i]) - Position(boats[j])).LengthSquared(), 4.0f * 20.0f * 20.0f) << i << "-" << j;
    }
  }
  std::vector<float> startDistance;
  for (CBhvIA* ai : pilots) {
    ai->GetHost()->ActivateBehaviour(ai);
    ASSERT_TRUE(ai->IsStarted()) << "the pilot started on the valid course";
    startDistance.push_back(
        std::sqrt((course->GetMark(1)->GetPosition() - Position(boats[startDistance.size()])).LengthSquared()));
  }

  constexpr int kSteps = 60 * 1000 / kFrameMs;
  for (int step = 0; step < kSteps; ++step) {
    framework::TheGameClock().GameTime += kFrameMs;
    wind->ProcessBehaviours();
    for (CBateau* boat : boats) boat->ProcessBehaviours();
    for (CObjQRN* buoy : buoys) buoy->ProcessBehaviours();
    ASSERT_TRUE(collisions->Update());
    for (CBateau* boat : boats) {
      ASSERT_FALSE(boat->IsCapsized()) << step;
      ASSERT_TRUE(std::isfinite(boat->GetSpeed()) && std::isfinite(boat->GetHeading()) &&
                  std::isfinite(boat->GetHeel()))
          << step;
      CVect3 angles;
      boat->GetFrame()->GetAngles(&angles, -1);
      ASSERT_TRUE(Finite(Position(boat)) && Finite(angles)) << step;
    }
  }
  float closed = 0.0f;
  for (std::size_t i = 0; i < pilots.size(); ++i) {
    const float distance = std::sqrt((course->GetMark(1)->GetPosition() - Position(boats[i])).LengthSquared());
    EXPECT_LT(distance, startDistance[i]) << "boat " << i << " closed on mark 1";
    closed += startDistance[i] - distance;
  }
  EXPECT_GT(closed / static_cast<float>(pilots.size()), 25.0f) << "on average the steered boats made way to the mark";
}

}  // namespace
