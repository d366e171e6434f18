// CCourbe: points, keys and the curve chunk of the general curve.
#include "simulation/polars/CCourbe.h"

#include "framework/nod/CNodClassRecord.h"
#include "motion/CMNFloat.h"
#include "motion/CMNKey.h"
#include "simulation/polars/detail/CurveChunk.h"

// Keeps two views of one curve in step: the point list, which is counted and written, and the key
// list, which feeds the interpolating node. AddPoint and AddPointObject both end in AddKey, so a
// point never enters without its key. Reading decodes into temporaries, then clears and refills
// both lists.
DEFINE_CLASS_RECORD(CCourbe, CObjGDB)

namespace {

constexpr int kKeyListInput = 1;

}  // namespace

CCourbe::CCourbe() { Reset(); }

CCourbe::~CCourbe() = default;

bool CCourbe::Reset() {
  m_keyList = NodRef<CMNKeyList>::Adopt(new CMNKeyList());
  m_node.SetInputValue(kKeyListInput, m_keyList.Get());
  m_node.SetInterpolation(CMNodeKF::kCubic);
  AddPoint(0.0f, 0.0f, 0.0f);
  m_keyValue = 0.0f;
  return true;
}

void CCourbe::AddPoint(float x, float y, float z) {
  m_points.push_back(NodRef<CPointValue>::Adopt(new CPointValue(x, y, z)));
  AddKey(x, y);
}

void CCourbe::AddPointObject(CPointValue* point) {
  if (point == nullptr) {
    return;
  }
  m_points.push_back(NodRef<CPointValue>::Retain(point));
  AddKey(point->GetX(), point->GetY());
}

void CCourbe::AddKey(float time, float value) { m_keyList->AddKey(new CMNKey(time, new CMNFloat(value))); }

void CCourbe::ClearPoints() {
  while (m_keyList->GetCount() > 0) {
    // Emptied in place: the node's input stays bound to this same list, so it need not be set
    // again.
    m_keyList->RemoveAt(0);
  }
  m_points.clear();
}

const CPointValue* CCourbe::GetPoint(int index) const {
  return index >= 0 && index < GetPointCount() ? m_points[static_cast<std::size_t>(index)].Get() : nullptr;
}

std::uint32_t CCourbe::ReadChunk() {
  float keyValue = 0.0f;
  std::vector<NodRef<CPointValue>> points;
  const std::uint32_t result = simulation::detail::ReadCurveChunk(*GetStream(), &keyValue, points);
  if (result != 0) {
    return result;
  }
  m_keyValue = keyValue;
  // Reached only after the whole chunk has read, so a failed read keeps the old curve. This also
  // drops the constructor's (0, 0, 0) point.
  ClearPoints();
  for (NodRef<CPointValue>& point : points) {
    AddPointObject(point.Get());
  }
  return 0;
}

std::uint32_t CCourbe::WriteChunk() { return simulation::detail::WriteCurveChunk(*GetStream(), m_keyValue, m_points); }
