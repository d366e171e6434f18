// Spinnaker manoeuvres: which manoeuvre each state allows, queued requests, the timed run from a
// prepare to the hoisted spinnaker with its sounds on the player's boat only, the sails shown and
// hidden on the way and given the manoeuvre state, and the speed factors and sail configuration.
#include <gtest/gtest.h>

#include "simulation/tests/SimulationTestSupport.h"

namespace simulation_test {
namespace {

constexpr float kStep = 0.02f;

class SpinnakerTest : public SimulationFixture {
 protected:
  // Steps the boat's manoeuvre for `seconds` at 50 steps a second; each sound started is logged
  // and stopped.
  void Run(CBateau* boat, float seconds, BoatSounds* sounds = nullptr) {
    // Adding a half rounds to the nearest step count. 5.1 s makes 255 steps, and truncating alone
    // could lose one when the division lands just below a whole number.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
      boat->UpdateSpinnakerManoeuvre(kStep);
      if (sounds != nullptr) {
        for (std::string& name : sounds->TakePlaying()) played.push_back(std::move(name));
      }
    }
  }
  // Brings the boat to stowed (5) through a stow manoeuvre.
  void Stow(CBateau* boat) {
    // The state is set directly here, since a request for a manoeuvre that is not allowed would
    // only be queued.
    boat->SetSpinnakerManoeuvre(CBateau::kSpiStow);
    // A little more than the phase's 5 s, so that rounding in the summed steps cannot leave the
    // boat still stowing.
    Run(boat, 5.1f);
    ASSERT_EQ(boat->GetSpinnakerState(), CBateau::kSpiStowed);
  }
  std::vector<std::string> played;
};

struct AllowedCase {
  int state;
  int manoeuvre;
  bool allowed;
};

TEST_F(SpinnakerTest, EachStateAllowsItsManoeuvres) {
  CBateau* boat = BoatOnFrame();
  EXPECT_TRUE(boat->CanSpinnakerManoeuvre(CBateau::kSpiPrepare)) << "from none";
  Stow(boat);
  // Of the five manoeuvres asked about, stowed allows the prepare alone; even another stow is
  // refused.
  EXPECT_TRUE(boat->CanSpinnakerManoeuvre(CBateau::kSpiPrepare));
  EXPECT_FALSE(boat->CanSpinnakerManoeuvre(CBateau::kSpiHoist));
  EXPECT_FALSE(boat->CanSpinnakerManoeuvre(CBateau::kSpiLower));
  EXPECT_FALSE(boat->CanSpinnakerManoeuvre(CBateau::kSpiStow));
  EXPECT_FALSE(boat->CanSpinnakerManoeuvre(CBateau::kSpiHoisted));
}

TEST_F(SpinnakerTest, APrepareFromStowedHoistsInTenSecondsWithTwoSoundsOnThePlayersBoatOnly) {
  BoatSounds sounds(models, Base());
  CBateau* player = BoatOnFrame(0.0f, "player");
  CBateau* other = BoatOnFrame(0.0f, "other");
  RaceDouble race;
  ScopedLink<simulation::RaceLink> raceLink(&race);
  Stow(player);
  Stow(other);
  race.player = player;
  // Drops whatever has been started so far, so that the lists below hold nothing but the sounds of
  // the prepare and the hoist.
  sounds.TakePlaying();

  for (CBateau* boat : {player, other}) {
    played.clear();
    // The hoist is not allowed from stowed and goes into the queue, while the prepare that follows
    // is allowed and starts at once.
    boat->RequestSpinnakerManoeuvre(CBateau::kSpiHoist);
    EXPECT_EQ(boat->GetSpinnakerQueued(), CBateau::kSpiHoist) << "a hoist from stowed waits";
    boat->RequestSpinnakerManoeuvre(CBateau::kSpiPrepare);
    // Collects what the request itself started, before any step has run; Run looks at the sounds
    // only after a step.
    for (std::string& name : sounds.TakePlaying()) played.push_back(std::move(name));
    // Prepare and hoist last 5 s each. 9.9 s is 495 steps, just short of the 500 needed, and the
    // 0.2 s run below adds 10 more to pass the end.
    Run(boat, 9.9f, &sounds);
    EXPECT_NE(boat->GetSpinnakerState(), CBateau::kSpiHoisted);
    EXPECT_FLOAT_EQ(boat->GetSpeedFactor(), 0.8f) << "hoisting";
    Run(boat, 0.2f, &sounds);
    EXPECT_EQ(boat->GetSpinnakerState(), CBateau::kSpiHoisted);
    EXPECT_EQ(boat->GetSailConfig(), CBateau::kConfigSpinnaker);
    EXPECT_FLOAT_EQ(boat->GetSpeedFactor(), 1.0f);
    if (boat == player) {
      EXPECT_EQ(played, (std::vector<std::string>{"PreparerSpi", "HisserSpi"}));
    } else {
      EXPECT_TRUE(played.empty());
    }
    // The prepare went on to the hoist by itself, so the queued request was not used up and is
    // still there when the spinnaker is up.
    EXPECT_EQ(boat->GetSpinnakerQueued(), CBateau::kSpiHoist) << "a checked hoist never becomes allowed";
  }
}

TEST_F(SpinnakerTest, LoweringRunsThroughStowingBackToTheGenoa) {
  CBateau* boat = BoatOnFrame();
  boat->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
  // 510 steps take the boat from no state through prepare and hoist to hoisted, the state that
  // allows lowering.
  Run(boat, 10.2f);
  ASSERT_TRUE(boat->CanSpinnakerManoeuvre(CBateau::kSpiLower));
  boat->RequestSpinnakerManoeuvre(CBateau::kSpiLower);
  Run(boat, 5.1f);
  // 5.1 s ends the 5 s of lowering and goes 0.1 s into the stow, which follows without a request.
  // The genoa configuration is already back at this point, before the stow is over.
  EXPECT_EQ(boat->GetSpinnakerState(), CBateau::kSpiStow);
  EXPECT_EQ(boat->GetSailConfig(), CBateau::kConfigGenoa);
  Run(boat, 5.1f);
  EXPECT_EQ(boat->GetSpinnakerState(), CBateau::kSpiStowed);
}

TEST_F(SpinnakerTest, HeadSailsFollowTheStateAndAreShownOrHidden) {
  CBateau* boat = BoatOnFrame();
  NodRef<CVoile> genoa = NodRef<CVoile>::Adopt(new CVoile());
  NodRef<CVoile> spinnaker = NodRef<CVoile>::Adopt(new CVoile());
  NodRef<CVoile> mainsail = NodRef<CVoile>::Adopt(new CVoile());
  std::vector<ModelGraphic*> shown;
  // The list order fixes the indexes used below: shown[0] is the genoa, shown[1] the spinnaker and
  // shown[2] the mainsail.
  for (CVoile* sail : {genoa.Get(), spinnaker.Get(), mainsail.Get()}) {
    auto* graphic = graphics.emplace_back(new ModelGraphic());
    graphic->AddRef();
    sail->AddGraphic(graphic);
    shown.push_back(graphic);
    boat->AddSail(sail);
  }
  genoa->SetType(CVoile::kGenoa);
  spinnaker->SetType(CVoile::kSpinnaker);
  mainsail->SetType(CVoile::kMainsail);
  // The types were set after the sails had been added, so AddSail cannot have sorted them; the
  // spinnaker is looked up once the sails have been trimmed.
  boat->TrimSails(1.0f, 10.0f);
  ASSERT_EQ(boat->GetSpinnaker(), spinnaker.Get());

  boat->UpdateSpinnakerManoeuvre(kStep);
  EXPECT_FALSE(shown[1]->Shown()) << "no spinnaker state: the spinnaker is hidden";
  boat->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
  // One step after the change, both head sails carry the new state and its duration, while the
  // mainsail stays at -1 because it takes no part.
  boat->UpdateSpinnakerManoeuvre(kStep);
  EXPECT_EQ(genoa->GetManoeuvreState(), CBateau::kSpiPrepare);
  EXPECT_FLOAT_EQ(spinnaker->GetManoeuvreDuration(), 5.0f);
  EXPECT_TRUE(spinnaker->IsStateChanged());
  EXPECT_EQ(mainsail->GetManoeuvreState(), -1);
  // 252 steps on top of the one above make 5.06 s, just past the prepare. The next run brings the
  // total to 10.16 s, just past the hoist.
  Run(boat, 5.04f);
  EXPECT_TRUE(shown[1]->Shown()) << "prepared: the spinnaker shows";
  Run(boat, 5.1f);
  EXPECT_FALSE(shown[0]->Shown()) << "hoisted: the genoa is furled away";
  EXPECT_EQ(genoa->GetManoeuvreState(), CBateau::kSpiHoisted);
}

}  // namespace
}  // namespace simulation_test
