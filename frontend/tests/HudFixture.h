// HudFixture: what the HUD's tests stand on: the front end's engine link with its textures, a race
// session whose player boat the test names, the racing-rules manager, boats on their own frames
// with their rules records, a course, a scripted game clock and a recording render device.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "frontend/CContextInfo.h"
#include "frontend/tests/FrontendTestDoubles.h"
#include "race/CPartie.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/CourseOnFrame.h"
#include "tests/support/RecordingRenderDevice.h"

namespace frontend_test {

using framework::CVect3;

class HudFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    m_savedClock = framework::TheGameClock();
    session->SetClock(clock);
    engine.session = session.Get();
  }
  void TearDown() override {
    m_world->RemoveAllChildFrames();
    m_frames.clear();
    course.reset();
    session.Reset();
    rules.Reset();
    CBateau::ClearBoats();
    CObjQRN::ClearRegistry();
    framework::TheGameClock() = m_savedClock;
    BehaviourFixture::TearDown();
  }

  // A boat named so at the place, heading so, with its rules record; the first one made is the
  // player's unless the test names another.
  CBateau* AddBoat(const std::string& name, const CVect3& at = CVect3(), float heading = 0.0f) {
    auto* frame = new CGMRepere();
    m_frames.push_back(NodRef<CGMRepere>::Adopt(frame));
    auto* boat = new CBateau();
    boat->AddRef();
    boat->SetName(name);
    boat->SetDisplayName(name.c_str());
    frame->SetAttachedObject(boat);
    m_world->AddChildFrame(frame);
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    frame->SetPosition(at, framework::kWorldFrame, false);
    boat->SetHeading(heading);
    rules->AddBoatCache(boat);
    if (engine.session->GetPlayerBoat() == nullptr) engine.session->SetPlayerBoat(boat);
    return boat;
  }
  CISAFDataCache& Record(CObjQRN* boat) { return *rules->FindBoatCache(boat); }
  // The boat meets the wind at that true wind angle (radians) and speed (knots), as its physics
  // step with no time passing leaves it.
  static void SetWind(CBateau* boat, float trueWindAngle, float windSpeed) {
    constexpr float kPi = 3.14159265f;
    const std::int32_t frameTime = framework::TheGameClock().FrameTime;
    framework::TheGameClock().FrameTime = 0;
    boat->StepPhysics(kPi + boat->GetHeading() - trueWindAngle, windSpeed);
    framework::TheGameClock().FrameTime = frameTime;
  }
  // A course with its start and finish line from (100, 0, 0) to (-100, 0, 0) and marks 1 .. marks
  // at (0, 0, 100 k).
  void MakeCourse(int marks = 2) {
    course = std::make_unique<test_support::CourseOnFrame>();
    course->AddLineEnd(CVect3(100.0f, 0.0f, 0.0f), 0);
    course->AddLineEnd(CVect3(-100.0f, 0.0f, 0.0f), 1);
    for (int k = 1; k <= marks; ++k) course->AddMark(CVect3(0.0f, 0.0f, 100.0f * static_cast<float>(k)), k);
    ASSERT_EQ(CParcours::GetCurrent(), &course->Course());
  }
  // The textures of the race-message overlay: its atlases with every sub-texture it names, the 16
  // flags and the fonts, all opaque.
  void AddMessageTextures() {
    const auto opaque = [](std::uint32_t, std::uint32_t) { return 255; };
    engine.AddTexture("BORDER_DEC", 64, 64, opaque);
    std::string border;
    for (int i = 1; i <= 8; ++i) border += "camembert0" + std::to_string(i) + " 0 0 7 7\n";
    border += "penalite360 8 0 15 7\npenalite720 16 0 23 7\npenalite_restart 24 0 31 7\n";
    engine.WriteSideFile("BORDER_DEC", ".cuv", border);
    engine.AddTexture("LONGUEURS_COQUES2", 64, 64, opaque);
    engine.WriteSideFile("LONGUEURS_COQUES2", ".cuv", "0Longueur 0 0 31 7\n1Longueur 0 8 31 15\n");
    engine.AddTexture("LONGUEURS_COQUES", 64, 64, opaque);
    engine.WriteSideFile("LONGUEURS_COQUES", ".cuv",
                         "2Longueur 0 0 31 7\n3Longueur 0 8 31 15\n4Longueur 0 16 31 23\n5Longueur 0 24 31 31\n");
    engine.AddTexture("FLAGS", 128, 128, opaque);
    std::string flags;
    for (std::size_t i = 0; i < CContextInfo::kCountries.size(); ++i) {
      flags += std::string(CContextInfo::kCountries[i]) + " " + std::to_string(8 * i) + " 0 " +
               std::to_string(8 * i + 7) + " 4\n";
    }
    engine.WriteSideFile("FLAGS", ".cuv", flags);
    engine.AddTexture("TYPO_QL_OMB", 256, 256, opaque);
    engine.AddTexture("TYPO_QL_blanc", 256, 256, opaque);
  }
  // Game time moves on by ms, on the overlays' clock and on the process-wide one the rules
  // records read.
  void Advance(int ms) {
    clock.FrameTime = ms;
    clock.GameTime += ms;
    framework::TheGameClock().FrameTime = ms;
    framework::TheGameClock().GameTime = clock.GameTime;
  }

  FakeEngineLink engine;
  framework::GameClock clock{[] { return 0; }};
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  std::unique_ptr<test_support::CourseOnFrame> course;
  test_support::RecordingRenderDevice device{800, 600};

 private:
  framework::GameClock m_savedClock;
  NodRef<CGMRepere> m_world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  std::vector<NodRef<CGMRepere>> m_frames;
};

}  // namespace frontend_test
