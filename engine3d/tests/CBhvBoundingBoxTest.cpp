// The bounding-box behaviour: firing on the first watched object inside (or, inverted, outside)
// its box, never with EMSG_NONE, the box forgotten when it leaves the scene, the watch of the
// boats of a category, and its chunks.
#include "engine3d/primitives/CBhvBoundingBox.h"

#include <gtest/gtest.h>

#include "engine3d/Engine3dLinks.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/tests/SceneTestSupport.h"
#include "framework/io/StreamResultCodes.h"

namespace scene_test {
namespace {

using behaviour_test::ChunkBuilder;

// A receiver that counts the sender's message.
class Listener : public CObjQRN {
 public:
  Listener() { Subscribe(EMSG_SOUND_EVENT); }
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    if (id == EMSG_SOUND_EVENT) {
      ++heard;
    }
    // The base class still gets the message after it is counted, so counting replaces none of its
    // handling.
    return CObjQRN::HandleMessage(id, a1, a2);
  }
  int heard = 0;
};

// Reports the boat class id, with the boats' exclusion from box watches.
inline CNodClassRecord g_boatRecord{"CBateau", framework::ClassIdOf("CBateau"), nullptr, &CObjQRN::ClassRecord,
                                    nullptr};
// Combines the two things the category watch is tested on: the class record the object reports,
// and the answer it gives about being left out.
class Boat : public CObjQRN, public engine3d::BoxWatchLink {
 public:
  explicit Boat(bool excluded) : m_excluded(excluded) {}
  const CNodClassRecord* GetClassRecord() const override { return &g_boatRecord; }
  bool IsExcludedFromBoxWatch() const override { return m_excluded; }

 private:
  bool m_excluded;
};

// Each test starts with a behaviour whose box spans -10 to 10 on every axis around the origin, and
// with a listener that counts what it fires. The watched group starts empty, so each test decides
// which objects are tested.
class BoundingBoxTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    listener = behaviour_test::MadeWithReference<Listener>();
    listener->SetName("warning");
    box = Place(behaviour_test::MadeWithReference<CPrimitiveBox>(), CVect3(0, 0, 0));
    // The upper corner is passed first, then the lower one.
    box->SetBox(CVect3(10, 10, 10), CVect3(-10, -10, -10));
    behaviour = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
    behaviour->SetMessageId(EMSG_SOUND_EVENT);
    behaviour->AddReceiver(listener);
    behaviour->SetBox(box);
  }
  void TearDown() override {
    // The behaviour goes first because it was given both the listener and the box. The listener
    // was never placed under a frame, so its creation reference is released by hand, while the
    // frames take the placed objects with them before the base fixture closes.
    behaviour.Reset();
    listener->Release();
    m_frames.clear();
    SceneFixture::TearDown();
  }
  // Puts the object (whose creation reference its new frame takes over) at `at`.
  template <class T>
  T* Place(T* object, const CVect3& at) {
    CGMRepere* frame = NewFrame("frame");
    frame->SetPosition(at, framework::kWorldFrame, false);
    object->Init("object", frame);
    // TakeOver keeps the reference NewFrame handed out; the frame, and the object under it, then
    // live until TearDown clears the list.
    m_frames.push_back(NodRef<CGMRepere>::TakeOver(frame));
    return object;
  }
  // The group is filled directly, without a watch category, and members can be added after Start,
  // as several tests do between two calls of Process.
  CObjQRN* Watched(const CVect3& at) {
    CObjQRN* object = Place(behaviour_test::MadeWithReference<CObjQRN>(), at);
    behaviour->GetWatched().AddMember(object);
    return object;
  }

  Listener* listener = nullptr;
  CPrimitiveBox* box = nullptr;
  NodRef<CBhvBoundingBox> behaviour;

 private:
  std::vector<NodRef<CGMRepere>> m_frames;
};

TEST_F(BoundingBoxTest, AWatchedObjectInsideFiresOnceAndOneOutsideDoesNot) {
  // At x = 50 the object is well past the box's limit of 10, so the first Process stays silent.
  Watched(CVect3(50, 0, 0));
  ASSERT_TRUE(behaviour->Start());
  behaviour->Process();
  EXPECT_EQ(listener->heard, 0);
  // Both new objects are inside, so a walk that went on after firing would bring the count to 2.
  Watched(CVect3(5, 5, -5));
  Watched(CVect3(0, 0, 0));
  behaviour->Process();
  EXPECT_EQ(listener->heard, 1) << "the walk stops at the first object that fires";
}

TEST_F(BoundingBoxTest, InvertedItFiresOnTheFirstWatchedObjectOutside) {
  behaviour->SetInvert(true);
  // This object is inside and stays first in the group, so the later firing shows that the walk
  // goes past members that do not qualify.
  Watched(CVect3(0, 0, 0));
  ASSERT_TRUE(behaviour->Start());
  behaviour->Process();
  EXPECT_EQ(listener->heard, 0);
  // With y = 30 against a limit of 10, one axis out of range is enough to count as outside.
  Watched(CVect3(0, 30, 0));
  behaviour->Process();
  EXPECT_EQ(listener->heard, 1);
}

TEST_F(BoundingBoxTest, NoMessageNeverFiresAndOnceOnlyFiresOnce) {
  Watched(CVect3(0, 0, 0));
  // The watched object is inside throughout, so the missing message is the only thing that holds
  // the firing back.
  behaviour->SetMessageId(EMSG_NONE);
  ASSERT_TRUE(behaviour->Start());
  behaviour->Process();
  EXPECT_EQ(listener->heard, 0);
  behaviour->SetMessageId(EMSG_SOUND_EVENT);
  // Set while the behaviour is already running. The first Process below brings the count from 0 to
  // 1, and the second must leave it there.
  behaviour->SetOnceOnly(true);
  behaviour->Process();
  behaviour->Process();
  EXPECT_EQ(listener->heard, 1);
}

TEST_F(BoundingBoxTest, TheBoxLeavingTheSceneIsForgottenAndTheBoxItselfIsNeverWatched) {
  // The box stands at its own centre and would count as inside if it were tested like any other
  // member.
  behaviour->GetWatched().AddMember(box);
  ASSERT_TRUE(behaviour->Start());
  behaviour->Process();
  EXPECT_EQ(listener->heard, 0) << "the box is not tested against itself";
  // The leave message carries the frame that goes, not the box hanging under it, so the behaviour
  // has to recognise its box by that frame.
  CNod* frame = CRepere::FromLink(box->GetFrame());
  SendMsg(behaviour.Get(), EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(frame), 0);
  EXPECT_EQ(behaviour->GetBox(), nullptr);
  EXPECT_EQ(behaviour->GetBoxId(), 0);
  // This object would be inside the old box, so silence shows that no box is left to test against.
  Watched(CVect3(0, 0, 0));
  behaviour->Process();
  EXPECT_EQ(listener->heard, 0);
}

TEST_F(BoundingBoxTest, ACategoryWatchesItsRegisteredBoatsThatAreNotLeftOut) {
  Boat* kept = Place(behaviour_test::MadeWithReference<Boat>(false), CVect3(0, 0, 0));
  Boat* leftOut = Place(behaviour_test::MadeWithReference<Boat>(true), CVect3(1, 0, 0));
  CObjQRN* notABoat = Place(behaviour_test::MadeWithReference<CObjQRN>(), CVect3(2, 0, 0));
  // All three are registered, so registration alone cannot explain which of them ends up being
  // watched.
  for (CObjQRN* object : {static_cast<CObjQRN*>(kept), static_cast<CObjQRN*>(leftOut), notABoat}) {
    CObjQRN::Register(object);
  }
  behaviour->SetWatchCategory(kept->GetCategory());
  // Start fills the watched group from the category; no Process is needed before looking at it. Of
  // the three, one boat asks to be left out and one object is not a boat, which leaves a single
  // member.
  ASSERT_TRUE(behaviour->Start());
  ASSERT_EQ(behaviour->GetWatched().GetMemberCount(), 1);
  EXPECT_EQ(behaviour->GetWatched().GetMember(0), kept);
}

TEST_F(BoundingBoxTest, ItsChunksRoundTripWithTheBoxSavedUnderItsId) {
  behaviour->SetInvert(true);
  behaviour->SetName("trigger");
  ASSERT_EQ(behaviour->Save(), 0u);
  // The behaviour refers to its box by id, so an id of 0 would make the comparison after loading
  // meaningless.
  ASSERT_NE(box->GetId(), 0);
  NodRef<CBhvBoundingBox> read = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
  ASSERT_EQ(read->LoadById(behaviour->GetId()), 0u);
  EXPECT_TRUE(read->IsInverted());
  EXPECT_EQ(read->GetBoxId(), box->GetId());
  // No category was set before saving, and -1 is the value that stands for none.
  EXPECT_EQ(read->GetWatchCategory(), -1);
  NodRef<CPrimitiveBox> saved = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
  EXPECT_EQ(saved->LoadById(box->GetId()), 0u) << "the box saved its own file";
}

TEST_F(BoundingBoxTest, ABoxHostingItsOwnTriggerSavesBothFilesOnce) {
  // The box writes its behaviours, and the behaviour writes its box: each file is written once.
  behaviour->SetName("trigger");
  ASSERT_TRUE(box->AddBehaviour(behaviour.Get()));
  // Loading the box has to create the behaviour it hosts from its class id, which needs a maker in
  // the factory.
  factory.makers[CBhvBoundingBox::ClassRecord()->classId] = [] { return new CBhvBoundingBox(); };
  // Saving starts once from the box and once from the behaviour, because the cycle can be entered
  // from either end and both files must load back whichever comes first.
  for (CObjGDB* first : std::initializer_list<CObjGDB*>{box, behaviour.Get()}) {
    ASSERT_EQ(first->Save(), 0u);
    NodRef<CPrimitiveBox> savedBox = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
    ASSERT_EQ(savedBox->LoadById(box->GetId()), 0u);
    EXPECT_EQ(savedBox->GetBehaviourCount(), 1);
    NodRef<CBhvBoundingBox> savedTrigger = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
    ASSERT_EQ(savedTrigger->LoadById(behaviour->GetId()), 0u);
    EXPECT_EQ(savedTrigger->GetBoxId(), box->GetId());
  }
}

TEST_F(BoundingBoxTest, OlderWatchChunksReadTheirCategoryAndAForeignSectionIsAWrongTag) {
  struct Case {
    std::uint16_t version;
    std::uint32_t category;
    bool wide;
    std::int32_t expected;
  };
  // Version 2 stores the category in 16 bits and version 3 in 32. The narrow 0xFFFF must come back
  // as -1 and not as 65535, while 6 reads the same in both widths.
  for (const Case& c : {Case{2, 0xFFFF, false, -1}, Case{2, 6, false, 6}, Case{3, 6, true, 6}}) {
    ChunkBuilder b;
    b.Named("old").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
    b.Begin("SBHS", 1).Begin("SBSD", 1).U8(0).U32(EMSG_SOUND_EVENT).End().End();
    b.Begin("SBBX", 1).Begin("SBXD", 1).U16(1).End().Begin("SBXL", c.version).U16(1);
    // The width written has to match the chunk version, since the reader chooses its field size by
    // it.
    c.wide ? b.U32(c.category) : b.U16(static_cast<std::uint16_t>(c.category));
    b.End().End();
    NodRef<CBhvBoundingBox> read = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
    ASSERT_EQ(behaviour_test::ReadChunksInto(*read, b.Bytes()), 0u) << c.version;
    EXPECT_EQ(read->GetWatchCategory(), c.expected);
    EXPECT_TRUE(read->IsInverted()) << "version 1 of the box chunk: invert alone";
  }
  ChunkBuilder b;
  b.Named("old").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
  // The sections before it carry the expected tags, so the error can only come from XBBX standing
  // where SBBX belongs.
  b.Begin("SBHS", 1).End().Begin("XBBX", 1).End();
  NodRef<CBhvBoundingBox> read = NodRef<CBhvBoundingBox>::Adopt(new CBhvBoundingBox());
  EXPECT_EQ(behaviour_test::ReadChunksInto(*read, b.Bytes()), framework::kErrWrongTag);
}

}  // namespace
}  // namespace scene_test
