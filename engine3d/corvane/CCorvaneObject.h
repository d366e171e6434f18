// CCorvaneObject: a Corvane mesh object: a generalised tube of rows stacked along its -z axis, with
// its flags, shape computation, level of detail, buffers, follow links, oscillators, deformers
// and per-frame update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneList.h"
#include "engine3d/corvane/CCorvaneNode.h"
#include "engine3d/corvane/CorvaneKnots.h"
#include "engine3d/corvane/CorvanePose.h"
#include "engine3d/corvane/CorvaneQuat.h"
#include "engine3d/corvane/CorvaneRotation3.h"
#include "engine3d/corvane/CorvaneRowSpan.h"
#include "engine3d/corvane/CorvaneVec3.h"
#include "engine3d/corvane/CorvaneVertex.h"

class CCorvaneCore;
class CCorvaneDeformer;
class CCorvanePoint;
class CCorvaneRow;

// Texture table of an object: the bone mesh keeps its texture here, and a table of tilt pairs
// (two signed angles in whole degrees per cell, width x height cells) perturbs the normals.
struct CorvaneTextureTable {
  float width = 0.0f;
  float height = 0.0f;
  void* texture = nullptr;
  const int8_t* tilts = nullptr;  // null: normals are not perturbed
};

// The tessellated grid of an object at given detail factors: (rows + 1) x (columns + 1) vertices
// and 2 x columns x rows triangles.
struct CorvaneGrid {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
};

// A damped oscillator: each step v = damping v - stiffness x, x = x + v. The quantity it drives
// is its rest value plus x, so only writes to x or v excite it.
struct CorvaneOscillator {
  float offset = 0.0f;    // x
  float velocity = 0.0f;  // v
  float stiffness = 0.1f;
  float damping = 0.9f;

  void Step() {
    velocity = damping * velocity - stiffness * offset;
    offset += velocity;
  }
};

// Every drawable thing of a Corvane model. Rows are polar cross-sections (radius and phase around
// the row centre, plus animation offsets); the render context tessellates them into a grid of
// (tessRows + 1) x (tessColumns + 1) world-space vertices drawn with the triangle list. The
// object owns its rows and deformers; the model owns the objects, so a parent never deletes its
// children. Follow links join objects end to end so their surfaces blend into one.
//
// Follow links always agree both ways: `followed->follower == this` and
// `follower->followed == this`, so objects linked to each other may be deleted in any order.
//
// Lifecycle: created empty, filled by a reader or a builder, refreshed once (Refresh); Update runs
// in every update pass of the model and the draw pass clears dirty. Nothing here allocates in
// Update. Game thread only.
class CCorvaneObject : public CCorvaneNode {
 public:
  // Object flags.
  static constexpr uint32_t kTwistSense = 0x1;  // twist 0 at the first row, full at the last
  static constexpr uint32_t kFollows = 0x2;
  static constexpr uint32_t kGridCloth = 0x8;
  static constexpr uint32_t kFileKnots = 0x10;
  static constexpr uint32_t kCurvature = 0x20;
  static constexpr uint32_t kZeroCurvature = 0x40;
  static constexpr uint32_t kArc3D = 0x80;  // arcs use the full 3-D distance of the row centres
  static constexpr uint32_t kStartCap = 0x400;
  static constexpr uint32_t kDisabled = 0x800;
  static constexpr uint32_t kTube = 0x1000;
  static constexpr uint32_t kProfileSheet = 0x2000;
  static constexpr uint32_t kFlatSheet = 0x4000;
  static constexpr uint32_t kPinch = 0x8000;
  static constexpr uint32_t kLengthKeepsChildren = 0x10000;
  static constexpr uint32_t kTwistKeepsChildren = 0x20000;
  static constexpr uint32_t kScaleKeepsChildren = 0x40000;
  static constexpr uint32_t kSecondCloth = 0x100000;
  static constexpr uint32_t kNoFollower = 0x2200000;  // both bits set when nothing follows
  static constexpr uint32_t kNoFollowerBit25 = 0x2000000;
  static constexpr uint32_t kFollowsNone = 0x1000000;
  static constexpr uint32_t kSkipped = 0x20000000;  // left out of the update and draw passes
  static constexpr uint32_t kScaleCentres = 0x40000000;

  static constexpr int kUpdateRefused = 0x4000c;  // Update of a disabled object
  static constexpr int kMaxDeformers = 64;

  explicit CCorvaneObject(CCorvaneCore* core);
  // Deletes the rows and deformers (and the targets that morph deformers own) and the owned
  // buffers; children are the model's.
  ~CCorvaneObject() override;

  // The defaults of a new object (builders apply them; readers overwrite them).
  void SetDefaults();
  bool IsDisabled() const { return (flags & kDisabled) != 0; }

  // --- structure ----------------------------------------------------------------------------
  // Appends a row (the object takes ownership). Follow with Refresh.
  void AddRow(CCorvaneRow* row);
  // Appends a child (the model keeps ownership) and sets its parent.
  void AddChild(CCorvaneObject* child);
  CCorvaneObject* FirstChild() const;
  // The child after this one in its parent's child list, or null.
  CCorvaneObject* NextSibling() const;
  // 1-based position of the row in the row list, 0 when absent.
  int RowNumber(const CCorvaneRow* row) const;
  // The n-th row (1-based, compared as 16-bit), null for 0 or beyond the last.
  CCorvaneRow* RowAt(short n) const;
  // Row knots i / (r - 1), the last exactly 1.0, and uniform point knots on every row.
  void UniformObjectKnots();
  // The row knots alone.
  void UniformRowListKnots();
  // s samples over the row knots 0, knots of the inner rows, 1.0.
  void ResampleRowKnots(CorvaneKnotSample* out, int s) const;

  // --- rebuilds -----------------------------------------------------------------------------
  // Full rebuild after a change of structure: links, end marks, row table, spline data, shape,
  // texture mapping, row blends, level of detail, seams and same row sizes.
  void Refresh();
  void RefreshLinks();
  void MarkEnds();
  void RebuildRowTable();
  void ComputeShape();
  void ComputeRowBlend();
  void ApplyLevelOfDetail();
  // The grid ApplyLevelOfDetail makes of detail factors u and v (clamped into [0, 1]).
  CorvaneGrid GridAt(float u, float v) const;
  // The bytes AllocateBuffers takes for the grid: the object's own vertex and triangle buffers and
  // its rows' sample buffers; 0 while it borrows the context's shared arrays.
  uint64_t BufferBytes(const CorvaneGrid& grid) const;
  // The object's span table over its rows (tessRows + 1 samples), joined to the boundary rows of
  // linked objects.
  void PlanTessellation();
  void ComputeSeams();
  // Own buffers of (vertexCount + 2) vertices and triangleCount + 4 triangles, or the context's
  // shared arrays when sharedBuffers is set.
  void AllocateBuffers();
  void BuildTriangles();

  // Detail factors u, v in [0, 1] (NaN counts as 0), repeated along the follow links so linked
  // objects share u; reallocates the buffers and sets dirty. Ignored for a disabled object.
  void SetLevelOfDetail(float u, float v);
  // True when u and v, clamped as SetLevelOfDetail clamps them, are the object's factors and its
  // grid, span tables, buffers and triangles stand built for them: applying them again would
  // rebuild the same tables (only zeroing the tessellated vertices the next pass writes again).
  bool IsLevelOfDetailApplied(float u, float v) const;
  // Stores the texture placement and passes it to every row, then recomputes the seams.
  void SetTextureMapping(float uOffset, float vOffset, float uScale, float vScale);
  void ApplyTextureMapping();

  // Follows target (null: the parent) and stores it as the followed id. An object has at most one
  // follower: a previous follower of the target stops following. Nothing for a missing or
  // disabled target or for the object itself.
  void Follow(CCorvaneObject* target);
  void Unfollow();
  // Leaves both follow links (the one it follows and the one following it), telling each
  // neighbour, and re-plans the spans on both sides: nothing keeps pointing at this object or at
  // its rows, nor it at theirs.
  void DropLinks();

  // --- per frame ----------------------------------------------------------------------------
  // Oscillators, morph targets, shape and cloth; 0, or 0x4000c for a disabled object (nothing
  // changes).
  int Update();
  // The cloth steps of the deformation stage: the force pass with flag 0x8, the relaxation pass
  // with flag 0x100000; both only when every row has the same point count.
  void PostStages();
  // The row pass of the render context: row blends, texture v, row blending and the joins with
  // the linked objects.
  void RunRowPass();

  // --- oscillators, deformers, point operations ------------------------------------------------
  // Twist, scale, length in that order; moves the children unless the keep flags say otherwise.
  void StepOscillators();
  // Null at 64 deformers; otherwise a new disabled deformer placed at the object's world pose.
  CCorvaneDeformer* AddDeformer(int type);
  // Moves the point along the chord to where a phase advanced by angle would put it.
  void AdvancePointPhase(CCorvanePoint* point, int angle);
  // Pushes the point radially by factor x radius.
  void PushPointByPhase(CCorvanePoint* point, float factor);
  static void LockRowPoints(CCorvaneRow* row);

  // --- data ---------------------------------------------------------------------------------
  CCorvaneCore* core = nullptr;
  int32_t* triangleList = nullptr;        // three vertex indices per triangle
  CorvaneVertex* vertexBuffer = nullptr;  // (tessRows + 1) x (tessColumns + 1) vertices
  int32_t triangleCount = 0;
  int32_t vertexCount = 0;
  int32_t vertexCapacity = 0;    // vertices that vertexBuffer holds
  int32_t triangleCapacity = 0;  // triangles that triangleList holds
  int32_t rowCount = 0;
  int32_t tessRows = 0;
  int32_t tessColumns = 0;
  std::vector<CCorvaneRow*> rowTable;  // rows in list order
  int32_t deformerCount = 0;
  std::vector<CCorvaneDeformer*> deformerTable;
  CCorvaneObject* parent = nullptr;
  CCorvaneObject* follower = nullptr;
  CCorvaneObject* followed = nullptr;
  int32_t parentIndex = -1;
  int32_t id = 0;
  std::string name;
  CorvaneTextureTable* textureTable = nullptr;  // not owned

  // Orientation: local rotation = quatA x quatB x quatC (Hamilton), rebuilt from the angles.
  CorvaneQuat spinRotation;  // identity after every orientation rebuild
  CorvaneVec3 springAngles;  // zero after every rebuild; angle units
  CorvaneVec3 springVelocities;
  CorvaneQuat springRotation;
  CorvaneVec3 anglesA;  // heading, elevation, angle
  CorvaneQuat quatA;
  CorvaneVec3 anglesB;
  CorvaneQuat quatB;
  CorvaneQuat quatC;  // constraint rotation

  CorvaneVec3 restPosition;
  CorvaneVec3 dynamicOffset;  // written by the parent's oscillators
  CorvanePose localPose;      // position = rest position + dynamic offset
  CorvaneRotation3 localRotation;
  CorvanePose worldPose;
  float coneAngles[3] = {1440.0f, 720.0f, 0.0f};
  float coneValues[3] = {0.0f, 0.0f, 0.0f};  // cos(first / 2), sin(first / 2), cos(second)

  float length = 0.0f;
  float restLength = 0.0f;
  CorvaneOscillator lengthOsc{0.0f, 0.0f, 0.4f, 0.8f};
  float morphInertia = 0.5f;
  float morphGain = 1.0f;
  float scale = 1.0f;
  float restScale = 1.0f;
  CorvaneOscillator scaleOsc{0.0f, 0.0f, 0.1f, 0.9f};
  float twist = 0.0f;  // turns
  float restTwist = 0.0f;
  CorvaneOscillator twistOsc{0.0f, 0.0f, 0.1f, 0.9f};

  float transparency = 0.0f;
  float red = 0.0f, green = 0.0f, blue = 0.0f;  // 0 to 1
  float brightness = 1.0f;
  float texUOffset = 0.0f;
  float texVOffset = 0.0f;
  float texUScale = 1.0f;
  float texVScale = 1.0f;
  float detailU = 0.0f;  // [0, 1]
  float detailV = 0.0f;
  float pinchAmount = 0.0f;
  float pinchU = 0.0f;
  float pinchV = 0.0f;
  float clothParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  uint32_t flags = 0;
  int32_t modeWord = 0;  // 8 after every reader and builder

  CCorvaneList children;   // CCorvaneObject nodes; not owned
  CCorvaneList rows;       // CCorvaneRow nodes; owned
  CCorvaneList deformers;  // CCorvaneDeformer nodes; owned, at most 64
  int32_t followedId = 0;  // id of the followed object + 1, 0 meaning the parent
  std::vector<CorvaneObjectSpan> spanTable;
  int32_t dirty = 1;
  int32_t sameRowSizes = 1;
  int32_t sharedBuffers = 0;  // vertex and triangle buffers are the context's shared arrays
  int32_t buffersStale = 0;   // with sharedBuffers: point at the shared arrays again

 private:
  void ReleaseOwnBuffers();
  // True when the buffers hold the current grid and every row has a large enough sample buffer.
  bool BuffersFit() const;
  void ComputeCurvature();

  std::vector<CorvaneVertex> m_vertexBlock;
  std::vector<int32_t> m_triangleBlock;
};
