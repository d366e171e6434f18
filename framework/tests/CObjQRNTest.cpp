// Game objects: frames and graphics, scale and box, the "QRN " chunk with its older "GFXS", the
// registries and name lookup, behaviours reacting to their frame leaving the scene, and the
// frame's network state. Also the list cursor.
#include "framework/objects/CObjQRN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CIteratorList.h"
#include "framework/services/NetObjectLink.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"

// The network engine's packet as far as these tests need one: the stand-in link decodes it.
class CNetPacket {
 public:
  // The network test brace-initialises packets as type first, then payload, so these two members
  // must keep this order.
  std::uint32_t type = 0;
  std::vector<std::uint8_t> payload;
};

namespace {

using namespace behaviour_test;
using framework::kErrChunkRead;

// SetUp registers the FakeGraphic maker under this id, and the round trip test expects the same
// number in front of the first graphic in "GFXS".
constexpr std::uint32_t kGraphicClass = 0x80000328;

// A game object of a class without graphics of its own (as the course, keys and tracks).
class BareObject : public CObjQRN {
 public:
  // The flag concerns what is stored and loaded, not the list in memory: AddGraphic, RemoveGraphic
  // and Draw still work on such an object, as the drawing test relies on.
  BareObject() { SetNoGraphics(true); }
};

// A game object that reports its end.
class TrackedObject : public CObjQRN {
 public:
  // Keeps a pointer to the caller's flag and writes through it in the destructor, so the flag must
  // outlive the object.
  explicit TrackedObject(bool* destroyed) : m_destroyed(destroyed) {}
  ~TrackedObject() override { *m_destroyed = true; }

 private:
  bool* m_destroyed;
};

// A buoy: one of the world classes.
class FakeBuoy : public CObjQRN {
 public:
  // This record is what sets the class apart from a plain CObjQRN: the registry test expects a
  // FakeBuoy among the world objects and a CObjQRN outside them. The record is static, so the
  // returned pointer stays valid after the call and is the same for each FakeBuoy.
  const CNodClassRecord* GetClassRecord() const override {
    static CNodClassRecord record{"CBouee", framework::ClassIdOf("CBouee"), nullptr, &CObjQRN::ClassRecord, nullptr};
    return &record;
  }
};

// The network engine: records what is sent, decodes CNetPacket, lets only player 7 move objects.
class FakeNet : public framework::NetObjectLink {
 public:
  int SendObjectMessage(const CNod* object, std::uint32_t to, std::uint32_t type,
                        std::span<const std::uint8_t> payload) override {
    sentTo = to;
    sentType = type;
    // The payload is copied because a span does not own its bytes and the sender's buffer may be
    // gone when the test compares them.
    sent.assign(payload.begin(), payload.end());
    return 0;
  }
  bool ReadObjectMessage(const CNetPacket* packet, framework::NetObjectMessage* out) override {
    // Passes the payload on without looking at its length or values, and reports success. A packet
    // that is too short or holds a NaN must therefore be turned down by the game object itself.
    out->type = packet->type;
    out->payload = packet->payload;
    return true;
  }
  // Ignores the object and answers by player number alone, so a test picks the allowed or the
  // refused path through the player it passes to OnNetMessage.
  bool MayUpdate(std::uint32_t player, const CNod*) override { return player == 7; }
  // Game objects use no engine messages and no table.
  int SendEngineMessage(const CNod*, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>) override { return 0; }
  bool ReadEngineMessage(const CNetPacket*, framework::NetEngineMessage*) override { return false; }
  CNod* GetNetObject(std::uint32_t) const override { return nullptr; }
  std::uint32_t RegisterNetObject(CNod*, std::uint8_t, std::uint32_t) override { return 0xFFFFFF; }
  std::uint32_t RegisterPeerObject(CNod*, std::uint32_t, std::uint32_t) override { return 0xFFFFFF; }
  void ForgetNetObject(const CNod*) override {}

  // Starts at a number no test sends to, so that reading 1 after a send proves the call arrived.
  std::uint32_t sentTo = 99;
  std::uint32_t sentType = 0;
  std::vector<std::uint8_t> sent;
};

// Gives the bytes of each float, lowest byte first, as the net payload holds them. Shifting the
// bits makes the result independent of the host's byte order: 1.0f is 0x3f800000 and becomes 00 00
// 80 3f.
std::vector<std::uint8_t> Floats(std::initializer_list<float> values) {
  std::vector<std::uint8_t> bytes;
  for (float v : values) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return bytes;
}

class CObjQRNTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    factory.makers[kGraphicClass] = [] { return new FakeGraphic(); };
    // A behaviour, not a graphic: the "NotAGraphicsClass" case needs an id that the factory can
    // make but that "GFXS" must refuse.
    factory.makers[0x80000001] = [] { return new CountingBhv(); };
  }
  void TearDown() override {
    // A test's FakeNet is a local that has already ended here, so the installed pointer has to go
    // before the remaining clean-up could reach it.
    framework::InstallNetObjectLink(nullptr);
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  // A graphic owned by the test (the 3-D engine owns graphics in the game).
  FakeGraphic* Graphic(CVect3 scale) {
    // Each graphic has its own heap allocation, so pointers handed out earlier stay valid when the
    // vector grows. As a fixture member the vector also outlives the objects local to a test body
    // that list these graphics.
    m_graphics.emplace_back(std::make_unique<FakeGraphic>());
    m_graphics.back()->scale = scale;
    return m_graphics.back().get();
  }

  // Releases the first `listed` objects the factory made during a load: the graphics the object
  // kept (graphics are not owned by their object; the loader released the others).
  void ReleaseMadeGraphics(int listed) {
    // Clear the object that was read before calling this, or its list would still point at the
    // released graphics. The range must not go past `listed`: later entries in `made` were already
    // released by the loader.
    for (int i = 0; i < listed; ++i) {
      factory.made[static_cast<std::size_t>(i)]->Release();
    }
    factory.made.clear();
  }

  std::vector<std::unique_ptr<FakeGraphic>> m_graphics;
};

TEST_F(CObjQRNTest, GameObjectChunksRoundTrip) {
  CObjQRN written;
  written.SetName("boat");
  written.SetUserValue(1234);
  FakeGraphic* hull = Graphic(CVect3(1, 2, 1));
  hull->SetName("hull");
  hull->quality = 3;
  FakeGraphic* mast = Graphic(CVect3(3, 1, 1));
  mast->SetName("mast");
  mast->quality = 5;
  written.AddGraphic(hull);
  written.AddGraphic(mast);
  // Adding hull a second time must change nothing; the count stored in the file, checked below, is
  // 2 as well.
  written.AddGraphic(hull);
  EXPECT_EQ(written.GetGraphicCount(), 2) << "a graphic is listed once";
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(written, &result);
  ASSERT_EQ(result, 0u);

  // "QRN " holds GFXS, UDAT and QRNS in this order, after the behaviour owner's "SBHV".
  const long section = FindTag(bytes, "QRN ");
  ASSERT_GT(section, FindTag(bytes, "SBHV"));
  const long gfxs = FindTag(bytes, "GFXS");
  const long udat = FindTag(bytes, "UDAT");
  const long qrns = FindTag(bytes, "QRNS");
  // A chunk header takes 10 bytes: a tag of 4, a size of 4 and a version of 2. "GFXS" follows the
  // "QRN " header directly, with nothing in between.
  EXPECT_EQ(gfxs, section + 10);
  EXPECT_LT(gfxs, udat);
  EXPECT_LT(udat, qrns);
  EXPECT_EQ(U16At(bytes, gfxs + 8), 2) << "GFXS version";
  EXPECT_EQ(bytes.at(gfxs + 10), 1) << "visible byte";
  // Offsets inside "GFXS": the version is at 8, the visible byte at 10, the two-byte count at 11,
  // and the first graphic's class id at 11 + 2 = 13.
  EXPECT_EQ(U16At(bytes, gfxs + 11), 2) << "graphics count";
  EXPECT_EQ(U32At(bytes, gfxs + 13), kGraphicClass);
  EXPECT_EQ(U32At(bytes, udat + 10), 1234u);
  // The size field counts from the chunk's own tag, header included. "QRN " is the last chunk, so
  // its size equals the distance from its tag to the end of the data.
  EXPECT_EQ(U32At(bytes, section + 4), bytes.size() - section);

  CObjQRN read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  EXPECT_EQ(read.GetName(), "boat");
  EXPECT_EQ(read.GetUserValue(), 1234);
  ASSERT_EQ(read.GetGraphicCount(), 2);
  // The factory lists what it made in creation order, which is the order in the file: hull first,
  // then mast.
  ASSERT_EQ(factory.made.size(), 2u);
  auto* readHull = static_cast<FakeGraphic*>(factory.made[0]);
  auto* readMast = static_cast<FakeGraphic*>(factory.made[1]);
  EXPECT_EQ(readHull->GetName(), "hull");
  EXPECT_EQ(readHull->quality, 3);
  EXPECT_EQ(readMast->quality, 5);
  // The stored scale is what GetScale gave: the largest per axis over the graphics.
  EXPECT_EQ(read.GetOwnScale().x, 3.0f);
  // With hull at (1, 2, 1) and mast at (3, 1, 1), the maxima per axis are 3, 2 and 1. The result
  // matches neither graphic's own scale.
  EXPECT_EQ(read.GetOwnScale().y, 2.0f);
  EXPECT_EQ(read.GetOwnScale().z, 1.0f);
  read.Clear();
  ReleaseMadeGraphics(2);
}

TEST_F(CObjQRNTest, WithoutGraphicsOfItsOwnGfxsIsFiveBytesAndIgnoredWhenRead) {
  BareObject bare;
  bare.SetName("course");
  bare.AddGraphic(Graphic(CVect3(2, 2, 2)));
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(bare, &result);
  ASSERT_EQ(result, 0u);
  const long gfxs = FindTag(bytes, "GFXS");
  // The whole chunk is 13 bytes: 4 of tag, 4 of size, and then the five of version (2), visible
  // byte (1) and count (2). The count is 0 although a graphic was added above.
  EXPECT_EQ(U32At(bytes, gfxs + 4), 13u);
  EXPECT_EQ(U16At(bytes, gfxs + 11), 0);

  // A file holding graphics loads into such a class without making any.
  CObjQRN full;
  full.SetName("course");
  FakeGraphic* buoy = Graphic(CVect3(1, 1, 1));
  buoy->SetName("buoy");
  full.AddGraphic(buoy);
  const std::vector<std::uint8_t> withGraphics = WrittenChunks(full, &result);
  ASSERT_EQ(result, 0u);
  BareObject read;
  EXPECT_EQ(ReadChunksInto(read, withGraphics), 0u);
  EXPECT_EQ(read.GetGraphicCount(), 0);
  // The factory also records objects that are released again during a load, so an empty list shows
  // that the stored graphic was not even created.
  EXPECT_TRUE(factory.made.empty());
}

// "QRN " sections built by hand, from older and broken files.
struct SectionCase {
  const char* name;
  std::uint16_t gfxsVersion;
  // Whether the built section contains the visible byte. When written, the byte is 0, so a reader
  // that takes it must end up with the flag off.
  bool visibleByte;
  std::uint16_t graphics;
  std::uint32_t graphicClass;
  std::uint32_t result;
  // Graphics expected on the object after the load; also the number that ReleaseMadeGraphics has
  // to release.
  int listed;
  // Expected flag after the load. In the version 1 case no byte is stored, and the flag stays on
  // as in a new object.
  bool visible;
};

class QrnSectionTest : public CObjQRNTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(QrnSectionTest, ReadsTheGraphicsTheSectionHolds) {
  const SectionCase& c = GetParam();
  // The name and an "SBHV" with zero behaviours come first because the base class levels read
  // their chunks before "QRN " is reached.
  ChunkBuilder builder;
  builder.Named("obj").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  builder.Begin("QRN ", 1).Begin("GFXS", c.gfxsVersion);
  // The byte is left out for version 1. A reader that expected it there would take the low byte of
  // the count, 2, as the flag and misread what follows.
  if (c.visibleByte) builder.U8(0);
  builder.U16(c.graphics);
  for (int i = 0; i < c.graphics; ++i) {
    builder.U32(c.graphicClass).Named("part").Begin("TGFX", 1).U32(static_cast<std::uint32_t>(i)).End();
  }
  builder.End().Begin("UDAT", 1).U32(77).End().Begin("QRNS", 1).F32(0).F32(0).F32(0).End().End();

  CObjQRN read;
  EXPECT_EQ(ReadChunksInto(read, builder.Bytes()), c.result);
  EXPECT_EQ(read.GetGraphicCount(), c.listed);
  // Checked for failed loads too: the byte stands before the graphics, so its value has already
  // been taken when a bad class id stops the load.
  EXPECT_EQ(read.IsVisibleByte(), c.visible);
  // "UDAT" comes after "GFXS", so its value can be expected only from a load that got past the
  // graphics.
  if (c.result == 0) {
    EXPECT_EQ(read.GetUserValue(), 77);
    // A stored scale of zeros: GetScale falls back on the graphics, then on (1, 1, 1).
    CVect3 scale;
    // GetScale works out its answer without storing it: it gives 1 here while the object's own
    // scale, checked last, is still the 0 from the file.
    read.GetScale(&scale);
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(read.GetOwnScale().x, 0.0f);
  }
  read.Clear();
  ReleaseMadeGraphics(c.listed);
}

// The two refused ids fail for different reasons: nothing is registered for 0x8000fff1, while
// 0x80000001 makes an object that is not a graphic. Both must give the same error and list
// nothing. The case names become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, QrnSectionTest,
    ::testing::Values(SectionCase{"Version2", 2, true, 1, kGraphicClass, 0u, 1, false},
                      SectionCase{"Version1HasNoVisibleByte", 1, false, 2, kGraphicClass, 0u, 2, true},
                      SectionCase{"UnknownGraphicClass", 2, true, 1, 0x8000fff1, kErrChunkRead, 0, false},
                      SectionCase{"NotAGraphicsClass", 2, true, 1, 0x80000001, kErrChunkRead, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CObjQRNTest, AMissingSectionIsAWrongTag) {
  const std::vector<std::uint8_t> bytes =
      ChunkBuilder().Named("obj").Begin("SBHV", 1).End().Begin("QRNX", 1).End().Bytes();
  CObjQRN read;
  EXPECT_EQ(ReadChunksInto(read, bytes), framework::kErrWrongTag);
}

TEST_F(CObjQRNTest, AGraphicDrawnMayTakeTheNextGraphicOffItsObject) {
  // Draws by writing its letter; the first one drawn takes `victim` off the object.
  class RemovingGraphic : public FakeGraphic {
   public:
    RemovingGraphic(std::string& trace, char name) : m_trace(trace), m_name(name) {}
    bool Draw() override {
      m_trace += m_name;
      if (owner != nullptr) {
        // The owner is cleared before the removal, so a second Draw of this graphic would not try
        // to remove the victim again.
        CObjQRN* from = owner;
        owner = nullptr;
        from->RemoveGraphic(victim);
      }
      return true;
    }
    CObjQRN* owner = nullptr;
    CNod* victim = nullptr;

   private:
    std::string& m_trace;
    char m_name;
  };
  std::string trace;
  RemovingGraphic a(trace, 'a');
  RemovingGraphic b(trace, 'b');
  RemovingGraphic c(trace, 'c');
  // Declared after the three graphics and so destroyed before them; its list does not outlive the
  // graphics it points to.
  BareObject object;
  for (RemovingGraphic* g : {&a, &b, &c}) object.AddGraphic(g);
  a.owner = &object;
  a.victim = &b;
  object.Draw();
  // While a is drawn it removes b, so b must be skipped and c still reached. A walk that fetched
  // its next graphic before calling Draw would go on to b and give "abc".
  EXPECT_EQ(trace, "ac");
  EXPECT_EQ(object.GetGraphicCount(), 2);
}

TEST_F(CObjQRNTest, ScaleTakesTheLargestOfTheGraphicsAndRefusesTinyValues) {
  CObjQRN obj;
  CVect3 scale;
  // With no graphics, a new object answers 1 on the axis checked.
  obj.GetScale(&scale);
  EXPECT_EQ(scale.x, 1.0f);
  obj.AddGraphic(Graphic(CVect3(1, 2, 1)));
  obj.AddGraphic(Graphic(CVect3(3, 1, 1)));
  obj.GetScale(&scale);
  EXPECT_EQ(scale.x, 3.0f);
  EXPECT_EQ(scale.y, 2.0f);
  EXPECT_EQ(scale.z, 1.0f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One value below the accepted minimum, one NaN and one negative. NaN makes ordered comparisons
  // false, so a check written only as "too small, refuse" would let it through.
  for (const CVect3& refused : {CVect3(1, 0.0005f, 1), CVect3(nan, 1, 1), CVect3(-1, 1, 1)}) {
    obj.SetScale(refused);
    EXPECT_EQ(obj.GetOwnScale().x, 1.0f);
    // A refused scale must not reach the graphics either: the first one keeps its y of 2.
    EXPECT_EQ(m_graphics[0]->scale.y, 2.0f);
  }
  obj.SetScale(CVect3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(obj.GetOwnScale().x, 0.5f);
  // The graphic's scale is replaced, not multiplied: its x goes from 3 to 0.5, not to 1.5.
  EXPECT_EQ(m_graphics[1]->scale.x, 0.5f) << "every graphic is scaled too";
}

TEST_F(CObjQRNTest, BoundingBoxCoversTheVisibleGraphicsOffsetByTheFrame) {
  // Made on the heap with a reference because Init below hands that reference to the frame, whose
  // release ends the object.
  auto* held = MadeWithReference<CObjQRN>();
  CObjQRN& obj = *held;
  // Starting at 5 shows that the zeros below are written by the call even though it returns false.
  CVect3 min(5, 5, 5);
  CVect3 max(5, 5, 5);
  EXPECT_FALSE(obj.GetBoundingBox(&min, &max, 0));
  EXPECT_EQ(min.x, 0.0f);
  EXPECT_EQ(max.z, 0.0f);

  FakeGraphic* hidden = Graphic(CVect3(1, 1, 1));
  hidden->visiblePart = false;
  obj.AddGraphic(hidden);
  EXPECT_FALSE(obj.GetBoundingBox(&min, &max, 0));
  // With graphics but none visible, the call returns false and leaves the starting limits in
  // place, the minimum above the maximum. The numbers are not a box, so a caller has to look at
  // the result first.
  EXPECT_EQ(min.x, 100000.0f);
  EXPECT_EQ(max.x, -100000.0f);

  FakeGraphic* a = Graphic(CVect3(1, 1, 1));
  a->boxMin = CVect3(-1, 0, -2);
  a->boxMax = CVect3(1, 3, 2);
  FakeGraphic* b = Graphic(CVect3(1, 1, 1));
  b->boxMin = CVect3(0, -1, 0);
  b->boxMax = CVect3(4, 1, 8);
  obj.AddGraphic(a);
  obj.AddGraphic(b);
  // The box joins a and b on each axis: x from min(-1, 0) = -1 to max(1, 4) = 4, and z from
  // min(-2, 0) = -2 to max(2, 8) = 8. The hidden graphic adds nothing.
  ASSERT_TRUE(obj.GetBoundingBox(&min, &max, -1));
  EXPECT_EQ(min.x, -1.0f);
  EXPECT_EQ(min.y, -1.0f);
  EXPECT_EQ(max.x, 4.0f);
  EXPECT_EQ(max.z, 8.0f);

  FakeFrame frame;
  frame.position = CVect3(100, 0, 0);
  obj.Init("boat", &frame);
  ASSERT_TRUE(obj.GetBoundingBox(&min, &max, 0));
  // With 0 as the last argument the frame's position is added, 100 + (-1) = 99; with -1, as in the
  // next call, the box stays in the object's own coordinates.
  EXPECT_EQ(min.x, 99.0f);
  ASSERT_TRUE(obj.GetBoundingBox(&min, &max, -1));
  EXPECT_EQ(min.x, -1.0f);
  // Length, beam and height: 10 long in z, 4 wide in x, 4 high.
  EXPECT_EQ(obj.GetDimensions().x, 10.0f);
  // From the joined box: z runs from -2 to 8, which is 10; x from -1 to 4, which is 5; y from -1
  // to 3, which is 4.
  EXPECT_EQ(obj.GetDimensions().y, 5.0f);
  EXPECT_EQ(obj.GetDimensions().z, 4.0f);
  frame.SetAttachedObject(nullptr);  // the frame held the last reference
}

TEST_F(CObjQRNTest, DimensionsComeFromTheFrameBox) {
  FakeFrame frame;
  frame.hasBox = true;
  frame.boxMin = CVect3(-2, 0, -5);
  frame.boxMax = CVect3(2, 3, 5);
  auto* obj = MadeWithReference<CObjQRN>();
  EXPECT_EQ(obj->GetDimensions().x, 0.0f) << "no frame yet";
  obj->AttachToFrame(&frame);
  // Writing the field directly skips the release that SetAttachedObject(nullptr) performs, so the
  // reference is still held and the test drops it with Release at the end.
  frame.attached = nullptr;  // measure the frame's own box
  const CVect3 d = obj->GetDimensions();
  // The axes change places: x of the result is the box's z extent, 5 - (-5) = 10; y is its x
  // extent, 2 - (-2) = 4; z is its height, 3 - 0 = 3.
  EXPECT_EQ(d.x, 10.0f);
  EXPECT_EQ(d.y, 4.0f);
  EXPECT_EQ(d.z, 3.0f);
  obj->Release();
}

TEST_F(CObjQRNTest, AttachingAndDetachingMoveTheGraphicsAndTheFramesReference) {
  FakeFrame frame;
  bool destroyed = false;
  auto* obj = MadeWithReference<TrackedObject>(&destroyed);
  FakeGraphic* g = Graphic(CVect3(1, 1, 1));
  obj->AddGraphic(g);
  EXPECT_EQ(obj->Init("flyby", &frame), 0);
  EXPECT_EQ(obj->GetName(), "flyby");
  EXPECT_EQ(frame.attached, obj);
  EXPECT_EQ(obj->GetFrame(), &frame);
  EXPECT_EQ(g->frame, &frame);
  EXPECT_EQ(obj->GetRefCount(), 1) << "the frame took the creator's reference over";

  FakeGraphic* late = Graphic(CVect3(1, 1, 1));
  obj->AddGraphic(late);
  // A graphic added after Init must be given the frame at once, since no later attach would pass
  // it on.
  EXPECT_EQ(late->frame, &frame);
  EXPECT_EQ(obj->RemoveGraphic(late), 0);
  EXPECT_EQ(late->frame, nullptr);
  EXPECT_EQ(obj->RemoveGraphic(late), -1);

  obj->SetQuality(2);
  obj->Draw();
  obj->SetVisible(false);
  EXPECT_EQ(g->quality, 2);
  EXPECT_EQ(g->draws, 1);
  EXPECT_FALSE(g->shown);

  // Drops the last reference, so obj dangles from here on. The checks that follow use the frame,
  // the graphic and the flag, which all outlive it.
  obj->DetachFromFrame(obj->GetFrame());  // the frame lets go: the object ends here
  EXPECT_EQ(frame.attached, nullptr);
  EXPECT_EQ(g->frame, nullptr);
  EXPECT_TRUE(destroyed);
}

TEST_F(CObjQRNTest, RegistriesFollowAttachDetachAndLoads) {
  FakeBuoy buoy;
  buoy.SetName("Mark");
  CObjQRN rock;
  rock.SetName("mark");
  // The message is sent straight to the object, without a frame, because it is what enters an
  // object in the registries.
  SendMsg(&buoy, EMSG_ATTACH, 0, 0);
  SendMsg(&rock, EMSG_ATTACH, 0, 0);
  SendMsg(&rock, EMSG_ATTACH, 0, 0);
  EXPECT_EQ(CObjQRN::GetCount(), 2) << "attaching twice registers once";
  EXPECT_EQ(CObjQRN::GetWorldObjectCount(), 1);
  EXPECT_EQ(CObjQRN::GetWorldObject(0), &buoy);
  // Both names match when case is ignored; rock was attached after buoy and is found first.
  EXPECT_EQ(FindObjectByName("MARK"), &rock) << "newest first, case ignored";
  EXPECT_EQ(FindObjectByName(""), nullptr);
  EXPECT_EQ(FindObjectByName(nullptr), nullptr);
  SendMsg(&buoy, EMSG_DETACH, 0, 0);
  EXPECT_EQ(CObjQRN::GetCount(), 1);
  EXPECT_EQ(CObjQRN::GetWorldObjectCount(), 0);

  // A saved game object, loaded by id, joins the registry.
  rock.SetId(0);
  // With its id set to 0, rock draws a new one during Save, which is why the load below asks for
  // rock.GetId() and not a fixed number.
  ASSERT_EQ(rock.Save(), 0u);
  {
    CObjQRN loaded;
    ASSERT_EQ(loaded.LoadById(rock.GetId()), 0u);
    // Uses the loaded object's own id, since loading another copy of an object may give that copy
    // a fresh id.
    EXPECT_EQ(CObjQRN::FindById(loaded.GetId()), &loaded);
  }
  EXPECT_EQ(CObjQRN::GetCount(), 1) << "destruction leaves the registry";
}

TEST_F(CObjQRNTest, BehavioursLeaveTheActiveListWhenTheirFrameLeavesTheScene) {
  FakeFrame frame;
  auto* boat = MadeWithReference<CObjQRN>();
  boat->Init("boat", &frame);
  auto* sail = MadeWithReference<CountingBhv>();
  ASSERT_TRUE(boat->AddBehaviour(sail));
  boat->ActivateBehaviour(sail);
  // The cast to CNod comes before the one to an integer, so the word holds the address of the CNod
  // part wherever that lies inside FakeFrame.
  const auto frameWord = reinterpret_cast<std::intptr_t>(static_cast<CNod*>(&frame));

  SendMsg(boat, EMSG_GROUP_LEAVE, frameWord, 0);
  EXPECT_EQ(CObjBhv::ActiveBehaviours().Find(sail), kNoPosition);
  EXPECT_EQ(CObjBhv::AllBehaviours().Find(sail), kNoPosition);
  EXPECT_TRUE(sail->IsActive()) << "the flag is kept for the return";
  EXPECT_EQ(CObjBhv::BehaviourOwners().Find(boat), kNoPosition);

  SendMsg(boat, EMSG_GROUP_JOIN, frameWord, 0);
  EXPECT_NE(CObjBhv::ActiveBehaviours().Find(sail), kNoPosition);
  EXPECT_NE(CObjBhv::AllBehaviours().Find(sail), kNoPosition);
  EXPECT_NE(CObjBhv::BehaviourOwners().Find(boat), kNoPosition);
  // Totals over the activation and the return together: coming back to the scene must not start
  // the behaviour a second time.
  EXPECT_EQ(sail->starts, 1);
  EXPECT_EQ(sail->resets, 1);

  // Another frame leaving takes the behaviour off the scene's lists but not off the active one.
  FakeFrame other;
  SendMsg(boat, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(&other)), 0);
  EXPECT_NE(CObjBhv::ActiveBehaviours().Find(sail), kNoPosition);
  EXPECT_EQ(CObjBhv::AllBehaviours().Find(sail), kNoPosition);
  // Releases the boat, whose last reference the frame holds, while the frame still exists.
  frame.SetAttachedObject(nullptr);
}

TEST_F(CObjQRNTest, NetworkStateMovesOnlyXZAndTwoAnglesFromAnAllowedPlayer) {
  FakeNet net;
  FakeFrame frame;
  auto* boat = MadeWithReference<CObjQRN>();
  EXPECT_EQ(boat->SendNetState(0, 4), 0) << "no network engine: nothing to do";
  framework::InstallNetObjectLink(&net);
  // The result is 0 whether or not anything was sent, so the recorded payload is what tells the
  // cases apart.
  EXPECT_EQ(boat->SendNetState(0, 4), 0);
  EXPECT_TRUE(net.sent.empty()) << "no frame, nothing sent";
  boat->Init("boat", &frame);
  frame.position = CVect3(1, 2, 3);
  frame.angles = CVect3(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(boat->SendNetState(1, 4), 0);
  EXPECT_EQ(net.sentTo, 1u);
  EXPECT_EQ(net.sentType, 4u);
  // Four floats, 16 bytes: position x and z, then angles y and z. The height 2 and the angle 0.1
  // are left out, and the receiver below keeps its own values for them.
  EXPECT_EQ(net.sent, Floats({1, 3, 0.2f, 0.3f}));

  CNetPacket move{4, Floats({10, 30, 2, 3})};
  EXPECT_EQ(boat->OnNetMessage(7, &move), 0);
  EXPECT_EQ(frame.position.x, 10.0f);
  EXPECT_EQ(frame.position.y, 2.0f);
  EXPECT_EQ(frame.position.z, 30.0f);
  EXPECT_EQ(frame.angles.x, 0.1f);
  EXPECT_EQ(frame.angles.y, 2.0f);
  EXPECT_EQ(frame.angles.z, 3.0f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each entry departs from the accepted packet in one respect that must stop it: the player, a
  // NaN among the values, or 10 bytes where 16 are needed.
  const std::vector<std::pair<std::uint32_t, CNetPacket>> ignored = {
      {8, CNetPacket{4, Floats({50, 50, 0, 0})}},            // not allowed to move it
      {7, CNetPacket{4, Floats({50, 50, nan, 0})}},          // not a number
      {7, CNetPacket{4, std::vector<std::uint8_t>(10, 0)}},  // too short
  };
  for (auto [player, packet] : ignored) {
    EXPECT_EQ(boat->OnNetMessage(player, &packet), 0);
    // The packet with the NaN holds a valid x of 50. That x is still 10 here, so the values must
    // be checked before the first one is applied.
    EXPECT_EQ(frame.position.x, 10.0f);
    EXPECT_EQ(frame.angles.y, 2.0f);
  }
  frame.SetAttachedObject(nullptr);
}

TEST(CIteratorListTest, WalksForwardsBackwardsAndFromAMember) {
  CNodList list;
  // The nodes live on the stack, so the list must not count references to them, as a last release
  // would try to delete them.
  list.SetRefCounted(0);
  CNod a;
  CNod b;
  CNod c;
  CIteratorList none;
  EXPECT_EQ(none.First(), nullptr);
  EXPECT_EQ(none.Next(), nullptr);
  EXPECT_EQ(none.Prev(), nullptr);
  EXPECT_EQ(none.Last(), nullptr);
  EXPECT_EQ(none.GetCount(), 0);
  none.SetList(&list);
  EXPECT_EQ(none.First(), nullptr) << "empty list";
  EXPECT_EQ(none.Last(), nullptr);

  for (CNod* n : {&a, &b, &c}) list.AddTail(n);
  CIteratorList it(&list);
  EXPECT_EQ(it.GetCount(), 3);
  std::vector<CNod*> forwards;
  for (CNod* n = it.First(); n != nullptr; n = it.Next()) {
    forwards.push_back(n);
    // By the time b is returned the cursor has to stand beyond it, otherwise the removal would cut
    // the walk short before c.
    if (n == &b) list.Remove(&b);  // the member last returned may go
  }
  EXPECT_EQ(forwards, (std::vector<CNod*>{&a, &b, &c}));
  // Puts b back between a and c, so that the backward walk covers three members again.
  list.InsertAfter(&b, list.Find(&a));

  std::vector<CNod*> backwards;
  backwards.push_back(it.Last());
  for (CNod* n = it.Prev(); n != nullptr; n = it.Prev()) backwards.push_back(n);
  EXPECT_EQ(backwards, (std::vector<CNod*>{&c, &b, &a}));

  it.SeekAfter(&a);
  EXPECT_EQ(it.Next(), &b);
  it.SeekAfter(&c);
  EXPECT_EQ(it.Next(), nullptr);
  CNod absent;
  // A node that is not in the list leaves the cursor at the end; Next must not start again from
  // the first member.
  it.SeekAfter(&absent);
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.GetClassId(), 0x1u) << "answers CNod's record";
}

}  // namespace
