// Values of the motion graph: reference counting, copies and exact comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "motion/CMNFloat.h"
#include "motion/CMNInt.h"
#include "motion/CMNKey.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNMat4.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"

namespace {

// Checks the value classes of the motion graph on their own, without nodes: lifetime by reference
// count, copying, comparison and default contents. A probe that sets a flag in its destructor
// shows exactly when a release destroys an object. One table then runs the same clone-and-change
// steps over the plain value kinds, while keys and key lists get their own cases because they copy
// differently.
class Probe : public CMNData {
 public:
  explicit Probe(bool& destroyed) : m_destroyed(destroyed) {}
  ~Probe() override { m_destroyed = true; }

 private:
  bool& m_destroyed;
};

TEST(CMNBaseTest, CountStartsAtZeroAndReleaseFromOneDestroys) {
  bool destroyed = false;
  auto* p = new Probe(destroyed);
  EXPECT_EQ(p->GetRefCount(), 0);
  EXPECT_EQ(p->AddRef(), 1);
  EXPECT_EQ(p->AddRef(), 2);
  EXPECT_EQ(p->Release(), 1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(p->Release(), 0);
  EXPECT_TRUE(destroyed);
}

TEST(CMNBaseTest, ReleaseAtZeroLeavesTheObjectAlive) {
  bool destroyed = false;
  auto* p = new Probe(destroyed);
  // Releasing an object nobody holds takes the count to -1 and does not destroy it, so the test
  // has to delete it itself.
  EXPECT_EQ(p->Release(), -1);
  EXPECT_FALSE(destroyed);
  delete p;
}

// Clone gives an equal, separate object at count 0; Differs sees a change of one component.
struct CloneCase {
  const char* what;
  // Makes a new object at count 0, which the test owns directly.
  std::function<CMNData*()> make;
  // Alters a single component, so that a comparison overlooking that component would fail the
  // case.
  std::function<void(CMNData*)> change;
};

TEST(CMNDataTest, CloneAndDiffersPerKind) {
  const CloneCase cases[] = {
      {"int", [] { return new CMNInt(7); }, [](CMNData* d) { static_cast<CMNInt*>(d)->Set(8); }},
      {"float", [] { return new CMNFloat(1.5f); }, [](CMNData* d) { static_cast<CMNFloat*>(d)->Set(1.25f); }},
      {"vector", [] { return new CMNVect3(1, 2, 3); }, [](CMNData* d) { static_cast<CMNVect3*>(d)->Set(1, 2, 4); }},
      {"quaternion", [] { return new CMNQuat(1, 0, 0, 0); },
       [](CMNData* d) { static_cast<CMNQuat*>(d)->Set(1, 0, 0.5f, 0); }},
      {"matrix", [] { return new CMNMat4(); },
       [](CMNData* d) {
         // The matrix is read out whole, one element is changed and all sixteen are written back.
         float m[16];
         static_cast<CMNMat4*>(d)->Get(m);
         m[7] = 2;
         static_cast<CMNMat4*>(d)->Set(m);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Plain deletion is right here because no reference is taken on either object.
    std::unique_ptr<CMNData> original(k.make());
    std::unique_ptr<CMNData> copy(original->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_FALSE(copy->Differs(original.get()));
    k.change(copy.get());
    // The change is made to the copy, so these two checks also prove that the copy does not share
    // its contents with the original, and that the comparison works both ways.
    EXPECT_TRUE(copy->Differs(original.get()));
    EXPECT_TRUE(original->Differs(copy.get()));
  }
}

TEST(CMNDataTest, DiffersAcrossKindsIsFalseAndNaNNeverDiffers) {
  CMNFloat f(1.0f);
  CMNVect3 v(1, 0, 0);
  CMNInt i(1);
  EXPECT_FALSE(f.Differs(&v));
  EXPECT_FALSE(v.Differs(&f));
  EXPECT_FALSE(i.Differs(&f));
  EXPECT_FALSE(f.Differs(nullptr));
  CMNFloat nan(NAN);
  // A plain != would be true for NaN against 1, so this fixes that an unordered comparison counts
  // as no difference.
  EXPECT_FALSE(nan.Differs(&f));
  EXPECT_FALSE(f.Differs(&nan));
}

TEST(CMNDataTest, DefaultsOfTheKinds) {
  CMNMat4 m;
  float e[16];
  m.Get(e);
  for (int i = 0; i < 16; ++i) {
    // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix: the default is the identity.
    EXPECT_EQ(e[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f);
  }
  CMNQuat q;
  EXPECT_EQ(q.Get().w, 1.0f);
  EXPECT_EQ(q.Get().x, 0.0f);
  EXPECT_EQ(CMNFloat().Get(), 0.0f);
  float x, y, z;
  CMNVect3().Get(x, y, z);
  EXPECT_EQ(x + y + z, 0.0f);
}

TEST(CMNDataTest, KeyListCloneIsNullAndKeyCloneSharesTheValueWithoutTangent) {
  CMNKeyList list;
  // A list gives no copy, so callers of Clone must expect null.
  EXPECT_EQ(list.Clone(), nullptr);
  EXPECT_FALSE(list.Differs(&list));

  auto* value = new CMNFloat(3.0f);
  auto* key = new CMNKey(2.0f, value);
  key->AddRef();
  key->SetTangent(new CMNFloat(1.0f));
  // The key holds the only reference; the copy below raises the count to 2 by pointing at the same
  // value, and its release brings it back to 1.
  EXPECT_EQ(value->GetRefCount(), 1);
  auto* copy = static_cast<CMNKey*>(key->Clone());
  copy->AddRef();
  EXPECT_EQ(copy->GetValue(), value);
  EXPECT_EQ(value->GetRefCount(), 2);
  EXPECT_EQ(copy->GetTangent(), nullptr);
  EXPECT_EQ(copy->GetTime(), 2.0f);
  // Only the original has a tangent, and the two still count as equal.
  EXPECT_FALSE(copy->Differs(key));
  copy->Release();
  EXPECT_EQ(value->GetRefCount(), 1);
  key->Release();
}

TEST(CMNDataTest, NewKeyHasNoTangent) {
  CMNKey key(1.0f, nullptr);
  EXPECT_EQ(key.GetTangent(), nullptr);
  EXPECT_EQ(key.GetValue(), nullptr);
}

}  // namespace
