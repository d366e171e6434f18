// CCorvanePrimitiveBuilder: the core's builder of procedural mesh objects (flat sheet, sphere,
// tube, section mesh sliced from a triangle mesh, profile sheet) and the pinch distribution of
// flat sheets.
#pragma once

#include <cstdint>

#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"

class CCorvaneCore;
class CCorvaneObject;
class CCorvaneRow;

// One exists, inside the engine's core; CCorvaneModelBuilder::CreateObject reaches it. Every build
// returns a new object owned by the caller, with its rows and points filled but without knots,
// spline data or level of detail: the caller gives the rows their knots and refreshes the object.
// A description the builder cannot make gives null and allocates nothing that survives.
//
// Rows stack along the object's -z axis (position v from 0 to 1 times the length); points are given
// in polar form around the row centre. Sheets are open rows of signed radii at phase 0 (the points
// lie along x); tubes and spheres are closed rings.
class CCorvanePrimitiveBuilder : public CCorvaneMath {
 public:
  // Largest number of control points of one primitive: the cloth passes hold no more.
  static constexpr int kMaxPoints = 65536;
  // Description flags.
  static constexpr int32_t kReverse = 0x1;  // types 2, 3: phases step backwards; type 5: box variant
  static constexpr int32_t kStartCap = 0x2;
  static constexpr int32_t kGridCloth = 0x4;
  static constexpr int32_t kPinch = 0x8;  // type 1
  // Internal results of the section mesh (type 5); the build then returns null.
  static constexpr int kSectionOutOfMemory = 0x50000;
  static constexpr int kSectionInconsistent = 0x50001;
  static constexpr int kSectionTriangleInPlane = 0x50002;
  static constexpr int kSectionHeightOutside = 0x50003;
  static constexpr int kSectionTooFewTriangles = 0x50004;
  static constexpr int kSectionTooManySegments = 0x5000e;
  static constexpr int kSectionTooFewHits = 0x5000f;

  CCorvanePrimitiveBuilder() = default;
  ~CCorvanePrimitiveBuilder() override = default;

  // The object of the description's type, or null for an unknown type or a refused description.
  // The sphere writes its points per row (2 x rows - 4) back into desc.pointCount.
  CCorvaneObject* Build(CCorvaneCore* core, CCorvanePrimitiveDesc& desc);

  // Type 1: n open rows of p points, half width radius factor x size / 2. Null for n < 2, p < 3 or
  // more than kMaxPoints points.
  CCorvaneObject* BuildFlatSheet(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc);
  // Type 2: n rings (n even, at least 6) of 2n - 4 points, diameter about size. Null otherwise.
  CCorvaneObject* BuildSphere(CCorvaneCore* core, CCorvanePrimitiveDesc& desc);
  // Type 3: n rings of p points of radius radius factor x size. Null for n < 2, p < 1 or more than
  // kMaxPoints points.
  CCorvaneObject* BuildTube(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc);
  // Type 6: n open rows of p points whose width follows the profile curve. Null for n < 2, p < 3,
  // a profile count outside [0, 128] or more than kMaxPoints points.
  CCorvaneObject* BuildProfileSheet(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc);
  // Type 5: rows of g = half samples points (g >= 3) sliced from the outline's closed triangle
  // mesh, or rows of its bounding box with flag 0x1. Null when the description is invalid (no
  // outline, a coordinate that is not a number, an index outside the outline, a negative size, bad
  // counts) or the slicing fails; lastSectionError then holds the slicing error, or 0x50001 for an
  // invalid description (0 after a success).
  CCorvaneObject* BuildSectionMesh(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc);

  // The profile sheet's width at t (limited to [0, 1]; NaN counts as 0): 1 - t without profile
  // values, else the curve through 1.0, the values and 0.
  static float ProfileWidth(const CCorvanePrimitiveDesc& desc, float t);
  // The pinch distribution (object flag 0x8000): respaces every row's radii and the rows' positions
  // around the pinch position (pinch u, v in [-1, 1]); pinch amount 1 spaces them evenly, smaller
  // amounts thin them out round the pinch and bunch them toward the ends, which stay where they
  // are.
  static void DistributePoints(CCorvaneObject& object);

  int lastSectionError = 0;

 private:
  // A new object with the settings every primitive shares and rowCount rows of pointCount default
  // points (rows in the row table) in cell spacing.
  static CCorvaneObject* StartObject(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc, int rowCount,
                                     int pointCount);
  // Row flags of a primitive of open lines (0x80, inner rows 0xA0) or closed rings (0, inner 0x20)
  // and its detail factors: u = (points - 3) / 509 open, (points - 1) / 510 closed, and
  // v = (rowCount - 3) / 126.
  static void FinishRows(CCorvaneObject& object, bool open, int rowCount, int points);
  // At least minRows rows of at least minPoints points, and no more than kMaxPoints points in all.
  static bool CountsFit(int rows, int points, int minRows, int minPoints);
  // Position v of row j of n in cell spacing: 0, the inner cell centres, 1.
  static float CellPosition(int j, int n);
};
