// The collision manager: registration through objects and frames, the data caches, the contact
// lists across frames, clearing with the racing rules' records, and the instance pointer.
#include "simulation/collision/CCollisionManager.h"

#include <gtest/gtest.h>

#include "simulation/boat/CVoile.h"
#include "simulation/collision/CCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/tests/CollisionTestSupport.h"

namespace {

using namespace collision_test;

// Checks the collision manager on objects that the fixture places in frames. An object can be
// registered directly or through its frame, and both ways lead to one entry with one data cache.
// The caches are then stepped by hand: the game clock is set, BeginFrame opens a frame, and
// AddContact fills its contact list. The last tests cover how entries, records and the instance
// pointer go away. The expected start times rely on the fixture's clock reading 1000 until a test
// changes it.
class CCollisionManagerTest : public CollisionFixture {};

TEST_F(CCollisionManagerTest, RegisteringTwiceDirectlyAndThroughTheFrameGivesOneEntryAndOneCache) {
  CObjQRN* object = Place(CVect3());
  manager->Register(object);
  manager->Register(FrameOf(object));
  manager->Register(nullptr);
  // Neither the null pointer nor this plain CObjBhv may add an entry, so the count below stays at
  // the one made for the object.
  CObjBhv notAGameObject;
  manager->Register(&notAGameObject);
  EXPECT_EQ(manager->GetRegisteredCount(), 1);
  EXPECT_EQ(manager->GetCaches().GetCount(), 1);
  ASSERT_NE(manager->FindDataCache(object), nullptr);
  EXPECT_EQ(manager->FindDataCache(object)->GetObject(), object);
  EXPECT_EQ(manager->FindDataCache(nullptr), nullptr);

  CObjQRN* stranger = Place(CVect3());
  manager->Unregister(stranger);  // never registered: nothing changes
  EXPECT_EQ(manager->GetRegisteredCount(), 1);
  // The frame stands for the same entry as the object, so this undoes the direct registration, and
  // the cache goes with it.
  manager->Unregister(FrameOf(object));
  EXPECT_EQ(manager->GetRegisteredCount(), 0);
  EXPECT_EQ(manager->FindDataCache(object), nullptr);
}

TEST_F(CCollisionManagerTest, AContactThatLastsKeepsItsStartAndAnInterruptedOneStartsAgain) {
  CObjQRN* object = Place(CVect3());
  CObjQRN* other = Place(CVect3(5, 0, 0));
  manager->Register(object);
  CCollisionDataCache* cache = manager->FindDataCache(object);
  CBhvCollision* touched = Collide(other, CBhvCollision::kObstacle);

  framework::GameClock& clock = framework::TheGameClock();
  for (std::int32_t time : {1000, 1020, 1040}) {
    clock.GameTime = time;
    cache->BeginFrame();
    cache->AddContact(touched);
    cache->AddContact(touched);  // once per frame
    cache->AddContact(nullptr);
    ASSERT_EQ(cache->GetContacts().GetCount(), 1);
    // At 1020 and 1040 the contact was also in the frame before, so it carries its start of 1000
    // along instead of taking the current time.
    EXPECT_EQ(cache->GetContactStarts()[0], 1000);
  }
  clock.GameTime = 1060;
  cache->BeginFrame();  // a frame without the contact
  EXPECT_EQ(cache->GetContacts().GetCount(), 0);
  // BeginFrame turns the current list into the previous one, so the contact of 1040 is found here
  // while the new list is empty.
  EXPECT_EQ(cache->GetPreviousContacts().GetCount(), 1);
  clock.GameTime = 1080;
  // Now the empty list of 1060 becomes the previous one. The contact no longer has a predecessor,
  // so it starts afresh at 1080.
  cache->BeginFrame();
  cache->AddContact(touched);
  EXPECT_EQ(cache->GetContactStarts()[0], 1080);
}

TEST_F(CCollisionManagerTest, TheHullBoxIsTheFirstBoxChildAndTheMainsailBoxHangsBelowTheMainsailBeforeIt) {
  CObjQRN* boat = Place(CVect3());
  CGMRepere* frame = FrameOf(boat);
  // Children in order: the mainsail's frame (with a box below it), the hull box, another box.
  auto* sailFrame = new CGMRepere();
  frame->AddChildFrame(sailFrame);
  auto* mainsail = new CVoile();
  mainsail->AddRef();
  sailFrame->SetAttachedObject(mainsail);
  mainsail->SetType(CVoile::kMainsail);
  CGMRepere* sailBox = AddBox(*sailFrame, CVect3(0, 5, 0), CVect3(1, 4, 1));
  CGMRepere* hull = AddBox(*frame, CVect3(), CVect3(1, 1, 3));
  AddBox(*frame, CVect3(), CVect3(9, 9, 9));
  manager->Register(boat);
  CCollisionDataCache* cache = manager->FindDataCache(boat);
  EXPECT_EQ(cache->GetHullBoxFrame(), nullptr) << "found at the next frame's start";
  cache->BeginFrame();
  // The mainsail's frame is the first child but not a box, so it is passed over, and the third
  // child comes too late.
  EXPECT_EQ(cache->GetHullBoxFrame(), hull);
  EXPECT_EQ(cache->GetMainsailBoxFrame(), sailBox);
  mainsail->SetType(CVoile::kGenoa);
  // The search runs again at each frame's start, so a changed sail type also clears a box frame
  // found earlier.
  cache->BeginFrame();
  EXPECT_EQ(cache->GetMainsailBoxFrame(), nullptr) << "only below the mainsail";
}

TEST_F(CCollisionManagerTest, ClearDeletesTheRecordsAndStopsTheManager) {
  CObjQRN* object = Place(CVect3());
  manager->Register(object);
  // The records are handed over to the manager's list. Clear deletes them, so the test must not.
  for (int i = 0; i < 20; ++i) manager->GetRecords().Add(new CCollision());
  manager->GetRecords()[0]->Begin(object, object);
  EXPECT_EQ(manager->GetRecords()[0]->startTime, 1000);
  EXPECT_TRUE(manager->Clear());
  EXPECT_FALSE(manager->IsStarted());
  EXPECT_EQ(manager->GetRegisteredCount(), 0);
  EXPECT_EQ(manager->GetCaches().GetCount(), 0);
  EXPECT_EQ(manager->GetRecords().GetCount(), 0);
  EXPECT_EQ(manager->GetRecords().GetCapacity(), 0);
}

TEST_F(CCollisionManagerTest, ARecordBeginsOnlyOnce) {
  CObjQRN* a = Place(CVect3());
  CObjQRN* b = Place(CVect3());
  CCollision record;
  record.Begin(a, b);
  framework::TheGameClock().GameTime = 5000;
  // With the objects swapped and the clock at 5000, a second start would show up as b in first or
  // 5000 in a time.
  record.Begin(b, a);
  EXPECT_EQ(record.first, a);
  EXPECT_EQ(record.startTime, 1000);
  EXPECT_EQ(record.lastContactTime, 1000);
}

TEST_F(CCollisionManagerTest, TheInstanceIsTheLastManagerMadeUntilItGoes) {
  EXPECT_EQ(CCollisionManager::Instance(), manager.Get());
  manager.Reset();
  EXPECT_EQ(CCollisionManager::Instance(), nullptr);
}

TEST_F(CCollisionManagerTest, AnObjectThatGoesLeavesTheManager) {
  CObjQRN* object = Place(CVect3());
  // Nothing registers the object by hand here: giving it a collision behaviour is enough to make
  // the entry counted next.
  Collide(object, CBhvCollision::kObstacle);
  ASSERT_EQ(manager->GetRegisteredCount(), 1);
  // Emptying the placer's frames lets the object go without a call to Unregister, so the entry has
  // to be removed by the object's own end.
  placer.frames.clear();
  EXPECT_EQ(manager->GetRegisteredCount(), 0);
}

}  // namespace
