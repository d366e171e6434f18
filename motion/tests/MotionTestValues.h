// MotionTestValues: value builders and a flattening reader shared by the motion node-kind tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "motion/CMNFloat.h"
#include "motion/CMNInt.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNMat4.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"

namespace motion_test {

inline CMNData* F(float v) { return new CMNFloat(v); }
inline CMNData* I(int v) { return new CMNInt(v); }
inline CMNData* V(float x, float y, float z) { return new CMNVect3(x, y, z); }
inline CMNData* Q(float w, float x, float y, float z) { return new CMNQuat(w, x, y, z); }
inline CMNData* M(std::initializer_list<float> e) {
  auto* m = new CMNMat4();
  std::vector<float> v(e);
  v.resize(16, 0.0f);
  m->Set(v.data());
  return m;
}
inline CMNKeyList* VectorKeys(std::initializer_list<std::vector<float>> points) {
  auto* list = new CMNKeyList();
  for (const auto& p : points) list->AppendKey(new CMNKey(0.0f, new CMNVect3(p[0], p[1], p[2])));
  return list;
}
inline CMNKeyList* FloatKeys(std::initializer_list<std::pair<float, float>> keys) {
  auto* list = new CMNKeyList();
  for (const auto& k : keys) list->AddKey(new CMNKey(k.first, new CMNFloat(k.second)));
  return list;
}

// A value as floats: a float, an integer, a vector (x, y, z), a quaternion (w, x, y, z), a
// matrix (16 elements) or a key list (all times, then all float values). Empty for null.
inline std::vector<float> Flatten(const CMNData* d) {
  if (const auto* f = dynamic_cast<const CMNFloat*>(d)) return {f->Get()};
  if (const auto* i = dynamic_cast<const CMNInt*>(d)) return {static_cast<float>(i->Get())};
  if (const auto* v = dynamic_cast<const CMNVect3*>(d)) {
    float x, y, z;
    v->Get(x, y, z);
    return {x, y, z};
  }
  if (const auto* q = dynamic_cast<const CMNQuat*>(d)) return {q->Get().w, q->Get().x, q->Get().y, q->Get().z};
  if (const auto* m = dynamic_cast<const CMNMat4*>(d)) {
    std::vector<float> out(16);
    m->Get(out.data());
    return out;
  }
  if (const auto* l = dynamic_cast<const CMNKeyList*>(d)) {
    std::vector<float> out;
    for (int i = 0; i < l->GetCount(); ++i) out.push_back(l->GetKey(i)->GetTime());
    for (int i = 0; i < l->GetCount(); ++i) {
      const std::vector<float> value = Flatten(l->GetKey(i)->GetValue());
      out.insert(out.end(), value.begin(), value.end());
    }
    return out;
  }
  return {};
}

}  // namespace motion_test
