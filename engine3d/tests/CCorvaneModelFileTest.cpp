// Model files: a hand-built model saved in every version and read back equal within each version's
// quantisation, byte-identical saves, the layout edge cases, hierarchy errors, truncated and
// corrupted files, loading into the engine and saving to disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneTracks.h"
#include "platform/fs/Fs.h"
#include "tests/support/CorvaneFollowChain.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

using File = CCorvaneModelFile;
using corvane_fixture::MakeRow;

constexpr uint16_t kVersions[] = {File::kVersionPlain, File::kVersionPlainDetail, File::kVersionPacked};

// Gives an object rows of the given radii (closed rings unless open) and its other fields.
void Shape(CCorvaneObject* o, int rows, const std::vector<float>& radii, bool open, float seed) {
  o->SetDefaults();
  o->length = o->restLength = 2.0f + seed;
  o->restPosition = {0.5f * seed, -1.0f, 3.0f - seed};
  o->localPose.t = o->restPosition;
  o->anglesA = {100.0f * seed, 200.0f, 300.0f};
  o->anglesB = {0.0f, -100.0f, 40.0f * seed};
  CCorvaneMath::InitObjectRotation(*o);
  o->scale = o->restScale = 1.25f;
  o->twist = o->restTwist = 0.125f;
  o->red = 0.25f;
  o->green = 0.5f;
  o->blue = 0.75f;
  o->brightness = 0.875f;
  o->texUScale = 2.0f;
  o->texVOffset = 0.5f;
  o->detailU = 0.25f;
  o->detailV = 0.75f;
  o->flags = CCorvaneObject::kTwistSense | CCorvaneObject::kTube;
  for (int i = 0; i < rows; ++i) {
    CCorvaneRow* row = MakeRow(o->core, radii, open, rows > 1 ? static_cast<float>(i) / (rows - 1) : 0.0f);
    row->scale = 1.0f - 0.125f * i;
    row->centreX = 0.25f * i;
    row->twistOffset = 100.0f * i;
    row->weight = i == 1 ? 2.0f : 1.0f;
    for (int p = 0; p < row->pointCount; ++p) {
      row->points[p].phase = (row->points[p].phase + 37 * i) % 2880;
      row->points[p].zOffset = p == 1 ? 0.125f * (i + 1) : 0.0f;
    }
    o->AddRow(row);
  }
  o->UniformObjectKnots();
}

// Root 3 (a tube with uneven row knots), child 7 "mast" (open rows with explicit point knots and
// weights), grandchild 9 "sail" following 7, a disabled child 12, and child 20 without a name.
std::unique_ptr<CCorvaneModel> MakeSampleModel(CCorvaneCore* core) {
  auto model = std::make_unique<CCorvaneModel>(core, 0);
  CCorvaneObject* root = model->root;
  root->id = 3;
  Shape(root, 3, {1.0f, 1.5f, 1.0f, 0.5f}, false, 0.0f);
  root->rowTable[1]->knot = 0.3f;
  CCorvaneObject* mast = model->CreateChild(3, 7);
  mast->name = "mast";
  Shape(mast, 4, {2.0f, 0.0f, -2.0f}, true, 1.0f);
  mast->rowTable[2]->rowFlags |= CCorvaneRow::kExplicitKnots;
  mast->rowTable[2]->points[1].knot = 0.3f;
  mast->rowTable[3]->points[2].weight = 3.0f;
  CCorvaneObject* sail = model->CreateChild(7, 9);
  sail->name = "sail";
  Shape(sail, 2, {1.0f, 1.0f, 1.0f}, false, 2.0f);
  sail->flags |= CCorvaneObject::kFollows;
  sail->followedId = 7 + 1;
  sail->lengthOsc.stiffness = 0.3f;
  CCorvaneObject* off = model->CreateChild(3, 12);
  off->name = "off";
  Shape(off, 0, {}, false, 3.0f);
  off->flags = CCorvaneObject::kDisabled;
  CCorvaneObject* plain = model->CreateChild(3, 20);
  Shape(plain, 2, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, false, 0.5f);
  for (CCorvaneObjectRef* r = model->FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    r->object->Refresh();
  }
  model->LinkFollowers();
  model->BuildObjectTable();
  return model;
}

bool Near(float a, float b) { return std::fabs(a - b) <= 4e-3f + 1e-3f * std::fabs(a); }
bool NearQuat(const CorvaneQuat& a, const CorvaneQuat& b) {
  const bool same = Near(a.w, b.w) && Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
  return same || (Near(a.w, -b.w) && Near(a.x, -b.x) && Near(a.y, -b.y) && Near(a.z, -b.z));
}

// Same objects, rows and points, within the quantisation of the version.
void ExpectEqualModels(const CCorvaneModel& a, const CCorvaneModel& b, uint16_t version) {
  ASSERT_EQ(a.objectTable.size(), b.objectTable.size());
  for (size_t i = 0; i < a.objectTable.size(); ++i) {
    const CCorvaneObject& x = *a.objectTable[i];
    const CCorvaneObject& y = *b.objectTable[i];
    SCOPED_TRACE("object " + std::to_string(x.id));
    EXPECT_EQ(y.id, x.id);
    EXPECT_EQ(y.parentIndex, x.parentIndex);
    EXPECT_EQ(y.name, x.name);
    EXPECT_EQ(y.flags & 0xFFFFu, x.flags & 0xFFFFu);
    // A packed disabled object stores no length.
    if (!(x.IsDisabled() && version == File::kVersionPacked)) {
      EXPECT_TRUE(Near(y.restLength, x.restLength));
    }
    EXPECT_TRUE(Near(y.restPosition.x, x.restPosition.x) && Near(y.restPosition.y, x.restPosition.y) &&
                Near(y.restPosition.z, x.restPosition.z));
    EXPECT_TRUE(NearQuat(y.localPose.q, x.localPose.q));
    if (x.IsDisabled()) continue;
    for (auto [p, q] : {std::pair{x.restScale, y.restScale},
                        {x.restTwist, y.restTwist},
                        {x.red, y.red},
                        {x.green, y.green},
                        {x.blue, y.blue},
                        {x.brightness, y.brightness},
                        {x.texUScale, y.texUScale},
                        {x.texVOffset, y.texVOffset},
                        {x.morphGain, y.morphGain}}) {
      EXPECT_TRUE(Near(q, p)) << p << " " << q;
    }
    if (version != File::kVersionPlain) {
      EXPECT_TRUE(Near(y.detailU, x.detailU) && Near(y.detailV, x.detailV));
    }
    if (version == File::kVersionPacked) {
      EXPECT_TRUE(Near(y.lengthOsc.stiffness, x.lengthOsc.stiffness));
      EXPECT_EQ(y.followed ? y.followed->id : -1, x.followed ? x.followed->id : -1);
    }
    ASSERT_EQ(y.rowTable.size(), x.rowTable.size());
    for (size_t r = 0; r < x.rowTable.size(); ++r) {
      const CCorvaneRow& s = *x.rowTable[r];
      const CCorvaneRow& t = *y.rowTable[r];
      SCOPED_TRACE("row " + std::to_string(r));
      EXPECT_EQ(t.rowFlags & 0xFF, s.rowFlags & 0xFF);
      EXPECT_EQ(t.quantBits, s.quantBits);
      EXPECT_EQ(t.twistOffset, s.twistOffset);
      EXPECT_TRUE(Near(t.v, s.v) && Near(t.scale, s.scale) && Near(t.weight, s.weight));
      EXPECT_TRUE(Near(t.centreX, s.centreX) && Near(t.centreY, s.centreY) && Near(t.knot, s.knot));
      ASSERT_EQ(t.pointCount, s.pointCount);
      for (int p = 0; p < s.pointCount; ++p) {
        const CCorvanePoint& m = s.points[p];
        const CCorvanePoint& n = t.points[p];
        EXPECT_EQ(n.phase, m.phase);
        EXPECT_TRUE(Near(n.radius, m.radius) && Near(n.zOffset, m.zOffset) && Near(n.weight, m.weight) &&
                    Near(n.knot, m.knot))
            << "point " << p;
      }
    }
  }
}

class CCorvaneModelFileTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> Written(uint16_t version) {
    auto model = MakeSampleModel(&core);
    std::vector<uint8_t> file;
    EXPECT_EQ(File::Write(*model, version, file), 0);
    return file;
  }
  // Reads a file into a fresh model; the model is kept for inspection.
  int ReadInto(const std::vector<uint8_t>& file) {
    loaded = std::make_unique<CCorvaneModel>(&core, 0);
    return File::Read(*loaded, file);
  }

  CCorvaneCore core;
  std::unique_ptr<CCorvaneModel> loaded;
};

TEST_F(CCorvaneModelFileTest, EveryVersionLoadsBackEqual) {
  const auto original = MakeSampleModel(&core);
  for (uint16_t version : kVersions) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> file = Written(version);
    ASSERT_EQ(ReadInto(file), 0);
    EXPECT_EQ(loaded->fileVersion, version);
    ExpectEqualModels(*original, *loaded, version);
  }
}

// Every version, the packed one included, is stable under its own rounding: a file read and
// written again at its version gives the same bytes. A 0xFF02 load replaces the records' detail
// factors by ones computed from the row counts, so only its second generation repeats.
TEST_F(CCorvaneModelFileTest, ReadAndSavedAgainGivesTheSameBytes) {
  const auto resaved = [this](const std::vector<uint8_t>& file, uint16_t version) {
    std::vector<uint8_t> again;
    EXPECT_EQ(ReadInto(file), 0);
    EXPECT_EQ(File::Write(*loaded, version, again), 0);
    return again;
  };
  const auto firstDifference = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::min(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
  };
  for (uint16_t version : kVersions) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> file = Written(version);
    const std::vector<uint8_t> again = resaved(file, version);
    const std::vector<uint8_t> third = resaved(again, version);
    EXPECT_EQ(firstDifference(third, again), again.size()) << "second generation differs at this byte";
    if (version != File::kVersionPlain) {
      EXPECT_EQ(firstDifference(again, file), file.size()) << "first generation differs at this byte";
    }
  }
}

TEST_F(CCorvaneModelFileTest, HeaderAndCompression) {
  const std::vector<uint8_t> file = Written(File::kVersionPacked);
  platform::ByteReader in(file);
  EXPECT_EQ(in.U16(), 0xFF00);
  EXPECT_EQ(in.U32(), file.size());
  EXPECT_EQ(in.U16(), 0xFF04);
  EXPECT_EQ(in.U32(), file.size() - 6);
  // The sample compresses: the body's first word carries bit 15, and the uncompressed body reads
  // back the same.
  EXPECT_NE(in.U16() & 0x8000, 0);
  auto model = MakeSampleModel(&core);
  std::vector<uint8_t> raw;
  ASSERT_EQ(File::Pack(*model, 0, raw), 0);
  EXPECT_GT(raw.size(), file.size() - 12);
  auto fresh = std::make_unique<CCorvaneModel>(&core, 0);
  fresh->fileVersion = File::kVersionPacked;
  ASSERT_EQ(File::ReadPacked(*fresh, raw), 0);
  ExpectEqualModels(*model, *fresh, File::kVersionPacked);
}

TEST_F(CCorvaneModelFileTest, LayoutOfSmallModels) {
  // One object, no names: flags word, a 4-byte hierarchy table, then the object.
  CCorvaneModel one(&core, 0);
  Shape(one.root, 0, {}, false, 0.0f);
  one.root->flags = CCorvaneObject::kDisabled;
  one.root->id = 42;
  std::vector<uint8_t> body;
  ASSERT_EQ(File::PackPlain(one, File::kVersionPlainDetail, body), 0);
  ASSERT_EQ(body.size(), 2u + 4u + 56u);
  EXPECT_EQ(body[2] | (body[3] << 8), 42);
  EXPECT_EQ(body[4] | (body[5] << 8), 0xFFFF);
  // A names block with one object named "a" is 8 bytes long.
  one.root->name = "a";
  ASSERT_EQ(File::PackPlain(one, File::kVersionPlainDetail, body), 0);
  EXPECT_EQ(body[0] & 1, 1);
  EXPECT_EQ(body.size(), 2u + 4u + 8u + 56u);
  EXPECT_EQ(body[6], 8);
  EXPECT_EQ(body[10], 3);
  EXPECT_EQ(body[11], 'a');
  EXPECT_EQ(body[12], 0);
  // A disabled object is only its head and head vector in the packed version.
  ASSERT_EQ(File::Pack(one, 0, body), 0);
  // Head vector (0, 0, -1, 3) at 20 bits: widths 21 and 1, so 2 x 1 + 2 x 22 = 46 bits.
  EXPECT_EQ(body.size(), 2u + 4u + 8u + 18u + 6u + 6u);
}

TEST_F(CCorvaneModelFileTest, PlainDetailFactorsByVersion) {
  // The same records read as 0xFF02 ignore the stored detail factors: u from the first row's point
  // count, v from the row count, each limited to [0, 1]; 0xFF03 keeps them.
  std::vector<uint8_t> file = Written(File::kVersionPlainDetail);
  ASSERT_EQ(ReadInto(file), 0);
  EXPECT_NEAR(loaded->objectTable[0]->detailU, 0.25f, 1e-3f);
  file[6] = 0x02;
  ASSERT_EQ(ReadInto(file), 0);
  for (const CCorvaneObject* o : loaded->objectTable) {
    if (o->IsDisabled()) continue;
    const int points = o->rowTable.empty() ? 0 : o->rowTable[0]->pointCount;
    EXPECT_FLOAT_EQ(o->detailU, std::clamp((points - 1) / 510.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(o->detailV, std::clamp((o->rowCount - 3) / 126.0f, 0.0f, 1.0f));
  }
  EXPECT_EQ(loaded->objectTable[0]->detailV, 0.0f);  // 3 rows
  EXPECT_EQ(loaded->objectTable[2]->detailV, 0.0f);  // 2 rows: not 2^32 / 126
}

TEST_F(CCorvaneModelFileTest, MorphTargetThatOwnsItsObjectIsWrittenAsTheTarget) {
  auto model = MakeSampleModel(&core);
  CCorvaneObject* root = model->root;
  CCorvaneDeformer* d = root->AddDeformer(CCorvaneDeformer::kMorphTarget);
  ASSERT_NE(d, nullptr);
  auto* target = new CCorvaneObject(&core);
  Shape(target, 2, {4.0f, 4.0f, 4.0f}, false, 1.0f);
  target->Refresh();
  d->target = target;
  d->state |= CCorvaneDeformer::kOwnsTarget;
  std::vector<uint8_t> file;
  ASSERT_EQ(File::Write(*model, File::kVersionPacked, file), 0);
  ASSERT_EQ(ReadInto(file), 0);
  const CCorvaneObject& read = *loaded->objectTable[0];
  EXPECT_EQ(read.id, 3);
  ASSERT_EQ(read.rowCount, 2);
  EXPECT_NEAR(read.rowTable[0]->points[0].radius, 4.0f, 1e-2f);
}

TEST_F(CCorvaneModelFileTest, OnlyOneOfTwoFollowersOfAnObjectKeepsTheLink) {
  CCorvaneModel model(&core, 0);
  Shape(model.root, 2, {1.0f, 1.0f, 1.0f}, false, 0.0f);
  model.root->Refresh();
  for (int id : {1, 2}) {
    CCorvaneObject* child = model.CreateChild(0, id);
    Shape(child, 2, {1.0f, 1.0f, 1.0f}, false, 1.0f);
    child->flags |= CCorvaneObject::kFollows;  // both follow their parent
    child->Refresh();
  }
  model.BuildObjectTable();
  std::vector<uint8_t> file;
  ASSERT_EQ(File::Write(model, File::kVersionPacked, file), 0);
  ASSERT_EQ(ReadInto(file), 0);
  int linked = 0;
  for (const CCorvaneObject* o : loaded->objectTable) {
    if (o->followed) {
      EXPECT_EQ(o->followed->follower, o);
      ++linked;
    }
  }
  EXPECT_EQ(linked, 1);
  loaded.reset();  // no object may point at one deleted before it
}

// A model of rowless objects: object i (id i, the root first) follows object follows[i] (-1: none),
// has detail factor u = 0.125 (i + 1) and is disabled where said.
std::unique_ptr<CCorvaneModel> LinkedModel(CCorvaneCore* core, const std::vector<int>& follows,
                                           const std::vector<int>& disabled) {
  auto model = std::make_unique<CCorvaneModel>(core, 0);
  std::vector<CCorvaneObject*> objects{model->root};
  for (size_t i = 1; i < follows.size(); ++i) objects.push_back(model->CreateChild(0, static_cast<int>(i)));
  for (size_t i = 0; i < follows.size(); ++i) {
    CCorvaneObject* o = objects[i];
    o->SetDefaults();
    o->detailU = 0.125f * static_cast<float>(i + 1);
    if (follows[i] >= 0) {
      o->flags |= CCorvaneObject::kFollows;
      o->followedId = follows[i] + 1;
    }
  }
  for (int i : disabled) objects[i]->flags |= CCorvaneObject::kDisabled;
  model->LinkFollowers();
  model->BuildObjectTable();
  return model;
}

TEST_F(CCorvaneModelFileTest, LoadingSharesDetailAsAFollowPerObjectWould) {
  struct Case {
    const char* name;
    std::vector<int> follows;
    std::vector<int> disabled;
  } cases[] = {
      {"chain read forwards", {-1, 0, 1, 2}, {}}, {"chain read backwards", {1, 2, 3, -1}, {}},
      {"two chains", {1, -1, 3, -1, 2}, {}},      {"ring and a lone object", {1, 2, 0, -1}, {}},
      {"ring entered late", {-1, 2, 3, 1}, {}},   {"chain cut by a disabled object", {1, 2, 3, -1}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the objects end with when each follows its target in model order.
    auto reference = LinkedModel(&core, c.follows, c.disabled);
    for (CCorvaneObject* o : reference->objectTable) {
      if (o->followed) o->Follow(o->followed);
    }
    std::vector<uint8_t> file;
    ASSERT_EQ(File::Write(*LinkedModel(&core, c.follows, c.disabled), File::kVersionPacked, file), 0);
    ASSERT_EQ(ReadInto(file), 0);
    ASSERT_EQ(loaded->objectTable.size(), reference->objectTable.size());
    for (size_t i = 0; i < c.follows.size(); ++i) {
      const CCorvaneObject& got = *loaded->objectTable[i];
      const CCorvaneObject& want = *reference->objectTable[i];
      EXPECT_EQ(got.followed ? got.followed->id : -1, want.followed ? want.followed->id : -1) << i;
      if (got.followed) EXPECT_EQ(got.followed->follower, &got) << i;
      if (!want.IsDisabled()) EXPECT_TRUE(Near(got.detailU, want.detailU)) << i << ": " << got.detailU;
    }
  }
}

TEST_F(CCorvaneModelFileTest, EveryVersionKeepsTheTextureSeamsOfClosedRows) {
  // Where a closed row wraps from its last point to its first, the texture u continues across.
  const auto original = MakeSampleModel(&core);
  const CCorvaneRow& ring = *original->root->rowTable[0];
  ASSERT_FALSE(ring.IsOpen());
  ASSERT_NE(ring.spans.back().uOffsetC, 0.0f);
  for (uint16_t version : kVersions) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> file;
    ASSERT_EQ(File::Write(*original, version, file), 0);
    ASSERT_EQ(ReadInto(file), 0);
    const CCorvaneRow& read = *loaded->root->rowTable[0];
    ASSERT_EQ(read.spans.size(), ring.spans.size());
    for (size_t i = 0; i < ring.spans.size(); ++i) {
      EXPECT_TRUE(Near(read.spans[i].uOffsetB, ring.spans[i].uOffsetB)) << i;
      EXPECT_TRUE(Near(read.spans[i].uOffsetC, ring.spans[i].uOffsetC)) << i;
    }
  }
}

TEST_F(CCorvaneModelFileTest, ALongFollowChainReadBackwardsLoadsInOnePass) {
  // Every link of the crafted chain comes before the object it names. Loading must not rebuild
  // the chain behind each link as it is made: no object is given vertex buffers while loading
  // (they come with the first render pass), and the chain ends with its head's detail.
  for (int count : {2, 64, File::kMaxObjects}) {
    SCOPED_TRACE(count);
    ASSERT_EQ(ReadInto(corvane_fixture::FollowChainFile(count)), 0);
    ASSERT_EQ(loaded->objectCount, count);
    const CCorvaneObject* head = loaded->objectTable.back();
    EXPECT_EQ(head->followed, nullptr);
    int linked = 0;
    for (const CCorvaneObject* o : loaded->objectTable) {
      EXPECT_EQ(o->vertexBuffer, nullptr);
      EXPECT_EQ(o->detailU, head->detailU);
      if (o->followed && o->followed->follower == o) ++linked;
    }
    EXPECT_EQ(linked, count - 1);
  }
}

TEST_F(CCorvaneModelFileTest, HierarchyErrors) {
  // Body: flags 0, root 1, entry (parent 0, id 2), entry (parent n, id m), end.
  auto body = [](uint16_t parent, uint16_t id) {
    std::vector<uint8_t> b;
    platform::ByteWriter w(b);
    for (uint16_t v : {0, 1, 0, 2}) w.U16(v);
    w.U16(parent);
    w.U16(id);
    w.U16(0xFFFF);
    return b;
  };
  for (auto [parent, id] : {std::pair<uint16_t, uint16_t>{5, 3}, {0, 2}, {1, 1}, {2, 3}}) {
    CCorvaneModel model(&core, 0);
    model.fileVersion = File::kVersionPlainDetail;
    EXPECT_EQ(File::ReadPlain(model, body(parent, id)), File::kHierarchyError) << parent << " " << id;
  }
  // A model that already holds objects is not read into.
  auto full = MakeSampleModel(&core);
  EXPECT_EQ(File::ReadPlain(*full, body(0, 3)), File::kNotFresh);
}

// Every prefix of a valid file fails, with its own header and with a header that agrees with the
// cut length; every single byte flip either reads or fails with one of the reader's codes.
TEST_F(CCorvaneModelFileTest, TruncatedAndCorruptedFilesFail) {
  for (uint16_t version : kVersions) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> file = Written(version);
    for (size_t len = 0; len < file.size(); ++len) {
      std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
      EXPECT_NE(ReadInto(cut), 0) << len;
      if (len >= 12) {
        platform::ByteWriter(cut).PatchU32(2, static_cast<uint32_t>(len));
        platform::ByteWriter(cut).PatchU32(8, static_cast<uint32_t>(len - 6));
        EXPECT_NE(ReadInto(cut), 0) << len;
      }
    }
    for (size_t i = 0; i < file.size(); ++i) {
      std::vector<uint8_t> flipped = file;
      flipped[i] ^= 0xFF;
      const int result = ReadInto(flipped);
      EXPECT_TRUE(result == 0 || result == File::kBadFile || result == File::kHierarchyError ||
                  result == CCorvaneModel::kBadAttachment)
          << "byte " << i << " gave " << result;
    }
  }
}

TEST_F(CCorvaneModelFileTest, FlippedCountsAreRefused) {
  const std::vector<uint8_t> plain = Written(File::kVersionPlainDetail);
  // Names block length of the plain body (at 12 + 2 + 4 x 5 objects).
  std::vector<uint8_t> names = plain;
  names[34 + 3] = 0x7F;
  EXPECT_EQ(ReadInto(names), File::kBadFile);
  // The root record's row count (record offset 50) raised past the row limit.
  const size_t records = 34 + (plain[34] | (plain[35] << 8));
  std::vector<uint8_t> rows = plain;
  rows[records + 50] = 0x58;
  rows[records + 51] = 0x02;  // 600 rows
  EXPECT_EQ(ReadInto(rows), File::kBadFile);
  // A parent entry number that names no earlier object.
  std::vector<uint8_t> parent = plain;
  parent[16] = 9;
  EXPECT_EQ(ReadInto(parent), File::kHierarchyError);
  // Header lengths that do not describe the file.
  for (size_t at : {size_t{2}, size_t{8}}) {
    std::vector<uint8_t> header = plain;
    header[at] ^= 0x01;
    EXPECT_EQ(ReadInto(header), File::kBadFile) << at;
  }
  std::vector<uint8_t> version = plain;
  version[6] = 0x05;
  EXPECT_EQ(ReadInto(version), File::kBadFile);

  // A packed object head that announces 200 rows (uncompressed body, so the head can be found).
  auto model = MakeSampleModel(&core);
  std::vector<uint8_t> body;
  ASSERT_EQ(File::Pack(*model, 0, body), 0);
  const size_t names4 = 2 + 4 * 5;
  const size_t head = names4 + (body[names4] | (body[names4 + 1] << 8));
  body[head + 4] = 200;
  auto fresh = std::make_unique<CCorvaneModel>(&core, 0);
  EXPECT_EQ(File::ReadPacked(*fresh, body), File::kBadFile);
}

TEST_F(CCorvaneModelFileTest, LoadRegistersOnlyGoodModels) {
  CCorvaneEngine engine;
  CCorvaneModel* model = nullptr;
  std::vector<uint8_t> file = Written(File::kVersionPacked);
  file.resize(file.size() - 3);
  EXPECT_EQ(File::Load(engine, file, &model), File::kBadFile);
  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(engine.GetModelCount(), 0);
  EXPECT_EQ(File::Load(engine, Written(File::kVersionPacked), &model), 0);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(engine.GetModelCount(), 1);
  EXPECT_EQ(engine.GetModel(0), model);
  EXPECT_EQ(model->objectTable.size(), 5u);
}

TEST_F(CCorvaneModelFileTest, SaveToDisk) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvane_model_file_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto model = MakeSampleModel(&core);
  model->fileVersion = File::kVersionPlain;
  EXPECT_EQ(File::Save(*model, nullptr), 0);
  const std::string path = (folder / "boat.mdt").string();
  ASSERT_EQ(File::Save(*model, path.c_str()), 0);
  EXPECT_EQ(model->fileVersion, File::kVersionPacked);
  const auto bytes = platform::fs::ReadWholeFile(path);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, Written(File::kVersionPacked));
  const std::string missing = (folder / "no" / "such" / "boat.mdt").string();
  EXPECT_EQ(File::Save(*model, missing.c_str()), File::kCreateFailed);
  std::filesystem::remove_all(folder);
}

TEST_F(CCorvaneModelFileTest, ModelsBeyondAVersionsLimitsAreNotWritten) {
  CCorvaneModel model(&core, 0);
  Shape(model.root, 2, std::vector<float>(300, 1.0f), false, 0.0f);
  model.root->Refresh();
  std::vector<uint8_t> file;
  EXPECT_EQ(File::Write(model, File::kVersionPlainDetail, file), File::kNotStorable);  // 300 points
  EXPECT_EQ(File::Write(model, File::kVersionPacked, file), 0);
  model.root->name = std::string(254, 'x');
  EXPECT_EQ(File::Write(model, File::kVersionPacked, file), File::kNotStorable);
  model.root->name.clear();
  model.root->id = 70000;
  EXPECT_EQ(File::Write(model, File::kVersionPacked, file), File::kNotStorable);
  model.root->id = 0;

  // More control points in the model than a reader accepts: 5 x 128 rows of 420 points.
  CCorvaneModel big(&core, 0);
  for (int id = 1; id < 5; ++id) big.CreateChild(0, id);
  for (CCorvaneObjectRef* r = big.FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    for (int i = 0; i < 128; ++i) {
      auto* row = new CCorvaneRow(&core);
      row->AllocateRowPoints(420);
      r->object->AddRow(row);
    }
  }
  EXPECT_EQ(File::Write(big, File::kVersionPacked, file), File::kNotStorable);
}

}  // namespace
