// CPointValue: one point of a curve (x, y, z) and its chunk "PTVA" holding "DPTV".
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjGDB.h"

// A point of a general curve (x maps to y) or of a polar curve (x the boat speed in knots, y the
// true wind angle in radians; z unused). Embedded in its curve's chunk: it writes no name.
class CPointValue : public CObjGDB {
 public:
  CPointValue() = default;
  CPointValue(float x, float y, float z) : m_value(x, y, z) {}

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void SetAll(const framework::CVect3& value) { m_value = value; }
  void Set(float x, float y, float z) { m_value.Set(x, y, z); }
  const framework::CVect3& GetAll() const { return m_value; }
  void SetX(float x) { m_value.x = x; }
  float GetX() const { return m_value.x; }
  void SetY(float y) { m_value.y = y; }
  float GetY() const { return m_value.y; }
  void SetZ(float z) { m_value.z = z; }
  float GetZ() const { return m_value.z; }
  // The box from the point minus 5 to the point plus 5 on each axis.
  void GetBoundingBox(framework::CVect3* min, framework::CVect3* max) const;

  // "PTVA" (version 1) holding "DPTV" (version 1, three floats). Read: another tag 0x10010013,
  // a stream failure or a value that is not finite 0x10010012 (the point keeps its value); write:
  // 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  framework::CVect3 m_value;
};
