// Paths: interpolation nodes, playback onto the target's frame in both base modes, change
// detection, key replacement and removal, contexts, the frame messages of keys below a path,
// a path and its keys saved to object files and played back after loading (also in a fresh
// process), and the key-framer going first.
#include "motion/CQRNPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/io/CDataFolder.h"
#include "framework/io/Catalogs.h"
#include "framework/objects/CBhv.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNVect3.h"
#include "motion/CMNodeManager.h"
#include "motion/CQRNContextPath.h"
#include "motion/nodes/CMNodeKFV3.h"
#include "motion/tests/AnimationTestSupport.h"
#include "platform/os/Process.h"

namespace {

using animation_test::AnimationFixture;
using animation_test::ExpectNear;
using animation_test::SpyFrame;
using framework::CVect3;

// Set by the parent in the child's environment and read back in CQRNPathChildRun. When it is not
// set, the child test skips itself, so an ordinary run of all tests passes over it.
constexpr char kChildBaseVariable[] = "QUARNEL_PATH_CHILD_BASE";
constexpr char kChildRanMarker[] = "child-ran";  // left in the base by a child that played the path

// The value of interpolation key `index` of one channel of path.
CVect3 KeyValue(const CQRNPath* path, int channel, int index) {
  // Channels are 0 for position, 1 for rotation and 2 for scale. The key is dereferenced at once,
  // so index must name an existing key; -999 only stands for a value that is not a vector.
  const auto* value = dynamic_cast<const CMNVect3*>(path->GetKeyList(channel)->GetKey(index)->GetValue());
  return value != nullptr ? value->Get() : CVect3(-999, -999, -999);
}

class CQRNPathTest : public AnimationFixture {
 protected:
  // A path at world origin with keys (0 ms, (0,0,0)) and (1000 ms, (10,0,0)), linear, and a
  // target object on its own frame.
  void MakeLinearPath(const CVect3& origin = CVect3()) {
    // The path has to be hung first, because this call fills in pathFrame and the keys are hung
    // below that frame.
    path = Hang<CQRNPath>(origin, &pathFrame);
    HangKey(pathFrame, 0, CVect3());
    HangKey(pathFrame, 1000, CVect3(10, 0, 0));
    // A new path is cubic. Linear makes the expected values plain proportions: 250 ms gives 2.5
    // and 500 ms gives 5.
    path->SetInterpolation(CQRNTrack::kLinear);
    target = Hang<CObjQRN>(CVect3(), &targetFrame);
  }

  CQRNPath* path = nullptr;
  SpyFrame* pathFrame = nullptr;
  CObjQRN* target = nullptr;
  SpyFrame* targetFrame = nullptr;
};

TEST_F(CQRNPathTest, SetUpMakesThreeNamedNodesInTheManager) {
  // The later counts are compared with this one, so the test does not depend on what the manager
  // already holds.
  const std::uint32_t before = CQRNKeyFramer::NodeManager()->GetNodeCount();
  CQRNPath* made = Hang<CQRNPath>(CVect3());
  EXPECT_EQ(CQRNKeyFramer::NodeManager()->GetNodeCount(), before + 3);
  const char* names[] = {"PositionNode", "RotationNode", "ScaleNode"};
  for (int i = 0; i < CQRNPath::kChannelCount; ++i) {
    ASSERT_NE(made->GetNode(i), nullptr);
    EXPECT_STREQ(made->GetNode(i)->GetName(), names[i]);
    // Each node has the path's key list itself as input 1, so a change to the list is a change to
    // the node's input.
    EXPECT_EQ(made->GetNode(i)->GetInputValue(1), made->GetKeyList(i));
    EXPECT_EQ(made->GetNode(i)->GetInterpolation(), CMNodeKF::kCubic);
  }
  // A second set-up (a load after Init) makes nothing more.
  made->OnInit("again", nullptr);
  EXPECT_EQ(CQRNKeyFramer::NodeManager()->GetNodeCount(), before + 3);
  EXPECT_TRUE(made->QueryA() && made->QueryB() && made->QueryC() && made->QueryD());
}

TEST_F(CQRNPathTest, PlaysRelativeToItsOwnFrameAndMovesOnlyOnChange) {
  MakeLinearPath(CVect3(100, 0, 0));
  // Key places count from the path's frame: 100 for the path plus 5 halfway between the keys gives
  // 105.
  path->Apply(500, target, false);
  ExpectNear(targetFrame->position, CVect3(105, 0, 0));
  EXPECT_TRUE(targetFrame->notified);
  const int moves = targetFrame->positionSets;
  const int turns = targetFrame->angleSets;
  // The same time again gives the same place, so without force the frame must not be touched at
  // all.
  path->Apply(500, target, false);
  EXPECT_EQ(targetFrame->positionSets, moves);
  EXPECT_EQ(targetFrame->angleSets, turns);
  // Force writes position and angles once more although nothing has changed.
  path->Apply(500, target, true);
  EXPECT_EQ(targetFrame->positionSets, moves + 1);
  EXPECT_EQ(targetFrame->angleSets, turns + 1);
  // Past the last key at 1000 ms the last value holds, so the target stays at 100 + 10.
  path->Apply(1500, target, false);
  ExpectNear(targetFrame->position, CVect3(110, 0, 0));
}

TEST_F(CQRNPathTest, ForceAlsoScalesTheTarget) {
  MakeLinearPath();
  // The keys were never given a scale and play as 1, so a forced step must overwrite the 5 set
  // here.
  target->SetScale(CVect3(5, 5, 5));
  path->Apply(500, target, true);
  ExpectNear(target->GetOwnScale(), CVect3(1, 1, 1));
}

TEST_F(CQRNPathTest, PlaysRelativeToTheCapturedBase) {
  MakeLinearPath(CVect3(100, 0, 0));
  // The local position differs from the world position on purpose, to show which of the two is
  // captured.
  targetFrame->local = CVect3(1, 2, 3);
  targetFrame->ownAngles = CVect3(0, 0.5f, 0);
  // In mode 1 the captured base takes the place of the path's own frame, so the 100 of the path
  // must not show up in the result.
  path->SetBaseMode(1);
  path->CaptureBase(target);
  ExpectNear(path->GetBasePosition(), CVect3(1, 2, 3));
  path->Apply(250, target, false);
  // 250 of 1000 ms gives 2.5 along x, added to the captured 1; y and z keep the captured 2 and 3.
  ExpectNear(targetFrame->local, CVect3(3.5f, 2, 3));
  // Capturing from no object puts the base back to the origin.
  path->CaptureBase(nullptr);
  ExpectNear(path->GetBasePosition(), CVect3());
}

TEST_F(CQRNPathTest, AnglesAndScalesOfKeysArePlayed) {
  path = Hang<CQRNPath>(CVect3(), &pathFrame);
  CQRNKey* first = HangKey(pathFrame, 0, CVect3(), CVect3(0, 0, 0));
  first->SetScale(CVect3(1, 1, 1));
  SpyFrame* secondFrame = nullptr;
  CQRNKey* second = HangKey(pathFrame, 2000, CVect3(), CVect3(0, 1, 0), &secondFrame);
  second->SetScale(CVect3(3, 3, 3));
  // The scale was set after the key was hung, so the attach message is sent again to make the path
  // take the key in with its scale of 3. The pointers are cast to CNod* first because they travel
  // as plain integers, and no base class adjustment can happen on the way.
  SendMsg(second, EMSG_ATTACH, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(pathFrame)),
          reinterpret_cast<std::intptr_t>(static_cast<CNod*>(secondFrame)));
  path->SetInterpolation(CQRNTrack::kLinear);
  target = Hang<CObjQRN>(CVect3(), &targetFrame);
  path->Apply(1000, target, false);
  // 1000 ms lies halfway to the second key: half of the turn of 1, and a scale midway between 1
  // and 3.
  ExpectNear(targetFrame->angles, CVect3(0, 0.5f, 0));
  ExpectNear(target->GetOwnScale(), CVect3(2, 2, 2));
}

TEST_F(CQRNPathTest, InterpolationKindsMapOntoTheNodes) {
  path = Hang<CQRNPath>(CVect3());
  // The kind asked for, the kind the path stores, and the kind its nodes end up with. Path and
  // nodes have separate constants, so the mapping is checked and not assumed.
  struct Row {
    std::int32_t type;
    std::int32_t stored;
    std::int32_t node;
  };
  for (const Row& row : {Row{CQRNTrack::kLinear, CQRNTrack::kLinear, CMNodeKF::kLinear},
                         Row{CQRNTrack::kStep, CQRNTrack::kStep, CMNodeKF::kStep},
                         Row{CQRNTrack::kCubic, CQRNTrack::kCubic, CMNodeKF::kCubic},
                         Row{3, CQRNTrack::kCubic, CMNodeKF::kCubic}, Row{-1, CQRNTrack::kCubic, CMNodeKF::kCubic}}) {
    // The last two rows ask for kinds that do not exist, 3 and -1; both must fall back to cubic in
    // the path and in the nodes.
    path->SetInterpolation(row.type);
    EXPECT_EQ(path->GetInterpolation(), row.stored) << row.type;
    for (int i = 0; i < CQRNPath::kChannelCount; ++i) {
      EXPECT_EQ(path->GetNode(i)->GetInterpolation(), row.node) << row.type;
    }
  }
}

TEST_F(CQRNPathTest, StepInterpolationHoldsTheEarlierKey) {
  MakeLinearPath();
  path->SetInterpolation(CQRNTrack::kStep);
  // One millisecond before the second key: step still gives the first key's place, while linear is
  // already at 9.99.
  path->Apply(999, target, true);
  ExpectNear(targetFrame->position, CVect3());
  path->SetInterpolation(CQRNTrack::kLinear);
  path->Apply(999, target, true);
  ExpectNear(targetFrame->position, CVect3(9.99f, 0, 0));
}

TEST_F(CQRNPathTest, RemovingAndRetimingKeysUpdatesAllThreeLists) {
  path = Hang<CQRNPath>(CVect3(), &pathFrame);
  CQRNKey* a = HangKey(pathFrame, 0, CVect3());
  CQRNKey* b = HangKey(pathFrame, 1000, CVect3(10, 0, 0));
  EXPECT_EQ(path->GetKeyList(0)->GetCount(), 2);
  // Retiming has to reach the key object, the path's duration and all three lists, or the channels
  // would run apart.
  EXPECT_TRUE(path->SetKeyTime(b, 3000));
  EXPECT_EQ(b->GetTime(), 3000u);
  EXPECT_EQ(path->GetDuration(), 3000u);
  // The lists keep time in seconds, so 3000 ms becomes 3.0.
  EXPECT_NEAR(path->GetKeyList(1)->GetKey(1)->GetTime(), 3.0f, 1e-6f);
  EXPECT_FALSE(path->SetKeyTime(nullptr, 1));
  EXPECT_TRUE(path->RemoveKey(a));
  for (int i = 0; i < CQRNPath::kChannelCount; ++i) {
    EXPECT_EQ(path->GetKeyList(i)->GetCount(), 1);
  }
  EXPECT_FALSE(path->RemoveKey(a));
  EXPECT_FALSE(path->RemoveKey(nullptr));
}

TEST_F(CQRNPathTest, AKeyReplacedAtTheSameTimeIsNotFoundAgain) {
  path = Hang<CQRNPath>(CVect3(), &pathFrame);
  CQRNKey* a = HangKey(pathFrame, 1000, CVect3(1, 0, 0));
  // Two keys cannot share a time within a list: the second takes the place of the first, and the
  // count stays at 1.
  CQRNKey* b = HangKey(pathFrame, 1000, CVect3(2, 0, 0));
  EXPECT_EQ(path->GetKeyList(0)->GetCount(), 1);
  // a's interpolation key was replaced by b's: removing a leaves b's values in place.
  EXPECT_FALSE(path->RemoveKey(a));
  EXPECT_EQ(path->GetKeyList(0)->GetCount(), 1);
  EXPECT_EQ(path->GetKeyList(0)->GetKey(0), b->GetPathKey());
  EXPECT_TRUE(path->RemoveKey(b));
  EXPECT_EQ(path->GetKeyList(0)->GetCount(), 0);
}

TEST_F(CQRNPathTest, MovingAKeyFrameReaddsItRelativeToThePath) {
  path = Hang<CQRNPath>(CVect3(100, 0, 0), &pathFrame);
  CQRNKey* key = HangKey(pathFrame, 1000, CVect3(1, 0, 0));
  // The message carries a world position, as its last argument says. With the path at 100, the
  // key's value has to become 104 - 100 = 4.
  CVect3 moved(104, 0, 0);
  SendMsg(key, EMSG_POSITION_SET, reinterpret_cast<std::intptr_t>(&moved), framework::kWorldFrame);
  // A moved key must replace its old entry, not add a second one. This is an ASSERT because
  // KeyValue dereferences the key.
  ASSERT_EQ(path->GetKeyList(0)->GetCount(), 1);
  ExpectNear(KeyValue(path, 0, 0), CVect3(4, 0, 0));
  // Angles are relative to the path as well: a key turned to 3 below a path turned to 1 is stored
  // as 2.
  pathFrame->angles = CVect3(0, 1, 0);
  CVect3 turned(0, 3, 0);
  SendMsg(key, EMSG_ROTATION_SET, reinterpret_cast<std::intptr_t>(&turned), 0);
  ExpectNear(KeyValue(path, 1, 0), CVect3(0, 2, 0));
  CVect3 scaled(2, 2, 2);
  SendMsg(key, EMSG_SCALE_SET, reinterpret_cast<std::intptr_t>(&scaled), 0);
  ExpectNear(KeyValue(path, 2, 0), CVect3(2, 2, 2));
  EXPECT_EQ(path->GetKeyCount(), 1);
}

TEST_F(CQRNPathTest, APathFrameNeverTurns) {
  path = Hang<CQRNPath>(CVect3());
  CVect3 requested(1, 2, 3);
  SendMsg(path, EMSG_ROTATION_SET, reinterpret_cast<std::intptr_t>(&requested), 0);
  // The message passes a pointer to the caller's own vector, and the path answers by zeroing it
  // there.
  ExpectNear(requested, CVect3());
}

TEST_F(CQRNPathTest, ContextsSaveAndRestoreTheHostOfABehaviour) {
  MakeLinearPath();
  CBhv* bhv = behaviour_test::MadeWithReference<behaviour_test::CountingBhv>();
  ASSERT_TRUE(target->AddBehaviour(bhv));
  // Position and angles are set before the context is made, since this is the state it has to
  // bring back.
  targetFrame->position = CVect3(7, 0, 0);
  targetFrame->ownAngles = CVect3(0, 1, 0);
  EXPECT_TRUE(path->AddTarget(bhv));
  EXPECT_TRUE(path->AttachContext(bhv));
  // Attaching the same behaviour twice succeeds but keeps a single context.
  EXPECT_TRUE(path->AttachContext(bhv));
  EXPECT_EQ(path->GetContextCount(), 1);
  auto* context = static_cast<CQRNContextPath*>(path->FindContext(bhv));
  ASSERT_NE(context, nullptr);
  ExpectNear(context->GetPosition(), CVect3(7, 0, 0));
  // Playing moves the target from 7 to 5, so the restore below has something to undo.
  path->Apply(500, target, true);
  ExpectNear(targetFrame->position, CVect3(5, 0, 0));
  EXPECT_TRUE(path->RestoreContext(bhv));
  ExpectNear(targetFrame->position, CVect3(7, 0, 0));
  ExpectNear(targetFrame->ownAngles, CVect3(0, 1, 0));
  EXPECT_FALSE(path->AttachContext(nullptr));
  // Removing the target takes its context along.
  EXPECT_TRUE(path->RemoveTarget(bhv));
  EXPECT_EQ(path->GetContextCount(), 0);
  // A context of something that is not a behaviour saves the neutral place.
  CObjQRN plain;
  EXPECT_TRUE(path->AttachContext(&plain));
  ExpectNear(static_cast<CQRNContextPath*>(path->FindContext(&plain))->GetScale(), CVect3(1, 1, 1));
}

TEST_F(CQRNPathTest, KeysComeFromTheFactory) {
  path = Hang<CQRNPath>(CVect3());
  CQRNKey* key = path->CreateKey();
  ASSERT_NE(key, nullptr);
  // The caller holds the only reference and has to release it.
  EXPECT_EQ(key->GetRefCount(), 1);
  key->Release();
  // With no maker registered for the key class, the factory has nothing to build, and CreateKey
  // reports that with null.
  factory.makers.erase(CQRNKey::ClassRecord()->classId);
  EXPECT_EQ(path->CreateKey(), nullptr);
}

TEST_F(CQRNPathTest, WithoutAKeyFramerAPathPlaysNothingUntilOneExists) {
  // Nodes live in the key-framer's manager, so a path made now gets none. Its key lists fill up
  // all the same and are used once nodes can be made.
  ReleaseKeyFramer();
  path = Hang<CQRNPath>(CVect3(), &pathFrame);
  HangKey(pathFrame, 0, CVect3());
  HangKey(pathFrame, 1000, CVect3(10, 0, 0));
  EXPECT_EQ(path->GetNode(0), nullptr);
  EXPECT_EQ(path->GetKeyList(0)->GetCount(), 2);
  target = Hang<CObjQRN>(CVect3(), &targetFrame);
  // Even a forced step must leave the target's frame alone while there are no nodes.
  path->Apply(0, target, true);
  EXPECT_EQ(targetFrame->positionSets, 0);
  keyFramer = new CQRNKeyFramer();
  keyFramer->AddRef();
  ASSERT_TRUE(keyFramer->Init());
  // Playing is what makes the missing nodes. They read the lists filled earlier, so both keys
  // count at once.
  path->Apply(500, target, true);
  ASSERT_NE(path->GetNode(0), nullptr);
  EXPECT_EQ(CQRNKeyFramer::NodeManager()->GetNodeCount(), 3u);
  EXPECT_EQ(path->GetNode(0)->GetInterpolation(), CMNodeKF::kCubic);  // the stored kind
  ExpectNear(targetFrame->position, CVect3(5, 0, 0));
  DropScene();
}

TEST_F(CQRNPathTest, AfterTheKeyFramerIsReplacedPathsPlayInTheNewOne) {
  MakeLinearPath();
  path->Apply(250, target, false);
  ExpectNear(targetFrame->position, CVect3(2.5f, 0, 0));
  ReleaseKeyFramer();
  EXPECT_EQ(CQRNKeyFramer::NodeManager(), nullptr);
  const int moves = targetFrame->positionSets;
  // The manager is gone, but the path still has its node objects, as the next lines show. Playing
  // must do nothing, while a change of kind still reaches the nodes.
  path->Apply(750, target, true);
  path->SetInterpolation(CQRNTrack::kStep);
  EXPECT_EQ(path->GetNode(0)->GetInterpolation(), CMNodeKF::kStep);
  // Linear is the last kind stored before the new key-framer comes, and the nodes made there must
  // take it over.
  path->SetInterpolation(CQRNTrack::kLinear);
  EXPECT_EQ(targetFrame->positionSets, moves);
  // A new key-framer: the path's nodes are made again in its manager, with the stored kind.
  keyFramer = new CQRNKeyFramer();
  keyFramer->AddRef();
  ASSERT_TRUE(keyFramer->Init());
  path->Apply(750, target, true);
  ExpectNear(targetFrame->position, CVect3(7.5f, 0, 0));
  CMNodeManager* manager = CQRNKeyFramer::NodeManager();
  EXPECT_EQ(manager->GetNodeCount(), 3u);
  // One time input per channel is bound. More than three would mean that nodes of an earlier
  // manager were still registered.
  EXPECT_EQ(manager->GetBoundInputCount(), 3u);
  EXPECT_EQ(path->GetNode(0)->GetInterpolation(), CMNodeKF::kLinear);
  // Init again replaces the manager once more; the path follows it there too.
  ASSERT_TRUE(keyFramer->Init());
  path->Apply(500, target, true);
  ExpectNear(targetFrame->position, CVect3(5, 0, 0));
  EXPECT_EQ(CQRNKeyFramer::NodeManager()->GetNodeCount(), 3u);
  // The path, its keys and the key-framer go in the usual order, taking the nodes along.
  DropScene();
  EXPECT_EQ(CQRNKeyFramer::NodeManager()->GetNodeCount(), 0u);
  EXPECT_EQ(CQRNKeyFramer::NodeManager()->GetBoundInputCount(), 0u);
}

// --- Saved to object files, loaded and played back ---

struct KeyPlace {
  std::uint32_t ms;
  // Place relative to the path's frame, not in the world; LoadAndPlay adds the path's position to
  // it.
  CVect3 local;
  CVect3 angles;
  float scale;
};

const KeyPlace kPlaces[] = {{0, CVect3(0, 0, 0), CVect3(0, 0, 0), 1.0f},
                            {800, CVect3(4, 1, 0), CVect3(0, 0.5f, 0), 1.5f},
                            {1700, CVect3(6, 3, 2), CVect3(0.2f, 1.0f, 0), 1.0f},
                            {3000, CVect3(10, 0, -4), CVect3(0, 2.0f, 0.1f), 2.0f}};
// The times fall on every key, between keys, 1 ms before the last one and past the end, so holding
// the last value is compared too.
const std::uint32_t kSampleTimes[] = {0, 100, 650, 800, 1234, 1700, 2222, 2999, 3000, 4000};

// The world positions and absolute angles the target takes at each sample time.
std::vector<CVect3> Play(CQRNPath* path, CObjQRN* target, SpyFrame* targetFrame) {
  std::vector<CVect3> samples;
  for (std::uint32_t ms : kSampleTimes) {
    // Force makes each step write all of its values, so no sample is left over from the time
    // before. Three vectors are stored per time, 30 for the ten times, with the scale last.
    path->Apply(ms, target, true);
    samples.push_back(targetFrame->position);
    samples.push_back(targetFrame->angles);
    samples.push_back(target->GetOwnScale());
  }
  return samples;
}

void WriteSamples(const std::filesystem::path& file, const std::vector<CVect3>& samples,
                  const std::vector<std::int32_t>& keyIds, std::int32_t pathId) {
  std::ofstream out(file);
  // Nine significant digits are enough to read a single precision value back exactly.
  out.precision(9);
  // The file has no counts: the path id, then one key id per line, then the samples.
  // PlaysThePathSavedByTheParent reads in the same order, so both must change together.
  out << pathId << '\n';
  for (std::int32_t id : keyIds) {
    out << id << '\n';
  }
  for (const CVect3& v : samples) {
    out << v.x << ' ' << v.y << ' ' << v.z << '\n';
  }
}

void ExpectSameSamples(const std::vector<CVect3>& actual, const std::vector<CVect3>& expected) {
  // The loop indexes both vectors by the same number, so different lengths have to stop here.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectNear(actual[i], expected[i], 1e-5f);
  }
}

class CQRNPathFileTest : public CQRNPathTest {
 protected:
  // Saves a linear path with the keys of kPlaces; the samples it plays, the ids in *keyIds.
  std::vector<CVect3> SaveAndPlay(std::vector<std::int32_t>* keyIds, std::int32_t* pathId) {
    path = Hang<CQRNPath>(CVect3(50, 0, 0), &pathFrame);
    path->SetName("path");
    path->SetInterpolation(CQRNTrack::kLinear);
    for (const KeyPlace& place : kPlaces) {
      CQRNKey* key = HangKey(pathFrame, place.ms, place.local, place.angles);
      CVect3 scale(place.scale, place.scale, place.scale);
      key->SetScale(scale);
      // The message makes the path take in the scale, which was set only after the key was hung.
      SendMsg(key, EMSG_SCALE_SET, reinterpret_cast<std::intptr_t>(&scale), 0);
      key->SetName("key");
      EXPECT_EQ(key->Save(), 0u);
      // The ids are kept in the order of kPlaces, because loading pairs them with the places by
      // position.
      keyIds->push_back(key->GetId());
    }
    EXPECT_EQ(path->Save(), 0u);
    *pathId = path->GetId();
    target = Hang<CObjQRN>(CVect3(), &targetFrame);
    return Play(path, target, targetFrame);
  }

  // Loads the saved path and its keys by id into fresh objects made by the factory, hangs the
  // keys' frames below the path's frame where the composite places them, and plays the path.
  std::vector<CVect3> LoadAndPlay(std::int32_t pathId, const std::vector<std::int32_t>& keyIds) {
    // The same origin as in SaveAndPlay; any other would shift every sampled position.
    SpyFrame* frame = NewFrame(frames, CVect3(50, 0, 0));
    CNod* made = nullptr;
    EXPECT_EQ(framework::CreateObjectById(CQRNPath::ClassRecord()->classId, &made), 0);
    auto* loadedPath = static_cast<CQRNPath*>(made);
    loadedPath->AttachToFrame(frame);
    EXPECT_EQ(loadedPath->LoadById(pathId), 0u);
    // A new path starts out cubic, so linear here can only have come from the loaded file.
    EXPECT_EQ(loadedPath->GetNode(0)->GetInterpolation(), CMNodeKF::kLinear);
    for (std::size_t i = 0; i < keyIds.size(); ++i) {
      CNod* key = nullptr;
      EXPECT_EQ(framework::CreateObjectById(CQRNKey::ClassRecord()->classId, &key), 0);
      auto* loadedKey = static_cast<CQRNKey*>(key);
      // World position is the path's plus the key's own offset: the second key stands at (54, 1,
      // 0).
      SpyFrame* keyFrame = NewFrame(keyFrames, frame->position + kPlaces[i].local);
      keyFrame->local = kPlaces[i].local;
      keyFrame->ownAngles = kPlaces[i].angles;
      loadedKey->AttachToFrame(keyFrame);
      EXPECT_EQ(loadedKey->LoadById(keyIds[i]), 0u);
      // Sent only after loading, so that the path takes the key in with the time and scale read
      // from its file.
      SendMsg(loadedKey, EMSG_ATTACH, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(frame)),
              reinterpret_cast<std::intptr_t>(static_cast<CNod*>(keyFrame)));
    }
    EXPECT_EQ(loadedPath->GetKeyCount(), static_cast<int>(keyIds.size()));
    SpyFrame* loadedTargetFrame = nullptr;
    CObjQRN* loadedTarget = Hang<CObjQRN>(CVect3(), &loadedTargetFrame);
    return Play(loadedPath, loadedTarget, loadedTargetFrame);
  }
};

TEST_F(CQRNPathFileTest, APathLoadedFromItsFilesPlaysTheSameValues) {
  std::vector<std::int32_t> keyIds;
  std::int32_t pathId = 0;
  const std::vector<CVect3> expected = SaveAndPlay(&keyIds, &pathId);
  // The saved path and keys go first, so what is played next comes from the files.
  DropScene();
  ExpectSameSamples(LoadAndPlay(pathId, keyIds), expected);
}

TEST_F(CQRNPathFileTest, APathLoadedInAFreshProcessPlaysTheSameValues) {
  std::vector<std::int32_t> keyIds;
  std::int32_t pathId = 0;
  const std::vector<CVect3> samples = SaveAndPlay(&keyIds, &pathId);
  // Written before the launch, since the child reads its ids and expected values from this file.
  WriteSamples(Base() / "samples.txt", samples, keyIds, pathId);
  platform::os::LaunchRequest request;
  // On Linux this link names the running executable, so the child is the same test program,
  // narrowed by the filter to the child test.
  request.program = std::filesystem::read_symlink("/proc/self/exe").string();
  request.arguments = {"--gtest_filter=CQRNPathChildRun.*"};
  request.environment = {std::string(kChildBaseVariable) + "=" + Base().string()};
  std::string error;
  const auto pid = platform::os::LaunchProcess(request, &error);
  ASSERT_TRUE(pid.has_value()) << error;
  EXPECT_EQ(platform::os::WaitForProcess(*pid), 0);
  // A child whose filter matched nothing would exit 0 as well.
  EXPECT_TRUE(std::filesystem::exists(Base() / kChildRanMarker)) << "the child never played the path";
}

// Run only as the child of APathLoadedInAFreshProcessPlaysTheSameValues: the base folder named
// by the environment, the ids and samples the parent wrote there.
class CQRNPathChildRun : public CQRNPathFileTest {
 protected:
  void SetUp() override {
    m_base = std::getenv(kChildBaseVariable);
    if (m_base == nullptr) {
      // Skipping returns from SetUp before the base fixture is set up. TearDown still runs after a
      // skip, which is why it tests m_base as well.
      GTEST_SKIP() << "runs as the child of CQRNPathFileTest.APathLoadedInAFreshProcessPlaysTheSameValues";
    }
    CQRNPathFileTest::SetUp();
    // The catalogs are named without a folder, so the parent's base has to be the current
    // directory before they are loaded.
    std::filesystem::current_path(m_base);
    framework::LoadMainCatalog("main.cat");
    framework::LoadRuntimeCatalog("Runtime.cat");
  }
  void TearDown() override {
    if (m_base != nullptr) {
      CQRNPathFileTest::TearDown();
    }
  }

  const char* m_base = nullptr;
};

TEST_F(CQRNPathChildRun, PlaysThePathSavedByTheParent) {
  std::ifstream in(std::filesystem::path(m_base) / "samples.txt");
  std::int32_t pathId = 0;
  in >> pathId;
  // The number of ids is not in the file; it follows from kPlaces, which parent and child share
  // because they are the same program.
  std::vector<std::int32_t> keyIds(std::size(kPlaces));
  for (std::int32_t& id : keyIds) {
    in >> id;
  }
  std::vector<CVect3> expected;
  CVect3 v;
  // Reading stops at the end of the file or at the first incomplete triple.
  while (in >> v.x >> v.y >> v.z) {
    expected.push_back(v);
  }
  // Ten times with three vectors each make 30. A cut-off file fails here and leaves no marker.
  ASSERT_EQ(expected.size(), std::size(kSampleTimes) * 3);
  ExpectSameSamples(LoadAndPlay(pathId, keyIds), expected);
  // Opening the stream is enough to create the empty marker. It only tells that playback was
  // reached; samples that differ show in the child's exit code instead.
  std::ofstream(std::filesystem::path(m_base) / kChildRanMarker);
}

}  // namespace
