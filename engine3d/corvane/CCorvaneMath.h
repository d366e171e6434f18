// CCorvaneMath: Corvane's shared lookup tables (sine, arcsine, falloff, ratio power), its angle
// units and conversions, and the matrix, quaternion and pose operations built on them.
#pragma once

#include <cstdint>
#include <numbers>

#include "engine3d/corvane/CorvaneMatrix.h"
#include "engine3d/corvane/CorvanePose.h"
#include "engine3d/corvane/CorvaneQuat.h"
#include "engine3d/corvane/CorvaneRotation3.h"
#include "engine3d/corvane/CorvaneVec3.h"

class CCorvaneObject;
class CCorvaneModel;

// Base of every Corvane component that needs an angle lookup (the core, the render context, the
// deformation stage, the primitive builder). Angles are integers of 1/8 degree: 2880 per turn.
// Normalised angles lie in [-1440, 1439], wrapped angles in [0, 2879].
//
// The tables are one copy for the whole program, built by the first lookup or constructor,
// whichever comes first (so a static initialiser of another unit may use them), and never freed;
// constructors also reset the floating-point rounding mode. Every conversion from a float to
// a table index goes through the guarded helpers below, so NaN, infinities or huge values can never
// index outside a table.
//
// The matrix, quaternion and pose operations are static: they read the tables but keep no state.
// Only Sin, Cos and SinCos record their results in lastSin / lastCos.
class CCorvaneMath {
 public:
  static constexpr int kTurn = 2880;
  static constexpr int kHalfTurn = 1440;
  static constexpr int kQuarterTurn = 720;
  static constexpr int kSineTableSize = 4320;    // 2880 entries plus a repeat of the first 1440
  static constexpr int kArcsineTableSize = 720;  // entry i: asin(i / 719) in angle units
  static constexpr int kFalloffSize = 65;        // the falloff and ratio power tables are 65 x 65
  static constexpr int kFalloffMax = kFalloffSize - 1;
  static constexpr double kUnitsPerRadian = 1440.0 / std::numbers::pi;

  CCorvaneMath();
  CCorvaneMath(const CCorvaneMath&) = delete;
  CCorvaneMath& operator=(const CCorvaneMath&) = delete;
  virtual ~CCorvaneMath();

  // --- tables -------------------------------------------------------------------------------
  // Entry i = sin(i * pi / 1440); the cosine of a wrapped angle a is entry a + 720.
  static const float* SineTable();
  // Entry i = min(720, trunc(asin(i / 719) * 1440 / pi)).
  static const int32_t* ArcsineTable();
  // Row r, column c at [r * 65 + c]: 1 / (1 + R) with R = (c / (64 - c)) ^ (1 + 0.234375 r): a
  // smooth step from 1 at column 0 to 0 at column 64 that sharpens as the row grows.
  static const float* FalloffTable();
  // Row r, column c: R as above, 0 where the falloff is 1 and about 4.3e13 ("infinity") where it is 0.
  static const float* RatioPowerTable();
  // Range-checked reads of the two 65 x 65 tables (row and column clamped to [0, 64]).
  static float Falloff(int row, int column);
  static float RatioPower(int row, int column);
  // Number of live CCorvaneMath objects.
  static int InstanceCount();

  // --- guarded float to integer conversions (use these for every computed index) ----------------
  // trunc(v) clamped to [lo, hi]; NaN gives lo.
  static int TruncIndex(double v, int lo, int hi);
  // v rounded to the nearest integer, ties to even. NaN and infinities give 0; magnitudes are
  // limited to 2^30 so the result always fits an angle computation.
  static int RoundAngle(double v);
  // v truncated toward zero, with the same guards as RoundAngle.
  static int TruncAngle(double v);

  // --- angles -------------------------------------------------------------------------------
  // Sine of the angle from the table; also stored in lastSin.
  float Sin(int angle);
  // Cosine of the angle from the table; also stored in lastCos.
  float Cos(int angle);
  // Stores both lookups and returns the normalised angle.
  int SinCos(int angle);
  // Table lookups that store nothing, for callers without an instance.
  static float TableSin(int angle);
  static float TableCos(int angle);

  // Into [-1440, 1439].
  static int NormalizeAngle(int angle);
  // Into [0, 2879].
  static int WrapAngle(int angle);
  // Rounded to the nearest integer (ties to even), then wrapped; NaN and infinities give 0.
  static int WrapAngleF(float angle);

  // Unit vector (cos e sin h, sin e, cos e cos h); both angles rounded to integers. Heading 0 is +z,
  // heading 720 is +x, elevation 720 is +y.
  static CorvaneVec3 AnglesToDirection(float heading, float elevation);
  // Heading and elevation of the vector (normalised first). Returns 2 for a vertical vector, which
  // sets the elevation and leaves the heading unchanged; otherwise 0. A zero vector gives 0, 0.
  static int DirectionToAngles(const CorvaneVec3& v, float& heading, float& elevation);
  // Length and angle in [0, 2879] of (x, y); angle 720 is +y. A zero length gives angle 0.
  static void PolarFromXY(float x, float y, float& length, int& angle);
  // (length cos a, length sin a).
  static void PolarToXY(float length, int angle, float& x, float& y);
  // Quadratic B-spline over n control values at t in [0, 1]: starts at v[0], ends at v[n - 1] and
  // passes through the midpoints of the inner legs. n = 2 is the straight line, n = 1 the constant
  // v[0], n = 0 gives 0.
  static float SplineSample(float t, unsigned n, const float* v);

  // --- vectors and matrices -----------------------------------------------------------------
  static CorvaneVec3 RotateVector(const CorvaneMatrix& m, const CorvaneVec3& v);  // R v
  // out.R = a.R b.R; the translation and fourth row of out are untouched. out may alias a or b.
  static void MultiplyRotation(CorvaneMatrix& out, const CorvaneMatrix& a, const CorvaneMatrix& b);
  // out = a after b: R = Ra Rb, t = Ra tb + ta; the fourth row of out is untouched. out may alias.
  static void ComposeMatrix(CorvaneMatrix& out, const CorvaneMatrix& a, const CorvaneMatrix& b);
  // Rotation part to the identity; translation and fourth row untouched.
  static void SetRotationIdentity(CorvaneMatrix& m);
  // Scales v to unit length in place; a zero vector stays zero.
  static void Normalize(CorvaneVec3& v);
  // R from the quaternion, t from the translation, fourth row (0, 0, 0, 1).
  static CorvaneMatrix MatrixFromPose(const CorvanePose& pose);
  // As MatrixFromPose, leaving the fourth row of m as it is.
  static void MatrixFromPose3x4(const CorvanePose& pose, CorvaneMatrix& m);

  // --- quaternions --------------------------------------------------------------------------
  // Hamilton product a b (b applied first, then a).
  static CorvaneQuat QuatMultiply(const CorvaneQuat& a, const CorvaneQuat& b);
  // conjugate(a) b.
  static CorvaneQuat QuatConjMultiply(const CorvaneQuat& a, const CorvaneQuat& b);
  static CorvaneQuat QuatIdentity();
  // Scales q to unit length in place; a zero quaternion becomes the identity.
  static void QuatNormalize(CorvaneQuat& q);
  // Writes the rotation part of m; translation and fourth row untouched.
  static void QuatToMatrix(const CorvaneQuat& q, CorvaneMatrix& m);
  static CorvaneRotation3 QuatToRotation3(const CorvaneQuat& q);
  static CorvaneQuat RotationToQuat(const CorvaneRotation3& m);
  // Angle between the two quaternions as 4-vectors, in units: 0 for dot >= 1, 1440 for dot <= -1.
  static int QuatAngle(const CorvaneQuat& a, const CorvaneQuat& b);
  // Table-based slerp, t in [0, 1]; no shortest-path flip (a negative dot goes the long way).
  static CorvaneQuat QuatSlerp(const CorvaneQuat& a, const CorvaneQuat& b, float t);
  // The rotation q scaled by t (slerp from the identity).
  static CorvaneQuat QuatPow(const CorvaneQuat& q, float t);
  // Shortest rotation taking u to v (double precision); parallel, opposite or zero vectors give
  // the identity.
  static CorvaneQuat QuatFromArc(const CorvaneVec3& u, const CorvaneVec3& v);
  // Half the rotation angle in units, in [0, 1440].
  static int QuatHalfAngle(const CorvaneQuat& q);
  // Half angle as QuatHalfAngle; the unit axis is written only when the half angle is neither 0 nor
  // 1440.
  static int QuatToAxisAngle(const CorvaneQuat& q, CorvaneVec3& axis);
  // angle = 2 x half angle (2880 becomes 0). Returns 1 and writes nothing else for angle 0;
  // otherwise writes the axis direction as DirectionToAngles and returns its status (2 vertical).
  static int QuatToAxisAngles(const CorvaneQuat& q, float& heading, float& elevation, int& angle);
  // Rotation from Euler angles (truncated to integers); any magnitude of 2880 or more gives the
  // identity.
  static CorvaneQuat QuatFromEuler(float ax, float ay, float az);
  // Rotation by angle about AnglesToDirection(heading, elevation).
  static CorvaneQuat QuatFromAxisAngles(float heading, float elevation, float angle);

  // --- poses --------------------------------------------------------------------------------
  static CorvaneVec3 RotateByQuat(const CorvaneQuat& q, const CorvaneVec3& v);         // q v q*
  static CorvaneVec3 InverseRotateByQuat(const CorvaneQuat& q, const CorvaneVec3& v);  // q* v q
  // a after b: q = qa qb, t = ta + rotate(qa, tb). A child's world pose is
  // ComposePose(parent world, child local).
  static CorvanePose ComposePose(const CorvanePose& a, const CorvanePose& b);
  // b seen from a: q = conjugate(qa) qb, t = inverse-rotate(qa, tb - ta).
  static CorvanePose RelativePose(const CorvanePose& a, const CorvanePose& b);
  // inverse-rotate(qa, p - ta).
  static CorvaneVec3 PoseInverseTransformPoint(const CorvanePose& a, const CorvaneVec3& p);
  // Rotation by the wrapped angle about z around the pivot (px, py) in the xy plane.
  static CorvanePose PlanarSwingPose(float px, float py, float angle);

  // --- object poses (of CCorvaneObject mesh objects and CCorvaneModel trees) ------------------
  // The object's local pose composed with those of all its ancestors, root first (at most 1024
  // levels; a deeper chain is cut at that depth).
  static CorvanePose ComputeWorldPose(const CCorvaneObject& object);
  // Every object's world pose, parents before children, starting at the model's root.
  static void UpdateWorldPoses(CCorvaneModel& model);
  // ComputeWorldPose moved by rotate(q, (0, 0, -length)): the far end of the object.
  static CorvanePose TipPose(const CCorvaneObject& object);
  // Rebuilds the object's rotations from its orientation triples and clears its constraint, spin
  // and spring state; caches its cone values.
  static void InitObjectRotation(CCorvaneObject& object);

  // Results of the most recent Sin / Cos / SinCos on this instance.
  float lastSin = 0.0f;
  float lastCos = 0.0f;
};
