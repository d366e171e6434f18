// CRepere: the frame of reference of the scene graph: its parent, child frames, attached game
// object, graphics, bounding-box graphic and local Euler angles; the frame messages it sends and
// passes down; and the frame's chunks ("REPE" root, "SREP" with "RPOS", "RROT", "RQRN", "RCHI").
// Current position, axes and matrices are kept by the engine-side CGMRepere, which the object
// factory makes for every frame; here their operations do nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/SceneLinks.h"

// A node of the scene graph. Frame arguments (framework::FrameReference) of position and axis
// operations: kWorldFrame for world coordinates, kParentFrame for the parent's (world when there
// is none), or RefTo(frame) for that frame's. Angle operations take a flag instead: 0 world
// angles, any other value (callers pass -1) the frame's own; world angles are the plain sum of
// the local angles up the tree. Forward is +Z, up +Y.
//
// References: the frame holds one reference on each child frame (AddChildFrame takes its own,
// RemoveChildFrame hands it back), one on each graphic of its list (AddGraphic takes its own),
// one on its bounding-box graphic, and the one its attached object's owner hands over
// (SetAttachedObject). Its loaders take over the factory's creation reference of every frame and
// object they make. Messages go out before the change they announce (EMSG_ATTACH after the link).
class CRepere : public CObjBhv, public framework::FrameLink {
 public:
  // A tree read from a file deeper than this fails with kErrChunkRead (0x10010012): bounds the recursion.
  static constexpr int kMaxLoadDepth = 64;

  CRepere();
  // Clear, then the lists go, releasing the graphics they still hold.
  ~CRepere() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The frame argument naming this frame's coordinates.
  static framework::FrameReference RefTo(const CRepere* frame);
  // The frame a link or a node is, or null.
  static CRepere* FromLink(framework::FrameLink* link);
  static CRepere* FromNode(CNod* node);

  // The name (only when not empty); with a parent: the parent's AddChildFrame, then position
  // (0, 0, 0) relative to it, notifying. 0.
  virtual int Init(const char* name, CRepere* parent);
  // Nothing for null or a listed child; else appends it (taking a reference), makes this frame
  // its parent and sends it EMSG_ATTACH (this frame, the child).
  virtual void AddChildFrame(CRepere* child);
  // Only for a listed child: sends it EMSG_DETACH (this frame, the child), unlists it, clears its
  // parent and hands the list's reference back (empty for a frame that is not a child). Dropping
  // that reference may end the child.
  virtual NodRef<CRepere> RemoveChildFrame(CRepere* child);
  // Only for a listed child: its RemoveAllChildFrames, then RemoveChildFrame, dropping the
  // reference. 0.
  virtual int ReleaseChildFrame(CRepere* child);
  // ReleaseChildFrame on each child, walking a copy of the list: whole sub-trees go depth first,
  // and a child another owner still holds survives without a parent.
  virtual void RemoveAllChildFrames();
  // The first child (restarting the child cursor) and the following ones; null after the last.
  virtual CRepere* GetFirstChildFrame();
  virtual CRepere* GetNextChildFrame();
  virtual int GetChildFrameCount() const;
  // Leaves a different parent first (its RemoveChildFrame), then records the new one; the
  // reference the old parent held is dropped last, which may end this frame.
  void SetParentFrame(CRepere* parent);
  CRepere* GetParentFrame() const { return m_parent; }

  CObjQRN* GetAttachedObject() override;
  // Nothing when unchanged. A previous object attached here detaches (DetachFromFrame) and is
  // released; the frame takes over the caller's reference on the new one, which is then attached
  // to this frame (its AttachToFrame) unless it already names this frame.
  void SetAttachedObject(CObjQRN* object) override;

  // Graphics objects (nodes implementing framework::GraphicLink) drawn with this frame when it
  // has no attached object. AddGraphic: nothing when listed or not a graphic; else appends it
  // (taking a reference), attaches it here and drops the bounding-box graphic. RemoveGraphic:
  // detaches, unlists and releases it, and drops the bounding-box graphic.
  virtual void AddGraphic(CNod* graphic);
  virtual void RemoveGraphic(CNod* graphic);
  virtual CNod* GetFirstGraphic();
  virtual CNod* GetNextGraphic();

  // Placement, kept by the engine-side frame; here GetPositionXZ, GetPosition, GetAxes,
  // TransformPoint and InverseTransformPoint leave their outputs as they are, SetAxes does
  // nothing and SetPosition only sends EMSG_POSITION_SET (&p, reference) to the attached object
  // when notify is set.
  virtual void GetPositionXZ(float* x, float* z);
  void GetPosition(framework::CVect3* out, framework::FrameReference reference) override;
  virtual void GetAxes(framework::CVect3* direction, framework::CVect3* up, framework::FrameReference reference);
  void SetPosition(const framework::CVect3& position, framework::FrameReference reference, bool notify) override;
  virtual void SetAxes(framework::CVect3 direction, framework::CVect3 up, framework::FrameReference reference,
                       bool notify);
  virtual void TransformPoint(framework::CVect3* out, float x, float y, float z);
  virtual void InverseTransformPoint(framework::CVect3* out, float x, float y, float z);

  // The frame's own angles; with local 0 the ancestors' own angles added.
  void GetAngles(framework::CVect3* out, int local) override;
  // Local angles (local != 0) or world angles (0). Unchanged local angles change nothing; else
  // EMSG_ROTATION_SET (&local, &world) to the attached object when notify is set (the object may
  // change the local angles it is given, which are then stored), then the axes become
  // R_Y(y)·R_X(x)·R_Z(z) applied to +Z and +Y in the parent's coordinates.
  virtual void SetAngles(float x, float y, float z, int local, bool notify);
  // Turns the current axes (parent's coordinates) by the differences to the stored angles: z
  // about the direction, y about the turned up, x about the twice-turned side (direction x up);
  // stores the angles. The frame argument and notify are not used; no message.
  void SetAnglesVec(const framework::CVect3* angles, int frame, bool notify) override;

  // With an attached object and toObject: EMSG_SCALE_SET to it with a copy of the scale, which the
  // object may change, then its SetScale with that copy. Otherwise each graphic gets
  // EMSG_SCALE_SET, then SetScale. The bounding-box graphic is scaled too.
  virtual void SetScale(const framework::CVect3* scale, bool toObject);
  // The attached object's scale, else the per-axis largest scale of the graphics from (0, 0, 0).
  virtual void GetScale(framework::CVect3* out);
  // The attached object's SetVisible, else every graphic's; then the bounding-box graphic's.
  virtual void SetVisible(bool visible);
  // With an attached object: its box and result. Otherwise the box over the graphics that have a
  // visible part and a box, moved by the world position unless mode is -1; false when none gave
  // one, min and max then (100000, ...) and (-100000, ...).
  bool GetBoundingBox(framework::CVect3* min, framework::CVect3* max, int mode) override;
  // On: nothing when a box exists; otherwise, when the frame has a box (mode -1), a bounding-box
  // graphic (CObjBounds, from the object factory) named "Bounding box" with the corners divided
  // by the frame's scale, attached here and given that scale. Off: the box is detached and
  // dropped.
  virtual void ShowBoundingBox(bool show);
  virtual void SetBoundingBoxVisible(bool visible);
  virtual bool HasBoundingBox() const;
  virtual void ReleaseBoundingBox();

  // ActivateAllBehaviours on this frame, its attached object, then each child's sub-tree in order.
  void ActivateBehavioursRecursive();

  // "REPE", version 1, then the chunks.
  std::uint32_t WriteFile() override;
  // The behaviour owner's chunks, then "SREP". A child that cannot be read is logged ("Je ne peux
  // pas charger l'objet <child> appartenant à l'objet <frame>") and dropped; the rest still loads.
  // "RQRN" naming class 0, a class that is no game object (refused by its class-table entry,
  // before anything is built), a class the factory cannot make or an object that does not load
  // gives kErrChunkRead (0x10010012) and keeps nothing of it. A sub-chunk cut short gives
  // kErrChunkRead (0x10010012). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013).
  std::uint32_t ReadChunk() override;
  // Write kErrChunkWrite (0x10010011), also when the attached object's or a child's write fails; "RQRN" carries the
  // class id the factory accepts for the object (never an engine-side id).
  std::uint32_t WriteChunk() override;
  // "composite/" through the archive manager; kErrNoCategoryFolder (0x10010010) without it or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // ".qrn".
  std::uint32_t GetExtension(std::string& out) override;
  // The attached object's category, 0 without one.
  int GetCategory() const override;
  // Back to the position and axes last read from the file (notifying); true.
  bool Reset() override;
  // EMSG_ATTACH, EMSG_DETACH, EMSG_GROUP_LEAVE and EMSG_GROUP_JOIN go to the attached object (or,
  // without one, to each graphic), then to each child frame; then the behaviour owner's handling,
  // whose result comes back.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // RemoveAllChildFrames, leaves the parent, drops the attached object and the bounding-box
  // graphic. The graphics and the behaviours stay.
  void Clear() override;
  // The attached object's SetActive; without one, every graphic whose own flag differs is
  // attached (on) or detached (off). The frame's own flag follows.
  void SetActive(bool active) override;

 protected:
  // Calls visit(child) for each child frame in list order, over a copy that holds the children.
  template <class Visit>
  void ForEachChild(Visit visit);

 private:
  // Calls visit(node, its graphics interface) for each listed graphic, in order.
  template <class Visit>
  void ForEachGraphic(Visit visit);
  // Sends the message to the attached object, or to each graphic that receives messages.
  void SendToDrawn(std::uint32_t id, std::intptr_t a1, std::intptr_t a2);
  std::size_t FindChild(const CRepere* child) const;
  std::size_t FindGraphic(const CNod* graphic) const;

  // The "SREP" sub-chunks (CRepere_chunks.cpp).
  std::uint32_t ReadFrameChunk(framework::ChunkHeader& chunk);
  std::uint32_t ReadAxes(framework::ChunkHeader& chunk);
  std::uint32_t ReadAttachedObject(framework::ChunkHeader& chunk);
  std::uint32_t ReadChildren(framework::ChunkHeader& chunk);
  // One child of "RCHI"; false when it could not be read (it is then dropped).
  bool ReadChild();
  std::uint32_t WriteAttachedObject();
  std::uint32_t WriteChildren();

  CRepere* m_parent = nullptr;
  std::vector<NodRef<CRepere>> m_children;
  NodRef<CObjQRN> m_attached;
  std::vector<NodRef<CNod>> m_graphics;
  NodRef<CNod> m_boundingBox;
  framework::CVect3 m_angles;
  std::size_t m_graphicsCursor = 0;
  std::size_t m_childCursor = 0;
  framework::CVect3 m_savedPosition;
  framework::CVect3 m_savedDirection{0.0f, 0.0f, 1.0f};
  framework::CVect3 m_savedUp{0.0f, 1.0f, 0.0f};
  // How deep in the file's tree this frame is being read (0 for the frame read first).
  int m_loadDepth = 0;
};

template <class Visit>
void CRepere::ForEachChild(Visit visit) {
  std::vector<NodRef<CRepere>> children;
  children.reserve(m_children.size());
  for (const NodRef<CRepere>& child : m_children) {
    children.push_back(NodRef<CRepere>::Retain(child.Get()));
  }
  for (NodRef<CRepere>& child : children) {
    visit(child.Get());
    child.Reset();
  }
}

template <class Visit>
void CRepere::ForEachGraphic(Visit visit) {
  for (const NodRef<CNod>& graphic : m_graphics) {
    visit(graphic.Get(), framework::AsGraphic(graphic.Get()));
  }
}
