// CCourbe: a general curve from x to y: its points in insertion order, mirrored as keys into a
// key-frame float node that interpolates them, and its chunk "CRBE".
#pragma once

#include <cstdint>
#include <vector>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjGDB.h"
#include "motion/CMNKeyList.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "simulation/polars/CPointValue.h"

// Every point (x, y) is also a key at time x with the float value y in the key list that feeds
// input 1 of the curve's own key-frame node, set to cubic interpolation over four keys. A key
// within 0.00001 of an existing time replaces it in the key list; the point list keeps both.
class CCourbe : public CObjGDB {
 public:
  // Reset: a new key list with the point (0, 0, 0), key value 0.
  CCourbe();
  ~CCourbe() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Drops the key list for a new one (given to the node, cubic interpolation), adds the point
  // (0, 0, 0) and sets the key value to 0. The point list is kept.
  bool Reset();
  void AddPoint(float x, float y, float z);
  // Lists the point itself (one reference taken) and adds its key.
  void AddPointObject(CPointValue* point);
  // Removes every key and every point.
  void ClearPoints();
  void SetKeyValue(float value) { m_keyValue = value; }
  float GetKeyValue() const { return m_keyValue; }
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  const CPointValue* GetPoint(int index) const;
  CMNKeyList* GetKeyList() const { return m_keyList.Get(); }
  CMNodeKFFLoat& GetNode() { return m_node; }

  // "CRBE" (see detail/CurveChunk.h): reading sets the key value and replaces the points and
  // their keys. 0x10010013 / 0x10010012 when reading, 0x10010011 when writing.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  void AddKey(float time, float value);

  float m_keyValue = 0.0f;
  std::vector<NodRef<CPointValue>> m_points;
  NodRef<CMNKeyList> m_keyList;
  CMNodeKFFLoat m_node;
};
