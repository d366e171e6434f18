// The boat registry: automatic keys for boats without an id, ids kept once, walks in key order,
// boats leaving when they go; display and sail model names cut to their buffers; box watches leaving
// out the boats flagged so.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/primitives/CBhvBoundingBox.h"
#include "simulation/tests/SimulationTestSupport.h"

namespace simulation_test {
namespace {

using RegistryTest = SimulationFixture;

// Neither boat is given an id, so the indexes show the order in which the keys were handed out.
// With two boats, index 2 is just past the end; it and a negative index both give null.
TEST_F(RegistryTest, BoatsWithoutAnIdGetAutomaticKeysInTheOrderTheyJoin) {
  CBateau* first = BoatOnFrame(0.0f, "first");
  CBateau* second = BoatOnFrame(0.0f, "second");
  ASSERT_EQ(CBateau::GetBoatCount(), 2);
  EXPECT_EQ(CBateau::GetBoat(0), first);
  EXPECT_EQ(CBateau::GetBoat(1), second);
  EXPECT_EQ(CBateau::GetBoat(2), nullptr);
  EXPECT_EQ(CBateau::GetBoat(-1), nullptr);
}

TEST_F(RegistryTest, AnIdAlreadyInTheRegistryIsNotAddedAgain) {
  auto* a = Hold(new CBateau());
  auto* b = Hold(new CBateau());
  a->SetId(40);
  // Two different boats share id 40, so the registry has to tell duplicates by id and not by
  // pointer. The first to register keeps the place.
  b->SetId(40);
  a->RegisterBoat();
  b->RegisterBoat();
  a->RegisterBoat();
  EXPECT_EQ(CBateau::GetBoatCount(), 1);
  EXPECT_EQ(CBateau::GetBoat(0), a);
}

TEST_F(RegistryTest, ABoatAttachedAgainIsListedOnce) {
  CBateau* boat = BoatOnFrame();
  SendMsg(boat, EMSG_ATTACH, 0, 0);
  EXPECT_EQ(CBateau::GetBoatCount(), 1);
}

TEST_F(RegistryTest, WalksFollowTheKeysAndBoatsLeaveWhenTheyGo) {
  std::vector<CBateau*> boats;
  // The ids join out of order, so a walk giving 10, 20, 30 cannot be following the order of
  // joining.
  for (const int id : {30, 10, 20}) {
    auto* boat = new CBateau();
    // The test takes its own reference instead of using Hold, because it has to decide when each
    // boat goes.
    boat->AddRef();
    boat->SetId(id);
    boat->RegisterBoat();
    boats.push_back(boat);
  }
  std::vector<int> walked;
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) walked.push_back(CBateau::GetBoat(i)->GetId());
  EXPECT_EQ(walked, (std::vector<int>{10, 20, 30}));
  // The walk ended at index 2, so this steps back to an earlier index; the answer must not depend
  // on which lookup came before.
  EXPECT_EQ(CBateau::GetBoat(1)->GetId(), 20) << "the same index again";
  // The vector keeps the order of joining, so boats[1] is id 10, the lowest key. Once it goes, id
  // 20 moves down to index 0.
  boats[1]->Release();
  EXPECT_EQ(CBateau::GetBoatCount(), 2);
  EXPECT_EQ(CBateau::GetBoat(0)->GetId(), 20);
  // Clearing the registry leaves the references held here in place, so the last two boats must
  // still be released, now without being listed.
  CBateau::ClearBoats();
  EXPECT_EQ(CBateau::GetBoatCount(), 0);
  boats[0]->Release();
  boats[2]->Release();
}

TEST_F(RegistryTest, NamesAreCutToTheirBuffers) {
  CBateau* boat = BoatOnFrame();
  boat->SetDisplayName(std::string(100, 'n').c_str());
  EXPECT_EQ(boat->GetDisplayName(), std::string(63, 'n'));
  boat->SetDisplayName(nullptr);
  EXPECT_EQ(boat->GetDisplayName(), "");
  boat->SetSailModelName(CVoile::kGenoa, std::string(300, 'g').c_str());
  EXPECT_EQ(boat->GetSailModelName(CVoile::kGenoa), std::string(254, 'g'));
  EXPECT_EQ(boat->GetSailModelName(CVoile::kMainsail), "");
}

TEST_F(RegistryTest, TheFieldsOtherPiecesKeepOnTheBoat) {
  CBateau* boat = BoatOnFrame();
  EXPECT_EQ(boat->GetNetPlayerId(), -1);
  EXPECT_EQ(boat->GetLobbyPlayerId(), -1);
  EXPECT_EQ(boat->GetCountry(), 16);
  boat->SetCameraRefresh(true);
  // Taking the refresh also clears it, so one request is answered once.
  EXPECT_TRUE(boat->TakeCameraRefresh());
  EXPECT_FALSE(boat->TakeCameraRefresh());
  boat->SetKindFlags(0x13);
  EXPECT_EQ(boat->GetKindFlags(), 0x13u);
}

TEST_F(RegistryTest, ABoxWatchOfTheBoatsCategoryLeavesOutABoatFlaggedExcluded) {
  CBateau* kept = BoatOnFrame(0.0f, "kept");
  CBateau* leftOut = BoatOnFrame(0.0f, "leftOut");
  // The flag has to be set before Start, which builds the watched list.
  leftOut->SetExcludedFromBoxWatch(true);
  for (CBateau* boat : {kept, leftOut}) CObjQRN::Register(boat);
  NodRef<CBhvBoundingBox> watch = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
  watch->SetWatchCategory(kept->GetCategory());
  ASSERT_TRUE(watch->Start());
  ASSERT_EQ(watch->GetWatched().GetMemberCount(), 1);
  EXPECT_EQ(watch->GetWatched().GetMember(0), kept);
  leftOut->SetExcludedFromBoxWatch(false);
  ASSERT_TRUE(watch->Reset());
  EXPECT_EQ(watch->GetWatched().GetMemberCount(), 2) << "the flag is read again when the list is rebuilt";
}

}  // namespace
}  // namespace simulation_test
