// The AI behaviour with a pilot double: the pilot's failures answer false and the frame goes on,
// a later reset succeeds, the pilot gets the four values in its own order, the file keeps them in
// its order, a capsized boat or a fly-by holds the pilot, missing rules data is logged only after
// a start's first frame, and exceptions of other kinds pass.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/fuzz/detail/RootReader.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using behaviour_test::ChunkBuilder;
using simulation_test::ScopedLink;

// What the pilots of one test were told, and what they are to throw.
struct PilotScript {
  // One entry per Attach call, in the order of the pilot's arguments: angle margin, start timing,
  // spinnaker margin, fourth parameter.
  std::vector<std::array<int, 4>> attached;
  std::vector<CBateau*> boats;
  // Counts starts that went through; a start that throws does not raise it. The update counter
  // works the same way.
  int starts = 0;
  int updates = 0;
  // A set flag makes the matching call throw until the test clears it, so one pilot can fail and
  // then recover.
  bool throwOnStart = false;
  bool throwOnUpdate = false;
  bool throwNoRules = false;
  bool throwOther = false;
};

// Writes all it is told into the shared script, held by reference. The script must outlive the
// pilot, and its records remain readable after the pilot is gone.
class PilotDouble : public simulation::PilotLink {
 public:
  explicit PilotDouble(PilotScript& script) : m_script(script) {}
  void Attach(CBateau* boat, int angleMargin, int startTiming, int spinnakerMargin, int parameter4) override {
    m_script.boats.push_back(boat);
    m_script.attached.push_back({angleMargin, startTiming, spinnakerMargin, parameter4});
  }
  int Start() override {
    if (m_script.throwOnStart) throw IAnoparcours("Pas de parcours actif");
    return ++m_script.starts;
  }
  int Update() override {
    // The flags are tested in this order and the first one set wins, so a test clears one failure
    // before asking for another.
    if (m_script.throwOther) throw std::logic_error("not an AI failure");
    if (m_script.throwOnUpdate) throw IAbadparcours("Parcours non valide ou inexistant");
    if (m_script.throwNoRules) throw IAnoISAF("ISAF not initialized");
    return ++m_script.updates;
  }

 private:
  PilotScript& m_script;
};

class PilotMakerDouble : public simulation::PilotMakerLink {
 public:
  explicit PilotMakerDouble(PilotScript& script) : m_script(script) {}
  std::unique_ptr<simulation::PilotLink> MakePilot() override { return std::make_unique<PilotDouble>(m_script); }

 private:
  PilotScript& m_script;
};

class CBhvIATest : public simulation_test::SimulationFixture {
 protected:
  // A boat carrying a new AI behaviour (the boat holds it).
  CBhvIA* OnBoat() {
    // Fills the boat member as well as returning the behaviour. The maker link has to be in place
    // by then if the behaviour is to have a pilot.
    boat = BoatOnFrame();
    auto* ai = behaviour_test::MadeWithReference<CBhvIA>();
    EXPECT_TRUE(boat->AddBehaviour(ai));
    return ai;
  }

  PilotScript script;
  // Declaration order matters: the maker refers to the script and the link to the maker. Members
  // are destroyed in reverse, so the link goes first and never outlives what it points to.
  PilotMakerDouble maker{script};
  ScopedLink<simulation::PilotMakerLink> link{&maker};
  CBateau* boat = nullptr;
};

TEST_F(CBhvIATest, AFailingStartAnswersFalseTheFrameGoesOnAndALaterResetSucceeds) {
  CBhvIA* ai = OnBoat();
  script.throwOnStart = true;
  EXPECT_FALSE(ai->Start());
  ASSERT_EQ(script.boats.size(), 1u);
  EXPECT_EQ(script.boats[0], boat) << "the pilot stays attached to the boat";
  // The failed start leaves the pilot in place, so the frame still calls its Update, which
  // succeeds and gives 1.
  EXPECT_EQ(ai->Process(), 1) << "the frame goes on";
  script.throwOnStart = false;
  // Reset runs the whole start again, attach included. That makes two attaches but one counted
  // start, because the first start threw before counting.
  EXPECT_TRUE(ai->Reset());
  EXPECT_EQ(script.starts, 1);
  EXPECT_EQ(script.attached.size(), 2u) << "every start attaches again";
}

TEST_F(CBhvIATest, ThePilotGetsParamOneFourTwoThree) {
  CBhvIA* ai = OnBoat();
  ai->SetParam1(11);
  ai->SetParam2(22);
  ai->SetParam3(33);
  ai->SetParam4(44);
  ASSERT_TRUE(ai->Start());
  ASSERT_EQ(script.attached.size(), 1u);
  // The four values differ, so a swap would show. The second parameter of the behaviour arrives as
  // the pilot's third argument, the third as its fourth, and the fourth as its second.
  EXPECT_EQ(script.attached[0], (std::array<int, 4>{11, 44, 22, 33}));
}

TEST_F(CBhvIATest, ACapsizedBoatOrAFlyByHoldsThePilotAndAFailingFrameIsTriedAgain) {
  CBhvIA* ai = OnBoat();
  ASSERT_TRUE(ai->Start());
  // While the boat is capsized the frame answers 0 without calling the pilot, so the update count
  // stays at 0. Righting the boat is enough to go on; no new start is needed.
  boat->SetCapsized(true, true);
  EXPECT_EQ(ai->Process(), 0);
  EXPECT_EQ(script.updates, 0);
  boat->SetCapsized(false, true);
  EXPECT_EQ(ai->Process(), 1);
  EXPECT_EQ(script.updates, 1);

  simulation_test::RaceDouble race;
  ScopedLink<simulation::RaceLink> raceLink(&race);
  // The session begins with the fly-by on. Clearing that flag alone releases the pilot, even
  // though the session itself is still there.
  race.session = simulation::RaceLink::SessionState{1, 0.0f, true};
  EXPECT_EQ(ai->Process(), 0);
  race.session->flyby = false;
  EXPECT_EQ(ai->Process(), 1);
  EXPECT_EQ(script.updates, 2);

  // An AI failure in Update is caught and turned into 0. The pilot is kept, so the next frame
  // calls it again and gives 1 without a reset.
  script.throwOnUpdate = true;
  EXPECT_EQ(ai->Process(), 0);
  script.throwOnUpdate = false;
  EXPECT_EQ(ai->Process(), 1);
  script.throwOther = true;
  EXPECT_THROW(ai->Process(), std::logic_error) << "only the AI's own failures are caught";
}

// The referee reads the boats after the behaviours of a frame: the first frame after a start finds
// no rules data, which is not logged; missing data later is.
TEST_F(CBhvIATest, MissingRulesDataIsLoggedOnlyAfterTheFirstFrameOfAStart) {
  CBhvIA* ai = OnBoat();
  ASSERT_TRUE(ai->Start());
  script.throwNoRules = true;
  {
    // The inner block ends this capture before the next begins, so the text of the first frame
    // cannot mix with that of the second. The failing frame answers 0 in both cases; only the
    // logging differs.
    const test_support::LogCapture log;
    EXPECT_EQ(ai->Process(), 0);
    EXPECT_EQ(log.Text().find("ISAF not initialized"), std::string::npos) << log.Text();
  }
  const test_support::LogCapture log;
  EXPECT_EQ(ai->Process(), 0);
  // A reverse search limited to position 0 matches nowhere but at the start, so this requires the
  // captured text to begin with the prefix.
  EXPECT_EQ(log.Text().rfind("ai: ", 0), 0u) << log.Text();
  EXPECT_NE(log.Text().find(": ISAF not initialized"), std::string::npos) << log.Text();
}

TEST_F(CBhvIATest, WithoutAPilotOrABoatNothingStarts) {
  CBhvIA loose;
  // The maker is still installed here, so the missing host alone makes the start fail.
  EXPECT_FALSE(loose.Start()) << "no host";
  // The maker is removed before the behaviour is made, which leaves it with no pilot. Its frame
  // then gives 0, unlike a frame after a failed start, where a pilot exists and is still called.
  simulation::Install<simulation::PilotMakerLink>(nullptr);
  CBhvIA* ai = OnBoat();
  EXPECT_EQ(ai->GetPilot(), nullptr);
  EXPECT_FALSE(ai->Start());
  EXPECT_EQ(ai->Process(), 0);
  EXPECT_TRUE(script.attached.empty());
}

TEST_F(CBhvIATest, TheFileKeepsTheValuesInItsOwnOrder) {
  CBhvIA ai;
  ai.SetName("pilote");
  ai.SetParam1(3);
  ai.SetParam2(2);
  ai.SetParam3(7);
  ai.SetParam4(4);
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = behaviour_test::WrittenChunks(ai, &result);
  ASSERT_EQ(result, 0u);
  const long values = behaviour_test::FindTag(bytes, "BIAD");
  ASSERT_GE(values, 0);
  EXPECT_EQ(behaviour_test::U16At(bytes, values + 10), 3) << "param1";
  // The values begin 10 bytes past the position found for the tag and take 2 bytes apiece, in the
  // order 1, 4, 3, 2. The pilot receives 1, 4, 2, 3, so the last two must not be brought into line
  // with each other.
  EXPECT_EQ(behaviour_test::U16At(bytes, values + 12), 4) << "param4";
  EXPECT_EQ(behaviour_test::U16At(bytes, values + 14), 7) << "param3";
  EXPECT_EQ(behaviour_test::U16At(bytes, values + 16), 2) << "param2";

  ASSERT_EQ(ai.Save(), 0u);
  CBhvIA read;
  ASSERT_EQ(read.LoadById(ai.GetId()), 0u);
  EXPECT_EQ(read.GetParam1(), 3);
  EXPECT_EQ(read.GetParam2(), 2);
  EXPECT_EQ(read.GetParam3(), 7);
  EXPECT_EQ(read.GetParam4(), 4);
  CBhvIA copy;
  EXPECT_EQ(copy.CopyFrom(&read), 0);
  EXPECT_EQ(copy.GetParam4(), 4);
}

TEST_F(CBhvIATest, AnotherRootOrSectionOrACutValueChunkFails) {
  auto chunks = [](const char* root, const char* section, bool cut) {
    ChunkBuilder b;
    b.Begin(root, 1).Named("pilote").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
    b.Begin(section, 1).Begin("BIAD", 1).U16(1).U16(2);
    // The cut form stops after two of the four values. In the full form 65535 comes last and so
    // lands in param2; sign extension of the 16 bits would give -1 instead.
    if (!cut) b.U16(3).U16(65535);
    return b.End().End().End().Bytes();
  };
  // Read as a whole object file, through its root chunk.
  using FileReader = RootReader<CBhvIA>;
  auto readFile = [](FileReader& ai, const std::vector<std::uint8_t>& bytes) {
    return behaviour_test::ReadChunksInto(ai, bytes);
  };
  FileReader good;
  ASSERT_EQ(readFile(good, chunks("BHIA", "SBIA", false)), 0u);
  EXPECT_EQ(good.GetParam2(), 65535) << "read back zero-extended";
  FileReader root;
  // A foreign root is reported as a failed chunk read, while a foreign section inside a good root
  // gives the wrong-tag code. A value chunk that ends early also counts as a failed read.
  EXPECT_EQ(readFile(root, chunks("BHIX", "SBIA", false)), framework::kErrChunkRead);
  FileReader section;
  EXPECT_EQ(readFile(section, chunks("BHIA", "SBIX", false)), framework::kErrWrongTag);
  FileReader cut;
  EXPECT_EQ(readFile(cut, chunks("BHIA", "SBIA", true)), framework::kErrChunkRead);
}

}  // namespace
