// CQRNPath: the track that plays its keys through three vector interpolation nodes (position,
// angles, scale) of the motion-node library and moves its target's frame there.
#pragma once

#include <array>
#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "motion/CMADataNode.h"
#include "motion/CQRNTrack.h"

class CMNKeyList;
class CMNodeKFV3;
class CMNodeManager;

// Each key the path holds becomes one interpolation key (time in seconds, value) in each of the
// three key lists; the nodes "PositionNode", "RotationNode" and "ScaleNode" are made in the
// key-framer's node manager when the path is set up (OnInit) and read the manager's global time,
// which Apply sets (milliseconds x 0.001). The path holds its own reference on its key lists and
// nodes, so destroying the key-framer first leaves nothing dangling: the path plays nothing while
// no key-framer exists, and makes its nodes again in the current key-framer's manager the next
// time it plays (as it makes them when it was set up before any key-framer existed). Values are
// kept relative to the path's own frame (baseMode 0) or to the base captured from the target
// (baseMode non-zero).
class CQRNPath : public CQRNTrack {
 public:
  CQRNPath();
  // Gives the nodes back to the node manager (when it still exists) and drops everything held.
  ~CQRNPath() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Sets the global time, reads the three values and moves the frame of target where they
  // changed (squared change at least 1e-5) or everywhere with force. The nodes are made first
  // when the current node manager is not the one they were made in. Nothing for a null target,
  // before OnInit, without a node manager or nodes, without a frame for target, or (baseMode 0)
  // when the position changed and the path has no frame of its own.
  void Apply(std::uint32_t timeMs, CNod* target, bool force) override;
  bool QueryA() override;
  bool QueryB() override;
  bool QueryC() override;
  // A key made by the object factory (one reference for the caller); null without one.
  CQRNKey* CreateKey() override;
  // AddKeyWithValues(key, null, null, null).
  bool AddKey(CQRNKey* key) override;
  // RemoveKey, the new time, AddKeyWithValues; false for a null key.
  bool SetKeyTime(CQRNKey* key, std::uint32_t timeMs) override;
  // Removes the key's interpolation keys from the three lists and the key from the track; true
  // only when both were found.
  bool RemoveKey(CQRNKey* key) override;
  // Needs the nodes. kCubic, kLinear and kStep are stored and given to the nodes as their cubic,
  // linear and step interpolation; other values change nothing.
  void SetInterpolation(std::int32_t type) override;
  // basePosition and baseAngles := the target frame's position and angles relative to its
  // parent; zero without a frame.
  void CaptureBase(CNod* target) override;
  // False for null; else the target's context (made and listed the first time) captures it.
  bool AttachContext(CNod* target) override;
  // The track's AddKey (its result is ignored), then, for a key with a frame, one interpolation
  // key at the key's time in each list: the values given, or for each null one the key frame's
  // position and angles relative to its parent and the key's scale. A key at the same time
  // (within 1e-5 s) is replaced. The key keeps the new position key. False without a frame or
  // before OnInit.
  virtual bool AddKeyWithValues(CQRNKey* key, const framework::CVect3* position, const framework::CVect3* angles,
                                const framework::CVect3* scale);
  // The first time: the three key lists, and the three nodes when a node manager exists. 0.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // The track's chunk, then the interpolation read is given to the nodes.
  std::uint32_t ReadChunk() override;
  // The requested angles of EMSG_ROTATION_SET become zero (a path's frame never turns); then the
  // track's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Channel 0 position, 1 angles, 2 scale.
  static constexpr int kChannelCount = 3;
  CMNKeyList* GetKeyList(int channel) const;
  CMNodeKFV3* GetNode(int channel) const;
  // The last values Apply read.
  const framework::CVect3& GetPosition() const { return m_values[0]; }
  const framework::CVect3& GetRotation() const { return m_values[1]; }
  const framework::CVect3& GetScaleValue() const { return m_values[2]; }
  const framework::CVect3& GetBasePosition() const { return m_basePosition; }
  const framework::CVect3& GetBaseAngles() const { return m_baseAngles; }

 private:
  struct Channel {
    CMADataNode source;
    NodRef<CMNKeyList> keys;
    NodRef<CMNodeKFV3> node;
  };

  bool HasNodes() const;
  // The three nodes in `manager`, in place of any made before, fed with the key lists and the
  // global time and set to the stored interpolation.
  void MakeNodes(CMNodeManager& manager);
  // Moves the frame from the values before (previous) to the values now (m_values).
  void MoveFrame(framework::FrameLink* frame, const std::array<framework::CVect3, kChannelCount>& previous, bool force);

  std::array<Channel, kChannelCount> m_channels;
  std::array<framework::CVect3, kChannelCount> m_values{framework::CVect3(), framework::CVect3(),
                                                        framework::CVect3(1.0f, 1.0f, 1.0f)};
  framework::CVect3 m_basePosition;
  framework::CVect3 m_baseAngles;
  std::uint64_t m_nodesSerial = 0;  // serial of the manager the nodes were made in; 0 for none
};
